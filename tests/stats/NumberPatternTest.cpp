// The number patterns of the statistics results and reports, and right
// alignment in display columns.
#include <gtest/gtest.h>

#include <limits>

#include "stats/StatSheet.h"

namespace kestrin::stats {
namespace {

TEST(NumberPattern, DigitPlaceholdersRoundAndDropWhatTheyMay) {
  constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  struct Case {
    const char* pattern;
    long double value;
    const char* text;
  } cases[] = {
      {"0.####", 0.5L, "0.5"},
      {"0.####", 2, "2"},
      {"0.####", 100, "100"},
      {"0.####", -1.23456L, "-1.2346"},
      {"0.####", 0.99999L, "1"},
      {"0.####", 0.03125L, "0.0313"},  // a tie rounds away from zero
      {"0.####", -0.03125L, "-0.0313"},
      {"0.####", -0.00004L, "0"},  // no minus sign on a zero
      {"0.####", 1234567.125L, "1234567.125"},
      {"0.####", kNaN, "NAN"},
      {"0.####", kInf, "INF"},
      {"0.####", -kInf, "-INF"},
      {"###########.###0", 0.5L, ".5000"},
      {"###########.###0", -0.5L, "-.5000"},
      {"###########.###0", 0, ".0000"},
      {"###########.###0", 37.796447L, "37.7964"},
      {"###########.###0", 123456789012.5L, "123456789012.5000"},
      {"######0.###0", 0.5L, "0.5000"},
      {"######0.###0", 0, "0.0000"},
      {"######0.###0", 99.99996L, "100.0000"},
      {"###########0", 1500, "1500"},
      {"###########0", 0, "0"},
      {"###########0", 2.5L, "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text)
        << c.pattern << " " << static_cast<double>(c.value);
}

TEST(NumberPattern, HugeNumbersAreWrittenInFull) {
  const std::string text = FormatFloat("0.####", 1e300L);
  EXPECT_EQ(text.size(), 301u);
  EXPECT_EQ(text.substr(0, 3), "100");
}

TEST(RightAlignment, WideCharactersCountTwoColumnsAndLongTextsStay) {
  EXPECT_EQ(RightAlign("b0", 5), "   b0");
  EXPECT_EQ(RightAlign("估計值", 8), "  估計值");
  EXPECT_EQ(RightAlign("123456", 4), "123456");
}

}  // namespace
}  // namespace kestrin::stats
