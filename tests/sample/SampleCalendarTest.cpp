// The sample's trading calendar, period names and universe, without writing files.
#include <gtest/gtest.h>

#include <set>

#include "data/SampleCalendar.h"
#include "data/SampleUniverse.h"

namespace kestrin::sample {
namespace {

// Each case pairs a civil date with whether the sample calendar opens on it, spanning weekends and
// holiday weeks across several years.
TEST(SampleCalendar, ClosesWeekendsAndPublicHolidays) {
  struct Case {
    int y, m, d;
    bool open;
  };
  const Case cases[] = {
      {2026, 12, 31, true},   // Thursday, the last day of data
      {2026, 12, 26, false},  // Saturday
      {2026, 12, 27, false},  // Sunday
      {2026, 1, 1, false},    // New Year's Day
      {2026, 2, 16, false},   // Spring Festival eve
      {2026, 2, 20, false},   // Spring Festival week
      {2026, 2, 23, true},    // after the Spring Festival week
      {2026, 4, 6, true},     // Monday after Qingming
      {2024, 4, 4, false},    // Qingming
      {2025, 5, 5, false},    // Labour Day week
      {2025, 10, 7, false},   // National Day week
      {2025, 10, 9, true},
  };
  // DaysFromCivil gives the serial day that IsTradingDay takes; one loop runs every case, so the
  // streamed date names whichever one fails.
  for (const auto& c : cases)
    EXPECT_EQ(IsTradingDay(DaysFromCivil(c.y, c.m, c.d)), c.open)
        << c.y << "-" << c.m << "-" << c.d;
}

// PeriodText names a period by its closing month: a quarter or half-year rounds the day's month up
// to the period's last month, 'D' and 'X' keep the whole day and 'Y' the year alone.
TEST(SampleCalendar, NamesPeriodsByTheirLastMonthOrDay) {
  const int day = DaysFromCivil(2025, 8, 14);
  EXPECT_EQ(DayText(day), "20250814");
  EXPECT_EQ(PeriodText('D', day), "20250814");
  EXPECT_EQ(PeriodText('X', day), "20250814");
  EXPECT_EQ(PeriodText('M', day), "202508");
  EXPECT_EQ(PeriodText('Q', day), "202509");
  EXPECT_EQ(PeriodText('H', day), "202512");
  // A day already in a closing month keeps that month, and a year's first day names the first
  // quarter by its third month.
  EXPECT_EQ(PeriodText('H', DaysFromCivil(2025, 6, 30)), "202506");
  EXPECT_EQ(PeriodText('Q', DaysFromCivil(2025, 1, 1)), "202503");
  EXPECT_EQ(PeriodText('Y', day), "2025");
  // Weekday numbers Monday as 0, so a Thursday is 3; WeekKey names a week by its Monday, three
  // days earlier.
  EXPECT_EQ(Weekday(day), 3);  // a Thursday
  EXPECT_EQ(WeekKey(day), DaysFromCivil(2025, 8, 11));
  int y, m, d;
  CivilFromDays(DaysFromCivil(2024, 2, 29), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
}

// The second argument scales the universe: doubling it doubles companies, funds and series and
// starts the data five years earlier, while the last day stays.
TEST(SampleUniverse, ScaleMultipliesCodesAndYears) {
  const TUniverse one = BuildUniverse(7, 1);
  const TUniverse two = BuildUniverse(7, 2);
  EXPECT_EQ(one.Companies.size(), 300u);
  EXPECT_EQ(two.Companies.size(), 600u);
  EXPECT_EQ(one.Funds.size(), 150u);
  EXPECT_EQ(two.Funds.size(), 300u);
  EXPECT_GE(one.Series.size(), 100u);
  EXPECT_EQ(two.Series.size(), 200u);
  EXPECT_EQ(DayText(one.FirstDay), "20220101");
  EXPECT_EQ(DayText(two.FirstDay), "20170101");
  EXPECT_EQ(DayText(one.LastDay), "20261231");
}

TEST(SampleUniverse, CompanyCodesFollowTheirBoards) {
  const TUniverse u = BuildUniverse(20261231, 1);
  std::set<std::string> codes, names;
  for (const auto& c : u.Companies) {
    SCOPED_TRACE(c.Row.Code);
    // The six-digit check comes before stoi, which drops leading zeros, so a code such as 000001
    // is compared as 1 against the SZ range.
    ASSERT_EQ(c.Row.Code.size(), 6u);
    const int n = std::stoi(c.Row.Code);
    if (c.Row.Class == "SH")
      EXPECT_TRUE(n >= 600000 && n <= 605999);
    else if (c.Row.Class == "SZ")
      EXPECT_TRUE(n >= 1 && n <= 3999);
    else if (c.Row.Class == "CY")
      EXPECT_TRUE(n >= 300001 && n <= 301999);
    else if (c.Row.Class == "KC")
      EXPECT_TRUE(n >= 688001 && n <= 688999);
    else
      ADD_FAILURE() << "unknown board " << c.Row.Class;
    EXPECT_FALSE(c.Row.NameE.empty());
    EXPECT_FALSE(c.Row.GroupC.empty());
    EXPECT_LE(c.Listed, u.LastDay);
    codes.insert(c.Row.Code);
    names.insert(c.Row.NameC);
  }
  // The sets drop duplicates, so sizes equal to the company count mean no two companies share a
  // code or a Chinese name.
  EXPECT_EQ(codes.size(), u.Companies.size());
  EXPECT_EQ(names.size(), u.Companies.size());
  // Comparing codes as text matches numeric order only because every code has six digits.
  EXPECT_TRUE(
      std::is_sorted(u.Companies.begin(), u.Companies.end(),
                     [](const TCompany& a, const TCompany& b) { return a.Row.Code < b.Row.Code; }));
}

}  // namespace
}  // namespace kestrin::sample
