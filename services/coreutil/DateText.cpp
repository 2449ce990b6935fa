// Parsing and stepping of digit-only date texts.
#include "services/coreutil/DateText.h"

namespace kestrin::datetext {

namespace {

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// Converts all of s or nothing: out is set only when every character is a digit. Callers pass at
// most four digits, so v cannot overflow.
bool Digits(std::string_view s, int& out) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

void PutDigits(std::string& out, int v, int width) {
  char buf[8];
  // Fills from the right, writing the low width digits zero-padded, so month 7 at width 2 gives
  // "07".
  for (int i = width - 1; i >= 0; --i, v /= 10) buf[i] = static_cast<char>('0' + v % 10);
  out.append(buf, static_cast<size_t>(width));
}

}  // namespace

bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12, since it indexes the table directly.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

Date Parse(std::string_view text) {
  Date r;
  int y = 0, m = 0, d = 0;
  switch (text.size()) {
    case 8:
      if (!Digits(text.substr(0, 4), y) || !Digits(text.substr(4, 2), m) ||
          !Digits(text.substr(6, 2), d))
        return r;
      // Four digits cannot exceed 9999, so only the lower year bound is checked. A 29th of
      // February passes only in leap years: 20240229 is accepted, 20230229 is not.
      if (y < kMinYear || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return r;
      r.form = Form::Day;
      break;
    case 6:
      if (!Digits(text.substr(0, 4), y) || !Digits(text.substr(4, 2), m)) return r;
      if (y < kMinYear || m < 1 || m > 12) return r;
      r.form = Form::Month;
      break;
    case 4:
      if (!Digits(text, y) || y < kMinYear) return r;
      r.form = Form::Year;
      break;
    default:
      return r;
  }
  r.y = y;
  r.m = m;
  r.d = d;
  return r;
}

std::string Format(const Date& date) {
  std::string s;
  if (date.form == Form::None) return s;
  s.reserve(8);
  PutDigits(s, date.y, 4);
  if (date.form != Form::Year) PutDigits(s, date.m, 2);
  if (date.form == Form::Day) PutDigits(s, date.d, 2);
  return s;
}

// The well-known days-from-civil conversion over 400-year eras.
int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March so that a leap day falls at the end of a year. 1970-01-01 traces
  // to era 4, year-of-era 369 and day-of-year 306, which gives 0.
  int64_t yy = y - (m <= 2 ? 1 : 0);
  int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  int64_t yoe = yy - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  // Inverse of DaysFromCivil. It shifts the count so day 0 is the March 1 of year 0, then splits
  // into 400-year eras of 146097 days.
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t doe = days - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

bool AddDays(Date& date, int64_t days) {
  if (date.form != Form::Day) return false;
  // Farther than the whole calendar range can only leave it.
  constexpr int64_t kSpan = 3660000;
  if (days > kSpan || days < -kSpan) return false;
  int y, m, d;
  CivilFromDays(DaysFromCivil(date.y, date.m, date.d) + days, y, m, d);
  // The year is checked after the conversion, so a step landing in year 0 or 10000 leaves date
  // unchanged.
  if (y < kMinYear || y > kMaxYear) return false;
  date.y = y;
  date.m = m;
  date.d = d;
  return true;
}

bool AddMonths(Date& date, int64_t months) {
  constexpr int64_t kSpan = 120000;
  if (months > kSpan || months < -kSpan) return false;
  if (date.form == Form::Year) {
    // A year date moves only in whole years: 24 months adds 2 years, and 13 months fails.
    if (months % 12 != 0) return false;
    int64_t y = date.y + months / 12;
    if (y < kMinYear || y > kMaxYear) return false;
    date.y = static_cast<int>(y);
    return true;
  }
  if (date.form != Form::Day && date.form != Form::Month) return false;
  // Months are counted as one index from year 0. 202401 minus 1 gives 24287, which is year 2023,
  // month 12. A day date is clamped afterwards, so 20240131 plus one month becomes 20240229.
  int64_t index = int64_t{date.y} * 12 + (date.m - 1) + months;
  int64_t y = index / 12;
  if (y < kMinYear || y > kMaxYear) return false;
  date.y = static_cast<int>(y);
  date.m = static_cast<int>(index % 12) + 1;
  if (date.form == Form::Day && date.d > DaysInMonth(date.y, date.m))
    date.d = DaysInMonth(date.y, date.m);
  return true;
}

}  // namespace kestrin::datetext
