// The announcement cells of the dated fund view.
#include "modules/fund/Announcement.h"

#include "platform/SysUtils.h"

namespace kestrin {

std::optional<int> AnnouncementRecord(const std::string& cell) {
  static const std::string kMark = "公告內容:", kPage = "頁";
  const size_t at = cell.find(kMark);
  const size_t page = cell.rfind(kPage);
  // The last "頁" must start at or after the end of the mark; otherwise the cell is no announcement
  // cell.
  if (at == std::string::npos || page == std::string::npos || page < at + kMark.size())
    return std::nullopt;
  // Offsets count bytes, so "公告內容:42頁" leaves "42".
  const std::string number = cell.substr(at + kMark.size(), page - at - kMark.size());
  if (number.empty()) return std::nullopt;
  return StrToInt(number);
}

}  // namespace kestrin
