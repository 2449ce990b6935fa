// The menu definition reader: any text gives records and per-line errors,
// never a crash; reading it shows no message (only the file loader does).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/coreutil/CoreUtil.h"

namespace kestrin {
// The parser must never reach a message box; reaching one fails the run.
void ShowMessage(const std::string&) {
  __builtin_trap();
}
}  // namespace kestrin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrin::TMenuGroupList groups;
  kestrin::TMenuEntryList entries;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kestrin::ParseMenuDefinition(text, "SGPMENU.TXT", groups, entries);
  return 0;
}
