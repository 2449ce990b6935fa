// Date texts as the date boxes, date lists and data tables hold them: digits
// only, YYYYMMDD (a day), YYYYMM (a month) or YYYY (a year), years 1 to 9999.
// Internal to CoreUtil/TextUtil: parsing, calendar checks and period steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin::datetext {

enum class Form { None, Day, Month, Year };

struct Date {
  Form form = Form::None;
  int y = 0, m = 0, d = 0;  // m and d are 0 where the form has none
};

// The date a text names; form None when the text is not a valid date text
// (wrong length, other characters, month 13, February 30, year 0, ...).
Date Parse(std::string_view text);
// The digits of a date in its own form.
std::string Format(const Date& date);

bool IsLeapYear(int y);
int DaysInMonth(int y, int m);
// Days since 1970-01-01 and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(int64_t days, int& y, int& m, int& d);

// Steps a day date by whole days; false when the result leaves years 1..9999.
bool AddDays(Date& date, int64_t days);
// Steps a day or month date by whole months (a day date keeps its day,
// clamped to the new month's length); years by 12 months only; false when
// the result leaves years 1..9999.
bool AddMonths(Date& date, int64_t months);

}  // namespace kestrin::datetext
