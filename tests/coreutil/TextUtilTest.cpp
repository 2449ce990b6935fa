// Separator search, zero padding and fill texts.
#include <gtest/gtest.h>

#include <climits>

#include "services/coreutil/TextUtil.h"

namespace kestrin {
namespace {

// Positions are 1-based, and 0 means not found. A start below 1 searches from 1. An empty text or
// separator finds nothing, and a separator of several characters must match whole.
TEST(ITLIB_ScanFF, FindsTheFirstSeparatorAtOrAfterTheStart) {
  struct Case {
    const char* text;
    const char* sep;
    int start;
    int pos;
  };
  // A menu code list as the quick-tool menu walks it.
  const char* nenu = "0103;0104;XXXX;";
  // In nenu the ";" sits at 5, 10 and 15. A start on a separator finds that one, and start 16 is
  // past the end.
  const Case cases[] = {
      {nenu, ";", 1, 5},
      {nenu, ";", 5, 5},
      {nenu, ";", 6, 10},
      {nenu, ";", 11, 15},
      {nenu, ";", 16, 0},
      {nenu, ";", 0, 5},
      {nenu, ";", -3, 5},
      {nenu, ",", 1, 0},
      {nenu, "", 1, 0},
      {"", ";", 1, 0},
      {"a\tb\tc", "\t", 3, 4},
      {"ab;;cd", ";;", 1, 3},
      {"STOCK   ,SINGLE  ,", ",", 10, 18},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ITLIB_ScanFF(c.text, c.sep, c.start), c.pos) << c.text << " from " << c.start;
}

TEST(StrZero, PadsWithLeadingZerosToTheWidth) {
  // The width counts the minus sign, so -5 at width 3 gives "-05". Wider numbers are never cut,
  // and the lowest long long prints whole.
  const std::tuple<long long, int, const char*> cases[] = {
      {5, 3, "005"},  {123, 3, "123"},   {12345, 3, "12345"},
      {0, 2, "00"},   {7, 0, "7"},       {7, -1, "7"},
      {-5, 3, "-05"}, {-123, 2, "-123"}, {LLONG_MIN, 1, "-9223372036854775808"},
  };
  for (auto [n, width, text] : cases) EXPECT_EQ(StrZero(n, width), text) << n << ' ' << width;
}

TEST(FillStr, RepeatsTheCharacterAndGivesEmptyForCountsBelowOne) {
  EXPECT_EQ(FillStr(3, '-'), "---");
  // The string form repeats a character that is several bytes in UTF-8, so the count is in
  // characters, not bytes.
  EXPECT_EQ(FillStr(2, "─"), "──");
  EXPECT_EQ(FillStr(0, '-'), "");
  EXPECT_EQ(FillStr(-4, "─"), "");
  EXPECT_EQ(Space(4), "    ");
  EXPECT_EQ(Space(0), "");
  EXPECT_EQ(Space(-1), "");
}

}  // namespace
}  // namespace kestrin
