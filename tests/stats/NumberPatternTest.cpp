// The number patterns of the statistics results and reports, right alignment
// in display columns, and reading the sheet's numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/SysUtils.h"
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

TEST(SheetNumbers, ReadExactlyAsTheCommonConversionReadsThem) {
  // Texts the fast paths take (plain decimals of up to 15 digits, then any decimal
  // form) and texts only the common conversion takes or refuses.
  const char* texts[] = {"1.2345",
                         "-0.0001",
                         "  12.5 ",
                         "0",
                         "-0",
                         "-0.0000",
                         "123456789012345",
                         "0.1",
                         "1234567890.12345",
                         "9007199254740993",
                         "0.12345678901234567",
                         "1e3",
                         "-2.5E-3",
                         ".5",
                         "5.",
                         "+4",
                         "1e-320",
                         "1e400",
                         "-1e400",
                         "inf",
                         "-inf",
                         "nan",
                         "infinity",
                         "0x10",
                         "1,5",
                         "1.2.3",
                         "",
                         " ",
                         "-",
                         ".",
                         "1e",
                         "abc",
                         "12a",
                         "- 1",
                         "1 2"};
  for (const char* text : texts) {
    double want = 0, got = 0;
    const bool valid = TryStrToFloat(text, want);
    ASSERT_EQ(TryReadNumber(text, got), valid) << "'" << text << "'";
    if (valid) {
      // Bit for bit: the sign of a zero and the last bit of a rounding count.
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "'" << text << "' " << got;
      const double read = ReadNumber(text);
      EXPECT_EQ(std::memcmp(&read, &want, sizeof read), 0) << "'" << text << "'";
    } else {
      EXPECT_THROW(ReadNumber(text), EConvertError) << "'" << text << "'";
    }
  }
}

}  // namespace
}  // namespace kestrin::stats
