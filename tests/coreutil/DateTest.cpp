// Date texts: checks by frequency, period steps, display formats and the
// default date range of a menu entry.
#include <gtest/gtest.h>

#include <set>

#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"

namespace kestrin {
namespace {

// One expectation for CheckDate: a date text, a frequency letter and whether that pair is
// accepted. In the cases, the frequency fixes the length of the form: eight digits for days, "W",
// "X" and an empty letter, six for "M", "Q" and "H", four for "Y".
struct CheckCase {
  const char* text;
  const char* freq;
  bool valid;
};

// Googletest finds this overload by argument-dependent lookup in the same namespace. It prints the
// text and letter of a failing parameter instead of the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" " << c.freq;
}

class CheckDateTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckDateTest, AcceptsOnlyRealDatesInTheFrequencysForm) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(CheckDate(c.text, c.freq), c.valid) << '"' << c.text << "\" " << c.freq;
}

// Days follow the Gregorian leap rules: 2024 and 2000 have a 29 February, but 2023 and 1900 do
// not. Year 0000, a wrong length, a separator, a letter and a leading blank are all refused.
INSTANTIATE_TEST_SUITE_P(
    Days, CheckDateTest,
    ::testing::Values(CheckCase{"20240102", "D", true}, CheckCase{"20240229", "D", true},
                      CheckCase{"20230229", "D", false}, CheckCase{"19000229", "D", false},
                      CheckCase{"20000229", "D", true}, CheckCase{"20240431", "D", false},
                      CheckCase{"20241301", "D", false}, CheckCase{"20240100", "D", false},
                      CheckCase{"00000101", "D", false}, CheckCase{"20240105", "W", true},
                      CheckCase{"20240105", "X", true}, CheckCase{"202401", "D", false},
                      CheckCase{"2024010", "D", false}, CheckCase{"2024-01-02", "D", false},
                      CheckCase{"2024010a", "D", false}, CheckCase{" 20240102", "D", false},
                      CheckCase{"", "D", false}, CheckCase{"        ", "D", false},
                      CheckCase{"20240102", "", true}));

// "Q" takes only quarter-end months (03 and 12 pass, 02 fails), and "H" only 06 and 12. A text of
// another frequency's length is refused, as is year 0000.
INSTANTIATE_TEST_SUITE_P(
    MonthsQuartersHalvesYears, CheckDateTest,
    ::testing::Values(CheckCase{"202401", "M", true}, CheckCase{"202412", "M", true},
                      CheckCase{"202413", "M", false}, CheckCase{"202400", "M", false},
                      CheckCase{"20240102", "M", false}, CheckCase{"202403", "Q", true},
                      CheckCase{"202412", "Q", true}, CheckCase{"202402", "Q", false},
                      CheckCase{"202406", "H", true}, CheckCase{"202412", "H", true},
                      CheckCase{"202403", "H", false}, CheckCase{"2024", "Y", true},
                      CheckCase{"0000", "Y", false}, CheckCase{"202401", "Y", false},
                      CheckCase{"24", "Y", false}));

// One expectation for GetDate: a date text stepped by count periods of the given letter gives
// result, written in the same form.
struct StepCase {
  const char* text;
  const char* letter;
  int count;
  const char* result;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.text << ' ' << c.letter << ' ' << c.count;
}

class GetDateTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(GetDateTest, StepsWholePeriodsInTheSameForm) {
  const StepCase& c = GetParam();
  EXPECT_EQ(GetDate(c.text, c.letter, c.count), c.result)
      << c.text << ' ' << c.letter << ' ' << c.count;
}

// "W" steps seven days, so 20240105 stepped by -2 goes 14 days back to 20231222. 366 days from
// 20240102 reach 20250102 because 29 February 2024 lies in between.
INSTANTIATE_TEST_SUITE_P(Days, GetDateTest,
                         ::testing::Values(StepCase{"20240102", "D", 1, "20240103"},
                                           StepCase{"20231231", "D", 1, "20240101"},
                                           StepCase{"20240228", "D", 1, "20240229"},
                                           StepCase{"20230228", "D", 1, "20230301"},
                                           StepCase{"20240301", "D", -1, "20240229"},
                                           StepCase{"20240102", "D", 0, "20240102"},
                                           StepCase{"20240105", "W", 1, "20240112"},
                                           StepCase{"20240105", "W", -2, "20231222"},
                                           StepCase{"20240102", "D", 366, "20250102"}));

