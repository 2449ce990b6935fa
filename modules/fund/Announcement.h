// The announcement cells of the dated fund view: a cell reading
// "公告內容:" + record number + "頁" opens that announcement's text.
#pragma once

#include <optional>
#include <string>

namespace kestrin {

// The record number of an announcement cell: the text between the first
// "公告內容:" and the last "頁" after it. Nothing when the cell is no
// announcement cell or its number part is empty; a number part that is not a
// whole number raises EConvertError, which the user sees as a conversion error.
std::optional<int> AnnouncementRecord(const std::string& cell);

}  // namespace kestrin
