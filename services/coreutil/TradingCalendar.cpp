// The holiday source the date picker asks.
#include "services/coreutil/TradingCalendar.h"

#include <utility>

namespace kestrin {

namespace {
THolidaySource& Source() {
  static THolidaySource source;
  return source;
}
}  // namespace

void SetHolidaySource(THolidaySource source) {
  Source() = std::move(source);
}

std::vector<std::string> ExchangeHolidays(const std::string& first, const std::string& last) {
  return Source() ? Source()(first, last) : std::vector<std::string>{};
}

}  // namespace kestrin