// On a six-digit month, "Q" steps three months, "H" six and "Y" twelve.
INSTANTIATE_TEST_SUITE_P(
    Months, GetDateTest,
    ::testing::Values(StepCase{"202401", "M", 1, "202402"}, StepCase{"202412", "M", 1, "202501"},
                      StepCase{"202401", "M", -1, "202312"}, StepCase{"202403", "Q", 1, "202406"},
                      StepCase{"202412", "Q", 1, "202503"}, StepCase{"202403", "Q", -4, "202303"},
                      StepCase{"202406", "H", 1, "202412"}, StepCase{"202412", "H", 1, "202506"},
                      StepCase{"202406", "Y", -1, "202306"},
                      // A day stepped by months keeps its day, clamped to the month.
                      StepCase{"20240131", "M", 1, "20240229"},
                      StepCase{"20230131", "M", 1, "20230228"},
                      StepCase{"20240331", "Q", 1, "20240630"},
                      StepCase{"20240229", "Y", 1, "20250228"},
                      StepCase{"20240331", "M", -1, "20240229"}));

// The year keeps four digits, so "0999" steps to "1000" with its leading zero intact.
INSTANTIATE_TEST_SUITE_P(Years, GetDateTest,
                         ::testing::Values(StepCase{"2024", "Y", 1, "2025"},
                                           StepCase{"2024", "Y", -4, "2020"},
                                           StepCase{"0999", "Y", 1, "1000"}));

// A letter that does not fit the text steps one unit of the text's own form: a day for eight
// digits, a month for six, a year for four.
INSTANTIATE_TEST_SUITE_P(LettersThatDoNotFitStepOneUnitOfTheForm, GetDateTest,
                         ::testing::Values(StepCase{"20240102", "Z", 1, "20240103"},
                                           StepCase{"20240102", "", 1, "20240103"},
                                           StepCase{"202401", "D", 1, "202402"},
                                           StepCase{"202401", "Z", -1, "202312"},
                                           StepCase{"2024", "M", 1, "2025"},
                                           StepCase{"2024", "H", 1, "2025"}));

// An empty result comes from a text that is no date, or from a step past 99991231 or before
// 00010101. It also comes from a count so large that the step leaves the calendar.
INSTANTIATE_TEST_SUITE_P(
    NoSuchDateGivesEmpty, GetDateTest,
    ::testing::Values(StepCase{"abc", "D", 1, ""}, StepCase{"", "D", 1, ""},
                      StepCase{"20240230", "D", 1, ""}, StepCase{"99991231", "D", 1, ""},
                      StepCase{"00010101", "D", -1, ""}, StepCase{"9999", "Y", 1, ""},
                      StepCase{"999912", "M", 1, ""}, StepCase{"20240102", "D", 2147483647, ""},
                      StepCase{"20240102", "W", -2147483647, ""}));

