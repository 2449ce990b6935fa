// Trading calendar and period names of the sample environment.
#include "data/SampleCalendar.h"

#include <cstdio>

namespace kestrin::sample {

// Counts in a year that starts in March, so a leap day falls at the year's end, and in eras of 400
// years of 146097 days each; 719468 is the count from the era base to 1970-01-01. Example: (1970,
// 1, 1) becomes year 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 =
// 0.
int DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int>(doe) - 719468;
}

// Inverse of DaysFromCivil: it finds the era and the day within it, then the year of era and the
// March-based day of year, and moves January and February back into the next civil year.
void CivilFromDays(int z, int& y, int& m, int& d) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe) + era * 400 + (m <= 2);
}

// days % 7 is negative before 1970; adding 7 keeps the sum nonnegative, and the 3 makes day 0 come
// out as 3, Thursday in the 0-Monday numbering.
int Weekday(int days) {
  return ((days % 7) + 7 + 3) % 7;
}  // 1970-01-01 was a Thursday

std::string DayText(int days) {
  int y, m, d;
  CivilFromDays(days, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

namespace {

// First day of the lunar new year, 1990 to 2040; the closure runs from its eve
// for seven days. Years outside the table use 5 February.
int SpringFestival(int y) {
  // One row per year from 1990, holding month and day; the row is picked by y - 1990.
  static const unsigned char kMonthDay[][2] = {
      {1, 27}, {2, 15}, {2, 4},  {1, 23}, {2, 10}, {1, 31}, {2, 19}, {2, 7},  {1, 28},
      {2, 16}, {2, 5},  {1, 24}, {2, 12}, {2, 1},  {1, 22}, {2, 9},  {1, 29}, {2, 18},
      {2, 7},  {1, 26}, {2, 14}, {2, 3},  {1, 23}, {2, 10}, {1, 31}, {2, 19}, {2, 8},
      {1, 28}, {2, 16}, {2, 5},  {1, 25}, {2, 12}, {2, 1},  {1, 22}, {2, 10}, {1, 29},
      {2, 17}, {2, 6},  {1, 26}, {2, 13}, {2, 3},  {1, 23}, {2, 11}, {1, 31}, {2, 19},
      {2, 8},  {1, 28}, {2, 15}, {2, 4},  {1, 24}, {2, 12}};
  if (y >= 1990 && y <= 2040)
    return DaysFromCivil(y, kMonthDay[y - 1990][0], kMonthDay[y - 1990][1]);
  return DaysFromCivil(y, 2, 5);
}

}  // namespace

bool IsHoliday(int days) {
  int y, m, d;
  CivilFromDays(days, y, m, d);
  if (m == 1 && d == 1) return true;              // New Year's Day
  if (m == 4 && (d == 4 || d == 5)) return true;  // Qingming
  if (m == 5 && d <= 5) return true;              // Labour Day week
  if (m == 10 && d <= 7) return true;             // National Day week
  const int sf = SpringFestival(y);
  // The eve plus the six days that follow, seven days in all.
  if (days >= sf - 1 && days <= sf + 5) return true;  // Spring Festival week
  if (days == sf + 121) return true;                  // Dragon Boat Festival (approximate)
  if (days == sf + 233) return true;                  // Mid-Autumn Festival (approximate)
  return false;
}

// Weekday below 5 means Monday to Friday.
bool IsTradingDay(int days) {
  return Weekday(days) < 5 && !IsHoliday(days);
}

std::vector<int> TradingDays(int first, int last) {
  std::vector<int> out;
  for (int t = first; t <= last; ++t)
    if (IsTradingDay(t)) out.push_back(t);
  return out;
}

std::string PeriodText(char freq, int days) {
  int y, m, d;
  CivilFromDays(days, y, m, d);
  char buf[16];
  switch (freq) {
    case 'M':
      std::snprintf(buf, sizeof buf, "%04d%02d", y, m);
      return buf;
    case 'Q':
      // Q maps a month to its quarter's last month: m = 5 gives (5 + 2) / 3 * 3 = 6. H gives 6 or
      // 12.
      std::snprintf(buf, sizeof buf, "%04d%02d", y, (m + 2) / 3 * 3);
      return buf;
    case 'H':
      std::snprintf(buf, sizeof buf, "%04d%02d", y, m <= 6 ? 6 : 12);
      return buf;
    case 'Y':
      std::snprintf(buf, sizeof buf, "%04d", y);
      return buf;
    default:
      return DayText(days);
  }
}

// Subtracting the weekday moves any day back to its Monday, so all days of one week share this
// key.
int WeekKey(int days) {
  return days - Weekday(days);
}

}  // namespace kestrin::sample
