// Group files: any text gives lines whose entry code is the line's first four
// characters and whose key is at most eight characters with no blanks around
// it, and an entry's key comes from the first line naming it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/Strings.h"
#include "platform/SysUtils.h"
#include "services/coreutil/GroupLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrin::TStringList lines;
  lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
  std::set<std::string> seen;
  for (const std::string& line : lines.Items()) {
    std::optional<kestrin::TGroupLine> g = kestrin::ParseGroupLine(line);
    if (line.size() < 4) {
      if (g) std::abort();
      continue;
    }
    if (!g || g->EntryCode != line.substr(0, 4)) std::abort();
    if (g->Key.size() > 8 || g->Key != kestrin::Trim(g->Key)) std::abort();
    if (!seen.insert(g->EntryCode).second) continue;
    // The first line naming an entry gives its key, whatever follows.
    std::optional<std::string> key = kestrin::FindGroupKey(lines.Items(), g->EntryCode);
    if (!key || *key != g->Key) std::abort();
  }
  return 0;
}
