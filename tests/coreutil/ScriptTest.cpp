// Option, row and column scripts: reading a value and replacing a piece.
#include <gtest/gtest.h>

#include "services/coreutil/CoreUtil.h"

namespace kestrin {
namespace {

// The option script of a new table with every setting at its default.
constexpr const char* kDefaults = "NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;";

struct PassCase {
  const char* script;
  const char* key;
  const char* value;
};

void PrintTo(const PassCase& c, std::ostream* os) {
  *os << '"' << c.script << "\" key " << c.key;
}

class PassScriptTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassScriptTest, FindsTheValueOfTheFirstPieceWithTheKey) {
  const PassCase& c = GetParam();
  EXPECT_EQ(PassScript(c.script, c.key), c.value) << c.script << " / " << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassScriptTest,
    ::testing::Values(PassCase{kDefaults, "NA", "0 "}, PassCase{kDefaults, "DT", "00"},
                      PassCase{kDefaults, "SR", "1"}, PassCase{kDefaults, "SC", "1"},
                      PassCase{kDefaults, "SORT", "N0"}, PassCase{kDefaults, "DEC", "-1"},
                      PassCase{kDefaults, "CMA", "1"},
                      // Keys that share letters with others find only their own pieces.
                      PassCase{"SORTA5;SR0;", "SR", "0"}, PassCase{"DEL1;DEC2;", "DEC", "2"},
                      PassCase{"DEC2;DEL1;", "DEL", "1"}, PassCase{"DEL1;", "DEC", ""},
                      PassCase{"SORTA5;", "SR", ""},
                      // Only piece beginnings count, not text inside a value.
                      PassCase{"NAXDEC5;", "DEC", ""}, PassCase{"CMA1;", "MA", ""},
                      // The first of two pieces with the key wins.
                      PassCase{"DEL1;DEL0;", "DEL", "1"},
                      // A last piece without its ";" still counts.
                      PassCase{"FTN;DEL1", "DEL", "1"},
                      // A key that begins another key finds whichever comes first.
                      PassCase{"FTN;FTT;", "FT", "N"}, PassCase{"FTN;FTT;", "FTT", ""},
                      PassCase{"", "NA", ""}, PassCase{kDefaults, "", ""},
                      PassCase{kDefaults, "XX", ""}, PassCase{";;DEC2;", "DEC", "2"}));

struct EncodeCase {
  const char* script;
  const char* key;
  const char* piece;
  const char* result;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << '"' << c.script << "\" key " << c.key << " piece \"" << c.piece << '"';
}

class EnCodeScriptTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EnCodeScriptTest, ReplacesTheFirstPieceOrAppends) {
  const EncodeCase& c = GetParam();
  std::string r = EnCodeScript(c.script, c.key, c.piece);
  EXPECT_EQ(r, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnCodeScriptTest,
    ::testing::Values(EncodeCase{kDefaults, "DT", "DT05;", "NA0 ;DT05;SR1;SC1;SORTN0;DEC-1;CMA1;"},
                      EncodeCase{kDefaults, "NA", "NA1 ;", "NA1 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;"},
                      EncodeCase{kDefaults, "CMA", "CMA0;", "NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA0;"},
                      EncodeCase{kDefaults, "SR", "SR0;", "NA0 ;DT00;SR0;SC1;SORTN0;DEC-1;CMA1;"},
                      EncodeCase{kDefaults, "SORT", "SORTD7;",
                                 "NA0 ;DT00;SR1;SC1;SORTD7;DEC-1;CMA1;"},
                      EncodeCase{"FTN;DEC2;", "DEL", "DEL1;", "FTN;DEC2;DEL1;"},
                      EncodeCase{"FTN;DEL1;", "DEL", "DEL0;", "FTN;DEL0;"},
                      EncodeCase{"DEL1;DEL1;", "DEL", "DEL0;", "DEL0;DEL1;"},
                      EncodeCase{"", "DEL", "DEL1;", "DEL1;"},
                      // Pieces never run together.
                      EncodeCase{"FTN", "DEL", "DEL1;", "FTN;DEL1;"},
                      EncodeCase{"FTN;", "DEL", "DEL1", "FTN;DEL1;"},
                      EncodeCase{"DEL1", "DEL", "DEL0;", "DEL0;"},
                      // An empty piece removes the key's piece.
                      EncodeCase{"FTN;DEL1;COR;", "DEL", "", "FTN;COR;"}));

TEST(EnCodeScript, PassScriptAfterwardsGivesTheNewValueForEveryOptionKey) {
  const std::pair<const char*, const char*> changes[] = {
      {"NA", "2 "},    {"DT", "07"}, {"SR", "0"},  {"SC", "0"},
      {"SORT", "A12"}, {"DEC", "4"}, {"CMA", "0"},
  };
  std::string script = kDefaults;
  for (auto [key, value] : changes) {
    script = EnCodeScript(script, key, std::string(key) + value + ";");
    EXPECT_EQ(PassScript(script, key), value) << key;
  }
  // Every change replaced its piece: nothing was appended, the others kept theirs.
  EXPECT_EQ(script, "NA2 ;DT07;SR0;SC0;SORTA12;DEC4;CMA0;");
}

}  // namespace
}  // namespace kestrin
