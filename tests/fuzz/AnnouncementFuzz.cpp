// Announcement cells: any cell text gives a record number, nothing, or the
// conversion error; a number read writes back to a cell that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "modules/fund/Announcement.h"
#include "platform/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string cell(reinterpret_cast<const char*>(data), size);
  std::optional<int> record;
  try {
    record = kestrin::AnnouncementRecord(cell);
  } catch (const kestrin::EConvertError&) {
    return 0;
  }
  if (!record) return 0;
  if (cell.find("公告內容:") == std::string::npos) std::abort();
  if (kestrin::AnnouncementRecord("公告內容:" + kestrin::IntToStr(*record) + "頁") != record)
    std::abort();
  return 0;
}
