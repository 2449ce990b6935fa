// The exchange's holidays as the date picker marks them. The picker cannot
// read the data tables itself: the module form hands it a source of holidays
// for the entry's table before it opens the calendar, and takes it back after.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrin {

// The weekdays from first to last (YYYYMMDD, both included) on which the
// exchange was closed, ascending. A source that cannot tell answers none (and
// tells the user why itself).
using THolidaySource =
    std::function<std::vector<std::string>(const std::string& first, const std::string& last)>;

// Sets the source the calendar asks; an empty one takes it back.
void SetHolidaySource(THolidaySource source);

// Sets a source for its own life, then takes it back.
class TUseHolidaySource {
 public:
  explicit TUseHolidaySource(THolidaySource source) { SetHolidaySource(std::move(source)); }
  ~TUseHolidaySource() { SetHolidaySource(nullptr); }
  TUseHolidaySource(const TUseHolidaySource&) = delete;
  TUseHolidaySource& operator=(const TUseHolidaySource&) = delete;
};

// The holidays from first to last as the source set tells them; none while
// no source is set.
std::vector<std::string> ExchangeHolidays(const std::string& first, const std::string& last);

}  // namespace kestrin
