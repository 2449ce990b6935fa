// The date services that need the data tables or a dialog: the default date
// list of a table, the date-list editor, the default-range editor and the
// exchange's holidays for the calendar.
#pragma once

#include <string>
#include <vector>

#include "contracts/Records.h"
#include "services/coreutil/TradingCalendar.h"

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

// The source of the exchange's holidays that the calendar marks, read from a
// daily table of the data folder (the entry's table: no other table marks
// any). A store that cannot be read is shown in an error box in the language
// lang, once for the source's life; the calendar then marks none and still
// picks dates. An empty table gives an empty source.
THolidaySource TableHolidays(const std::string& dataFolder, const std::string& table,
                             const std::string& lang);

// A modal dialog that edits the date list in place: the table's dates on the
// left, the chosen dates on the right, shown in the date format. The list
// changes only when the user confirms.
void ExpDateList(const std::string& lang, const std::string& freq, const std::string& dateFormat,
                 const std::string& dataFolder, const std::string& table, TDateList& dates,
                 const TDateRang& rang);

// A modal dialog that edits the five default range lengths in place.
void SetDRngShow(const std::string& lang, TDateRang& rang);

}  // namespace kestrin
