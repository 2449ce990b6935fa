// The date services that need the data tables or a dialog: the default date
// list of a table, the date-list editor and the default-range editor.
#pragma once

#include <string>
#include <vector>

#include "contracts/Records.h"

namespace kestrin {

// The date list becomes the table's latest dates up to today, as many as the
// frequency's range length (records flagged 1). A table the data folder does
// not hold (or a data store that fails) is reported, leaves the list empty and
// gives false.
bool IniExpDList(const std::string& freq, const std::string& dataFolder, const std::string& table,
                 TDateList& dates, const TDateRang& rang);
// The same with "today" given (YYYYMMDD), for tests.
bool IniExpDList(const std::string& freq, const std::string& dataFolder, const std::string& table,
                 TDateList& dates, const TDateRang& rang, const std::string& today);

// The first and last date a table holds; false when the table holds no
// dates. Throws EDataStoreError, with its cause, when the data folder cannot
// be read.
bool TableDateSpan(const std::string& dataFolder, const std::string& table, std::string& first,
                   std::string& last);

// The daily table whose trading days a calendar marks: the query panel names
// its entry's table before it opens the calendar (an empty table: none).
void SetCalendarTable(const std::string& dataFolder, const std::string& table);
// The weekdays from first to last (YYYYMMDD, both included) on which the
// exchange was closed, as the calendar table shows them: days it lacks
// although it holds days within three weeks before and after them. Empty when
// no daily table is named or the store cannot be read; a store that cannot
// be read is reported in an error box, once until the table is named again.
std::vector<std::string> ExchangeHolidays(const std::string& first, const std::string& last);

// A modal dialog that edits the date list in place: the table's dates on the
// left, the chosen dates on the right, shown in the date format. The list
// changes only when the user confirms.
void ExpDateList(const std::string& lang, const std::string& freq, const std::string& dateFormat,
                 const std::string& dataFolder, const std::string& table, TDateList& dates,
                 const TDateRang& rang);

// A modal dialog that edits the five default range lengths in place.
void SetDRngShow(const std::string& lang, TDateRang& rang);

}  // namespace kestrin
