// The trading calendar of the mainland exchanges as the sample environment
// builds it (weekends and an approximate table of public holidays closed), and
// the date texts of each frequency: "D", "W", "X" give YYYYMMDD (a week is
// named by its last trading day); "M", "Q", "H" give YYYYMM of the period's
// last month; "Y" gives YYYY.
#pragma once

#include <string>
#include <vector>

namespace kestrin::sample {

// Days since 1970-01-01 in the proleptic Gregorian calendar.
int DaysFromCivil(int y, int m, int d);
void CivilFromDays(int days, int& y, int& m, int& d);
// 0 Monday … 6 Sunday.
int Weekday(int days);
// "YYYYMMDD".
std::string DayText(int days);

// True on the days the exchanges are closed for a public holiday (weekdays and
// weekends alike; the table is approximate but fixed).
bool IsHoliday(int days);
bool IsTradingDay(int days);
// Trading days from `first` to `last`, both included, ascending.
std::vector<int> TradingDays(int first, int last);

// The period a day falls in, named as the date text of frequency "M", "Q", "H"
// or "Y"; for "D" and "X" the day itself. "W" is not named by this function
// because a week's name depends on which of its days traded: see WeekKey.
std::string PeriodText(char freq, int days);
// The Monday that starts the week of a day (weeks group trading days).
int WeekKey(int days);

}  // namespace kestrin::sample
