// The group file's lines: the entry code, the code-group key, and which line
// counts for an entry.
#include <gtest/gtest.h>

#include "services/coreutil/GroupLines.h"

namespace kestrin {
namespace {

TEST(GroupLinesTest, EachLineGivesItsEntryAndKey) {
  const struct {
    const char* line;
    bool read;
    const char* entry;
    const char* key;
  } cases[] = {
      {"SGP1 CG000001", true, "SGP1", "CG000001"},
      {"SGP1  CG01   ", true, "SGP1", "CG01"},          // blanks around the key trimmed
      {"SGP1 CG0000019999", true, "SGP1", "CG000001"},  // eight characters at most
      {"SGP1|CG000001", true, "SGP1", "CG000001"},      // the separator is not read
      {"SGP1", true, "SGP1", ""},
      {"SGP1      ", true, "SGP1", ""},  // a blank key: no code groups
      {"SGP", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    std::optional<TGroupLine> g = ParseGroupLine(c.line);
    ASSERT_EQ(g.has_value(), c.read) << c.line;
    if (!g) continue;
    EXPECT_EQ(g->EntryCode, c.entry) << c.line;
    EXPECT_EQ(g->Key, c.key) << c.line;
  }
}

TEST(GroupLinesTest, TheFirstLineNamingAnEntryGivesItsKey) {
  const std::vector<std::string> lines = {"SG", "SGPA CG000002", "SGP1 CG000001", "SGP1 CG000009",
                                          "SGPB"};
  EXPECT_EQ(FindGroupKey(lines, "SGP1"), "CG000001");
  EXPECT_EQ(FindGroupKey(lines, "SGPB"), "");  // named with a blank key
  EXPECT_EQ(FindGroupKey(lines, "SGPC"), std::nullopt);
  EXPECT_EQ(FindGroupKey(lines, "SG"), std::nullopt);  // too short to be an entry code
}

}  // namespace
}  // namespace kestrin
