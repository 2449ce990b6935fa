// A saved setup run on another day than it was saved (kestrin-run): its dates
// moved so that the query ends on a given day, keeping its length or covering
// a given number of days. A setup keeps its dates twice: the start and end
// date of the query panel (fields 7 and 8 of the setup record) and, for the
// module views, the date list (field 15) that their Go fetches.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/SetupDateMove.h"
#include "framework/SetupRecord.h"

namespace kestrin {

// The dates a data table holds, for a date list moved to other days.
struct TTableDates {
  // The table's dates from first to last, both included (text order).
  std::function<std::vector<std::string>(const std::string& first, const std::string& last)>
      Between;
  // The table's last count dates not after upTo.
  std::function<std::vector<std::string>(int count, const std::string& upTo)> Last;
};

// The period of the frequency ("D", "W", "M", …) that holds day (YYYYMMDD), in
// the frequency's date form: the day itself for "D" and "X", the Friday on or
// after it for "W", the month, the quarter's or half-year's last month, the
// year.
std::string PeriodOfDay(const std::string& day, const std::string& freq);

// The last day (YYYYMMDD) of a date text's period: a day is its own, a month
// ends on its last day, a year on 31 December. Empty for a text that is no date.
std::string LastDayOf(const std::string& date);

// Moves the record's dates for an entry of frequency freq:
// - the end becomes the period that holds move.End (or stays the record's own
//   end when move.End is empty);
// - with move.Days the start becomes the period that holds the day move.Days - 1
//   days before the end day; without, the start keeps its distance from the
//   end, in periods;
// - a date list becomes the table's dates over that span (with move.Days), or
//   the table's last dates up to the new end, as many as it held.
// Start and end dates that are not valid dates of the frequency, or a start
// after the end, stay as they are (the restore reports them as the window
// would). Nothing moves when move moves nothing.
void MoveSetupDates(TSetupRecord& record, const std::string& freq, const TSetupDateMove& move,
                    const TTableDates& table);

}  // namespace kestrin
