// The lines of a module's group file (SGPGRP.TXT, SFUGRP.TXT, CEIGRP.TXT in
// the data folder): characters 1-4 name an entry, character 5 separates, and
// characters 6-13 hold the entry's code-group key, blanks around it trimmed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

struct TGroupLine {
  std::string EntryCode;  // the first four characters
  std::string Key;        // may be empty: the entry then offers no code groups
};

// One line read; a line too short to name an entry gives nothing.
std::optional<TGroupLine> ParseGroupLine(std::string_view line);

// The code-group key of an entry: the first line naming the entry counts, a
// later line for it is not looked at. Nothing when no line names the entry.
std::optional<std::string> FindGroupKey(const std::vector<std::string>& lines,
                                        std::string_view entryCode);

}  // namespace kestrin