// The date-list loop of the query panel: from start while not past end, one
// period on at a time. It must end for every letter, "H" and unknown ones too,
// and for a range that reaches the end of the calendar.
TEST(GetDate, DateListLoopEndsForEveryLetter) {
  // dates is how many dates the loop must list from start to end inclusive.
  struct Range {
    const char* start;
    const char* end;
    const char* letter;
    size_t dates;
  };
  // The "H" range lists 202106, 202112 and so on through 202412, which is 8 dates. The unknown
  // letter "?" steps days. The range 99991225 to 99991231 ends because the step after the
  // calendar's last day is empty. A reversed range lists nothing.
  const Range ranges[] = {
      {"20240101", "20240131", "D", 31}, {"20240105", "20240329", "W", 13},
      {"202401", "202412", "M", 12},     {"202403", "202412", "Q", 4},
      {"202106", "202412", "H", 8},      {"2015", "2024", "Y", 10},
      {"20240101", "20240110", "?", 10}, {"99991225", "99991231", "D", 7},
      {"20240110", "20240101", "D", 0},  {"20240101", "20240101", "D", 1},
  };
  for (const Range& r : ranges) {
    std::vector<std::string> list;
    std::string current = r.start;
    // The 100000 cap stops a step that never reaches end from hanging the test; the count check
    // below then fails instead. The empty check ends the loop at the calendar's end.
    while (!current.empty() && current <= r.end && list.size() < 100000) {
      list.push_back(current);
      std::string next = GetDate(current, r.letter, 1);
      if (!next.empty()) {
        // Each form keeps its length, so string order is date order here. ASSERT stops the whole
        // test at the first step that does not advance.
        ASSERT_GT(next, current) << r.letter;
      }
      current = next;
    }
    EXPECT_EQ(list.size(), r.dates) << r.start << ".." << r.end << ' ' << r.letter;
  }
}

// One expectation for GetDateFormat: a date text under a two-character display code gives the
// shown text.
struct FormatCase {
  const char* text;
  const char* code;
  const char* shown;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.text << " code " << c.code;
}

class GetDateFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GetDateFormatTest, ShowsTheDateInTheFormat) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(GetDateFormat(c.text, c.code), c.shown) << c.text << " / " << c.code;
}

// Codes 06 to 08 count Republic of China years, with 1911 subtracted, so 2024 becomes 113. Each
// code shows only the parts the text has: a month text has no day, and a year text has the year
// alone.
INSTANTIATE_TEST_SUITE_P(
    EveryCodeAndForm, GetDateFormatTest,
    ::testing::Values(
        FormatCase{"20240102", "00", "2024/01/02"}, FormatCase{"202401", "00", "2024/01"},
        FormatCase{"2024", "00", "2024"}, FormatCase{"20240102", "01", "2024-01-02"},
        FormatCase{"202401", "01", "2024-01"}, FormatCase{"20240102", "02", "20240102"},
        FormatCase{"202401", "02", "202401"}, FormatCase{"20240102", "03", "01/02/2024"},
        FormatCase{"202401", "03", "01/2024"}, FormatCase{"20240102", "04", "02.01.2024"},
        FormatCase{"202401", "04", "01.2024"}, FormatCase{"20240102", "05", "2024年01月02日"},
        FormatCase{"202401", "05", "2024年01月"}, FormatCase{"2024", "05", "2024年"},
        FormatCase{"20240102", "06", "民國113/01/02"}, FormatCase{"202401", "06", "民國113/01"},
        FormatCase{"2024", "06", "民國113"}, FormatCase{"20240102", "07", "113/01/02"},
        FormatCase{"20240102", "08", "民國113年01月02日"}, FormatCase{"2024", "07", "113"}));

// 1912 is ROC year 1, and years before it are counted back with 民國前, so 1911 gives 前1 and 1900
// gives 前12.
INSTANTIATE_TEST_SUITE_P(
    RocYearsAroundItsFirstYear, GetDateFormatTest,
    ::testing::Values(FormatCase{"19120101", "06", "民國1/01/01"},
                      FormatCase{"19120101", "07", "1/01/01"},
                      FormatCase{"19111231", "06", "民國前1/12/31"},
                      FormatCase{"1900", "08", "民國前12年"},
                      // The digits-only form cannot say "before": default form.
                      FormatCase{"19111231", "07", "1911/12/31"}));

// An unknown or empty code falls back to the "00" form. A text that is not a valid date comes back
// unchanged.
INSTANTIATE_TEST_SUITE_P(UnknownCodesAndInvalidTexts, GetDateFormatTest,
                         ::testing::Values(FormatCase{"20240102", "99", "2024/01/02"},
                                           FormatCase{"20240102", "", "2024/01/02"},
                                           FormatCase{"20240230", "01", "20240230"},
                                           FormatCase{"abc", "01", "abc"}, FormatCase{"", "01", ""},
                                           FormatCase{"2024/01/02", "01", "2024/01/02"},
                                           FormatCase{"202413", "01", "202413"},
                                           FormatCase{"12345", "01", "12345"}));

