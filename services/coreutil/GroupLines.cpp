// The group file's lines.
#include "services/coreutil/GroupLines.h"

#include "platform/SysUtils.h"

namespace kestrin {

namespace {
constexpr size_t kEntryCodeSize = 4;
constexpr size_t kKeyStart = 5;
constexpr size_t kKeySize = 8;
}  // namespace

// Needs at least the four-character entry code. The key is read from column 5, skipping one
// character after the code, for up to eight characters, and is trimmed. It stays empty on lines of
// five characters or fewer.
std::optional<TGroupLine> ParseGroupLine(std::string_view line) {
  if (line.size() < kEntryCodeSize) return std::nullopt;
  TGroupLine g;
  g.EntryCode = std::string(line.substr(0, kEntryCodeSize));
  if (line.size() > kKeyStart) g.Key = Trim(std::string(line.substr(kKeyStart, kKeySize)));
  return g;
}

// The first line with a matching code wins. An empty key still counts as found, unlike nullopt,
// which means no line matched.
std::optional<std::string> FindGroupKey(const std::vector<std::string>& lines,
                                        std::string_view entryCode) {
  for (const std::string& line : lines) {
    std::optional<TGroupLine> g = ParseGroupLine(line);
    if (g && g->EntryCode == entryCode) return g->Key;
  }
  return std::nullopt;
}

}  // namespace kestrin
