// A saved setup's dates moved for a run on another day: the period that holds
// a day, the last day of a period, and the start, end and date list of a
// record moved for each frequency.
#include <gtest/gtest.h>

#include "framework/SetupDates.h"

namespace kestrin::testing {
namespace {

TEST(SetupDates, PeriodOfDayIsTheFrequencysPeriodThatHoldsIt) {
  struct Case {
    const char* day;
    const char* freq;
    const char* period;
  } cases[] = {
      {"20261216", "D", "20261216"}, {"20261216", "X", "20261216"},
      {"20261216", "W", "20261218"},  // a Wednesday: the week's Friday
      {"20261218", "W", "20261218"}, {"20261216", "M", "202612"},
      {"20261116", "Q", "202612"},   {"20260701", "Q", "202609"},
      {"20260316", "H", "202606"},   {"20260716", "H", "202612"},
      {"20261216", "Y", "2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(PeriodOfDay(c.day, c.freq), c.period) << c.day << c.freq;
}

TEST(SetupDates, LastDayOfAPeriod) {
  EXPECT_EQ(LastDayOf("20261216"), "20261216");
  EXPECT_EQ(LastDayOf("202602"), "20260228");
  EXPECT_EQ(LastDayOf("202402"), "20240229");
  EXPECT_EQ(LastDayOf("2026"), "20261231");
  EXPECT_EQ(LastDayOf(""), "");
  EXPECT_EQ(LastDayOf("2026AB"), "");
}

// The panel's start and end moved; the record holds no date list.
TEST(SetupDates, PanelDatesKeepTheirLengthOrCoverTheDays) {
  struct Case {
    const char* freq;
    const char* start;
    const char* end;
    TSetupDateMove move;
    const char* movedStart;
    const char* movedEnd;
  } cases[] = {
      // Fifteen days, to end on the last of the year.
      {"D", "20261201", "20261215", {"20261231", 0}, "20261217", "20261231"},
      // Ten days up to the end day, the end day counted.
      {"D", "20260101", "20261215", {"20261130", 10}, "20261121", "20261130"},
      // Only the length: the setup's own end stays.
      {"D", "20260101", "20261215", {"", 5}, "20261211", "20261215"},
      // Twelve months, ending in the month that holds the day.
      {"M", "202601", "202612", {"20270315", 0}, "202604", "202703"},
      // Twelve quarters.
      {"Q", "202403", "202612", {"20270115", 0}, "202406", "202703"},
      // Two half-years.
      {"H", "202606", "202612", {"20270401", 0}, "202612", "202706"},
      // Years covering 800 days.
      {"Y", "2020", "2021", {"20261215", 800}, "2024", "2026"},
      // Four weeks named by their Fridays.
      {"W", "20261127", "20261218", {"20270106", 0}, "20261218", "20270108"},
      // A month's days from the setup's own monthly end.
      {"M", "202601", "202606", {"", 60}, "202605", "202606"},
  };
  const TTableDates none{};
  for (const Case& c : cases) {
    TSetupRecord r;
    r.StartDate = c.start;
    r.EndDate = c.end;
    MoveSetupDates(r, c.freq, c.move, none);
    EXPECT_EQ(*r.StartDate, c.movedStart) << c.freq << " " << c.start << "-" << c.end;
    EXPECT_EQ(*r.EndDate, c.movedEnd) << c.freq << " " << c.start << "-" << c.end;
    EXPECT_FALSE(r.Dates);
  }
}

// Dates the window would refuse stay for the restore to report.
TEST(SetupDates, DatesThatAreNoRangeStay) {
  struct Case {
    const char* start;
    const char* end;
  } cases[] = {{"20261215", "20261201"},
               {"", "20261215"},
               {"2026121", "20261215"},
               {"20261301", "20261315"}};
  for (const Case& c : cases) {
    TSetupRecord r;
    r.StartDate = c.start;
    r.EndDate = c.end;
    MoveSetupDates(r, "D", {"20270110", 0}, {});
    EXPECT_EQ(*r.StartDate, c.start);
    EXPECT_EQ(*r.EndDate, c.end);
  }
  TSetupRecord unmoved;
  unmoved.StartDate = "20261201";
  unmoved.EndDate = "20261215";
  unmoved.Dates = std::vector<std::string>{"20261214", "20261215"};
  const TSetupRecord before = unmoved;
  MoveSetupDates(unmoved, "D", {}, {});
  EXPECT_EQ(unmoved, before);
}

// A view's date list comes from the table: as many of its last dates as the
// list held, or its dates over the days asked for.
TEST(SetupDates, DateListsTakeTheTablesDates) {
  std::string first, last, upTo;
  int count = 0;
  TTableDates table{[&](const std::string& f, const std::string& l) {
                      first = f;
                      last = l;
                      return std::vector<std::string>{"20261123", "20261130"};
                    },
                    [&](int n, const std::string& limit) {
                      count = n;
                      upTo = limit;
                      return std::vector<std::string>{"20261229", "20261230", "20261231"};
                    }};
  TSetupRecord r;
  r.Dates = std::vector<std::string>{"20261211", "20261214", "20261215"};
  MoveSetupDates(r, "D", {"20261231", 0}, table);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(upTo, "20261231");
  EXPECT_EQ(*r.Dates, (std::vector<std::string>{"20261229", "20261230", "20261231"}));

  MoveSetupDates(r, "D", {"20261130", 10}, table);
  EXPECT_EQ(first, "20261121");
  EXPECT_EQ(last, "20261130");
  EXPECT_EQ(*r.Dates, (std::vector<std::string>{"20261123", "20261130"}));

  // A monthly list asks for months; with only --days its own last date ends it.
  TSetupRecord months;
  months.Dates = std::vector<std::string>{"202604", "202605", "202606"};
  MoveSetupDates(months, "M", {"", 60}, table);
  EXPECT_EQ(first, "202605");
  EXPECT_EQ(last, "202606");
}

}  // namespace
}  // namespace kestrin::testing