// SpreadsheetDate returns the day serial and a number format that shows the date as the code does,
// with literal separators quoted. 20261104 is serial 46330. The month text 202611 gives its first
// day, three days earlier at 46327. The year 2026 gives 1 January, 307 days earlier at 46023.
// 19000301 is 61, while 19000228 is refused.
TEST(SpreadsheetDate, DaysFrom1900AndTheFormatThatShowsTheDateAsTheTableDoes) {
  struct Case {
    const char* text;
    const char* code;
    bool date;
    double serial;
    const char* format;
  } cases[] = {
      {"20261104", "00", true, 46330, "yyyy\"/\"mm\"/\"dd"},
      {"20261104", "01", true, 46330, "yyyy\"-\"mm\"-\"dd"},
      {"20261104", "02", true, 46330, "yyyymmdd"},
      {"20261104", "03", true, 46330, "mm\"/\"dd\"/\"yyyy"},
      {"20261104", "04", true, 46330, "dd\".\"mm\".\"yyyy"},
      {"20261104", "05", true, 46330, "yyyy\"年\"mm\"月\"dd\"日\""},
      {"20261104", "zz", true, 46330, "yyyy\"/\"mm\"/\"dd"},  // shown as "00"
      {"202611", "03", true, 46327, "mm\"/\"yyyy"},           // a month: its first day
      {"2026", "04", true, 46023, "yyyy"},
      {"19000301", "00", true, 61, "yyyy\"/\"mm\"/\"dd"},
      // No spreadsheet pattern for ROC years; days spreadsheets count their own way.
      {"20261104", "06", false, 0, ""},
      {"20261104", "07", false, 0, ""},
      {"20261104", "08", false, 0, ""},
      {"19000228", "00", false, 0, ""},
      {"20260230", "00", false, 0, ""},
      {"2026/11/04", "00", false, 0, ""},
  };
  for (const auto& c : cases) {
    // Both outputs start fresh for each case. So a refused case expects serial 0 and an empty
    // format, which are also the values set before the call.
    double serial = 0;
    std::string format;
    EXPECT_EQ(SpreadsheetDate(c.text, c.code, serial, format), c.date) << c.text << " " << c.code;
    EXPECT_EQ(serial, c.serial) << c.text << " " << c.code;
    EXPECT_EQ(format, c.format) << c.text << " " << c.code;
  }
}

// The code list must start with "00" and hold at least seven entries. Every code is two
// characters, and every example is exactly what GetDateFormat shows for 20240102. Both names are
// non-empty, and no code or example repeats.
TEST(DateFormatCodes, ListsDistinctCodesDefaultFirstWithTheirOwnExamples) {
  const auto& codes = DateFormatCodes();
  ASSERT_GE(codes.size(), 7u);
  EXPECT_EQ(codes.front().Code, "00");
  EXPECT_EQ(codes.front().Example, "2024/01/02");
  std::set<std::string> seen, examples;
  for (const auto& c : codes) {
    EXPECT_EQ(c.Code.size(), 2u) << c.Code;
    EXPECT_EQ(c.Example, GetDateFormat("20240102", c.Code)) << c.Code;
    EXPECT_FALSE(c.NameC.empty());
    EXPECT_FALSE(c.NameE.empty());
    seen.insert(c.Code);
    examples.insert(c.Example);
  }
  EXPECT_EQ(seen.size(), codes.size());
  EXPECT_EQ(examples.size(), codes.size());  // no two codes look the same
}

// One expectation for Glob_IniDate: with the default lengths and a given today, the range for freq
// is start to end.
struct RangeCase {
  const char* freq;
  const char* today;
  const char* start;
  const char* end;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.freq << " today " << c.today;
}

class GlobIniDateTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(GlobIniDateTest, EndsWithThePeriodHoldingTodayAndSpansTheRangeLength) {
  const RangeCase& c = GetParam();
  TDateRang rang;  // 30 days, 24 weeks, 12 months, 8 quarters, 4 years
  // The "old" values prove that the call overwrites both outputs.
  std::string start = "old", end = "old";
  Glob_IniDate(c.freq, rang, start, end, c.today);
  EXPECT_EQ(start, c.start) << c.freq << ' ' << c.today;
  EXPECT_EQ(end, c.end) << c.freq << ' ' << c.today;
  EXPECT_TRUE(CheckDate(start, c.freq)) << start;
  EXPECT_TRUE(CheckDate(end, c.freq)) << end;
}

// The 30 days from 20240215 to 20240315 include both ends. Weeks end on a Friday, so a Monday or
// Friday today ends on that week's Friday. "M" spans 12 months, "Q" 8 quarters and "Y" 4 years.
// "H" spans 8 halves, 202012 to 202406. "X" and the unknown "Z" act as days.
INSTANTIATE_TEST_SUITE_P(
    DefaultRanges, GlobIniDateTest,
    ::testing::Values(RangeCase{"D", "20240315", "20240215", "20240315"},
                      RangeCase{"X", "20240315", "20240215", "20240315"},
                      // 2024-03-15 is a Friday; the 16th a Saturday, so its week ends on the 22nd.
                      RangeCase{"W", "20240315", "20231006", "20240315"},
                      RangeCase{"W", "20240316", "20231013", "20240322"},
                      RangeCase{"W", "20240311", "20231006", "20240315"},
                      RangeCase{"M", "20240315", "202304", "202403"},
                      RangeCase{"Q", "20240315", "202206", "202403"},
                      RangeCase{"Q", "20241001", "202303", "202412"},
                      RangeCase{"H", "20240315", "202012", "202406"},
                      RangeCase{"H", "20240701", "202106", "202412"},
                      RangeCase{"Y", "20240315", "2021", "2024"},
                      RangeCase{"Z", "20240315", "20240215", "20240315"}));

// With 5 days, 3 months, 1 quarter and 2 years, each range ends in today's period and holds
// exactly that many periods.
TEST(Glob_IniDate, UsesTheRangeLengthsOfTheRecord) {
  TDateRang rang{5, 2, 3, 1, 2};
  std::string start, end;
  Glob_IniDate("D", rang, start, end, "20240310");
  EXPECT_EQ(start + ".." + end, "20240306..20240310");
  Glob_IniDate("M", rang, start, end, "20240310");
  EXPECT_EQ(start + ".." + end, "202401..202403");
  Glob_IniDate("Q", rang, start, end, "20240310");
  EXPECT_EQ(start + ".." + end, "202403..202403");
  Glob_IniDate("Y", rang, start, end, "20240310");
  EXPECT_EQ(start + ".." + end, "2023..2024");
}

// A length of zero or below still gives one period. A huge length stops at year one: 000103 for
// quarters and 00010101 for days.
TEST(Glob_IniDate, ALengthBelowOneGivesOnePeriodAndAHugeOneStopsAtYearOne) {
  std::string start, end;
  Glob_IniDate("M", TDateRang{30, 24, 0, 8, 4}, start, end, "20240310");
  EXPECT_EQ(start + ".." + end, "202403..202403");
  Glob_IniDate("M", TDateRang{30, 24, -5, 8, 4}, start, end, "20240310");
  EXPECT_EQ(start + ".." + end, "202403..202403");
  Glob_IniDate("Q", TDateRang{30, 24, 12, 2000000000, 4}, start, end, "20240310");
  EXPECT_EQ(start + ".." + end, "000103..202403");
  Glob_IniDate("D", TDateRang{2000000000, 24, 12, 8, 4}, start, end, "20240310");
  EXPECT_EQ(start + ".." + end, "00010101..20240310");
}

// With no today given, the clock decides the end. The default 30-day range then starts 29 days
// before it.
TEST(Glob_IniDate, WithoutTodayGivenUsesTheClock) {
  std::string start, end;
  Glob_IniDate("D", TDateRang{}, start, end);
  EXPECT_TRUE(CheckDate(end, "D")) << end;
  EXPECT_EQ(GetDate(end, "D", -29), start);
}

}  // namespace
}  // namespace kestrin
