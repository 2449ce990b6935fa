// A saved setup's dates moved for a run on another day.
#include "framework/SetupDates.h"

#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"

namespace kestrin {

namespace {

// The step of a frequency's periods for GetDate.
std::string StepLetter(const std::string& freq) {
  return freq == "W" || freq == "M" || freq == "Q" || freq == "H" || freq == "Y" ? freq : "D";
}

// How many periods of the frequency run from start to end, both counted; 0
// when they are no valid range of the frequency.
int PeriodsBetween(const std::string& start, const std::string& end, const std::string& freq) {
  if (!CheckDate(start, freq) || !CheckDate(end, freq) || start > end) return 0;
  const std::string letter = StepLetter(freq);
  int count = 1;
  for (std::string cur = start;;) {
    const std::string next = GetDate(cur, letter, 1);
    if (next.empty() || next <= cur || next > end) return count;
    cur = next;
    ++count;
  }
}

}  // namespace

std::string PeriodOfDay(const std::string& day, const std::string& freq) {
  // The range of one period that holds the day.
  std::string start, end;
  Glob_IniDate(freq, TDateRang{1, 1, 1, 1, 1}, start, end, day);
  return end;
}

std::string LastDayOf(const std::string& date) {
  if (date.size() == 8 && CheckDate(date, "D")) return date;
  if (date.size() == 6 && CheckDate(date, "M"))
    return GetDate(GetDate(date + "01", "M", 1), "D", -1);
  if (date.size() == 4 && CheckDate(date, "Y")) return date + "1231";
  return "";
}

void MoveSetupDates(TSetupRecord& record, const std::string& freq, const TSetupDateMove& move,
                    const TTableDates& table) {
  if (!move.Moves()) return;
  // The day the query ends on: the one asked for, else the last day of the
  // record's own end (or of its date list's last date).
  std::string endDay = move.End;
  if (endDay.empty() && record.EndDate) endDay = LastDayOf(*record.EndDate);
  if (endDay.empty() && record.Dates && !record.Dates->empty())
    endDay = LastDayOf(record.Dates->back());
  if (endDay.empty()) return;
  const std::string end = PeriodOfDay(endDay, freq);
  const std::string firstDay = move.Days > 0 ? GetDate(endDay, "D", -(move.Days - 1)) : "";
  if (end.empty() || (move.Days > 0 && firstDay.empty())) return;

  // The query panel's dates.
  if (record.StartDate && record.EndDate) {
    const int periods = PeriodsBetween(*record.StartDate, *record.EndDate, freq);
    if (periods > 0) {
      const std::string start = move.Days > 0 ? PeriodOfDay(firstDay, freq)
                                              : GetDate(end, StepLetter(freq), -(periods - 1));
      if (!start.empty()) {
        record.StartDate = start;
        record.EndDate = end;
      }
    }
  }
  // A module view's date list, from the table's own dates.
  if (record.Dates && !record.Dates->empty()) {
    record.Dates = move.Days > 0 ? table.Between(PeriodOfDay(firstDay, freq), end)
                                 : table.Last(static_cast<int>(record.Dates->size()), end);
  }
}

}  // namespace kestrin
