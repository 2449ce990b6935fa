// Numbers, NA texts and column letters as the grid paints and exports them.
#include <gtest/gtest.h>

#include <set>

#include "services/coreutil/CoreUtil.h"

namespace kestrin {
namespace {

// Thousands is a flag, where nonzero means group digits. Decimals of -1 leaves the digits as
// written. Shown is the expected text.
struct CommaCase {
  const char* text;
  int thousands;
  int decimals;
  const char* shown;
};

// Names a failing parameter by its text, flag and decimal count.
void PrintTo(const CommaCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" flag " << c.thousands << " decimals " << c.decimals;
}

class AddCommasTest : public ::testing::TestWithParam<CommaCase> {};

TEST_P(AddCommasTest, ShowsTheNumberAsPainted) {
  const CommaCase& c = GetParam();
  EXPECT_EQ(AddCommas(c.text, c.thousands, c.decimals), c.shown)
      << '"' << c.text << "\" flag " << c.thousands << " decimals " << c.decimals;
}

// With decimals at -1 only grouping changes. Surrounding blanks and a plus sign are dropped, while
// a bare ".5" and a trailing "." or zeros are kept.
INSTANTIATE_TEST_SUITE_P(
    AsDelivered, AddCommasTest,
    ::testing::Values(CommaCase{"1234567", 1, -1, "1,234,567"},
                      CommaCase{"1234567", 0, -1, "1234567"}, CommaCase{"123", 1, -1, "123"},
                      CommaCase{"1234.5678", 1, -1, "1,234.5678"},
                      CommaCase{"-1234.5", 1, -1, "-1,234.5"},
                      CommaCase{"-123456", 1, -1, "-123,456"},
                      CommaCase{"  98765 ", 1, -1, "98,765"}, CommaCase{"+1000", 1, -1, "1,000"},
                      CommaCase{".5", 1, -1, ".5"}, CommaCase{"12.", 1, -1, "12."},
                      CommaCase{"0.000", 1, -1, "0.000"}));

// Rounding works on the decimal digits of the text, not on a double. That is how "2.675" reaches
// "2.68", and how "999.995" carries into a new group as "1,000.00". A bare ".125" gains a leading
// zero, and "007" loses its leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Rounded, AddCommasTest,
    ::testing::Values(
        // Half away from zero, on the decimal digits (2.675 is below half in binary).
        CommaCase{"2.675", 1, 2, "2.68"}, CommaCase{"-2.675", 1, 2, "-2.68"},
        CommaCase{"1.005", 1, 2, "1.01"}, CommaCase{"2.674999", 1, 2, "2.67"},
        CommaCase{"1234.5", 1, 0, "1,235"}, CommaCase{"-0.5", 1, 0, "-1"},
        CommaCase{"0.4", 1, 0, "0"}, CommaCase{"1234567.891", 1, 4, "1,234,567.8910"},
        CommaCase{"12", 1, 2, "12.00"}, CommaCase{"999.995", 1, 2, "1,000.00"},
        CommaCase{"999999.5", 1, 0, "1,000,000"}, CommaCase{"99.5", 0, 0, "100"},
        CommaCase{".125", 1, 2, "0.13"}, CommaCase{"007", 1, 0, "7"},
        // A value that rounds to zero loses its minus sign.
        CommaCase{"-0.004", 1, 2, "0.00"}, CommaCase{"-0.0049", 1, 0, "0"},
        // Long digit runs stay exact.
        CommaCase{"123456789012345678901234567890.125", 1, 2,
                  "123,456,789,012,345,678,901,234,567,890.13"}));

// Exponents are expanded into plain digits. "1.50E1" keeps its trailing zero and gives "15.0".
// "1e400" is beyond a double and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    ExponentForms, AddCommasTest,
    ::testing::Values(CommaCase{"1.5E+10", 1, -1, "15,000,000,000"},
                      CommaCase{"1.5E+10", 0, -1, "15000000000"},
                      CommaCase{"-2.5e-3", 1, -1, "-0.0025"}, CommaCase{"1.50E1", 1, -1, "15.0"},
                      CommaCase{"6.02e23", 1, 0, "602,000,000,000,000,000,000,000"},
                      CommaCase{"1.2345E3", 1, 2, "1,234.50"}, CommaCase{"5e-1", 1, 0, "1"},
                      CommaCase{"-2.5e-3", 1, 2, "0.00"}, CommaCase{"1e400", 1, -1, "1e400"}));

// Text that is not one plain number comes back as it was. This includes text already holding
// commas, blanks only, several dots or signs, and non-Latin text.
INSTANTIATE_TEST_SUITE_P(
    NotNumbersStayUnchanged, AddCommasTest,
    ::testing::Values(CommaCase{"N/A", 1, 2, "N/A"}, CommaCase{"12ab", 1, 2, "12ab"},
                      CommaCase{"", 1, 2, ""}, CommaCase{"2024/01/02", 1, 2, "2024/01/02"},
                      CommaCase{"1,234", 1, 2, "1,234"}, CommaCase{"-", 1, 2, "-"},
                      CommaCase{".", 1, -1, "."}, CommaCase{"1.2.3", 1, -1, "1.2.3"},
                      CommaCase{"1e", 1, -1, "1e"}, CommaCase{"e5", 1, -1, "e5"},
                      CommaCase{"--1", 1, -1, "--1"}, CommaCase{"1 000", 1, -1, "1 000"},
                      CommaCase{"nan", 1, 2, "nan"}, CommaCase{"   ", 1, 2, "   "},
                      CommaCase{"營收", 1, 2, "營收"}));

// Besides the value, a spreadsheet number format is expected. With decimals at -1 the place count
// comes from the text: "2719.94" has two, giving "#,##0.00". "-2.5e-3" is 0.0025, four places,
// giving "0.0000" because the thousands flag is 0.
TEST(SpreadsheetNumber, GivesTheNumberAndTheFormatThatShowsItAsPainted) {
  struct Case {
    const char* text;
    int thousands, decimals;
    bool number;
    double value;
    const char* format;
  } cases[] = {
      {"2719.94", 1, -1, true, 2719.94, "#,##0.00"},
      {"1234567", 1, -1, true, 1234567, "#,##0"},
      {"1234567", 0, 2, true, 1234567, "0.00"},
      {"-0.73", 1, 4, true, -0.73, "#,##0.0000"},
      {" +12.5 ", 1, 0, true, 12.5, "#,##0"},
      {".5", 1, -1, true, 0.5, "#,##0.0"},
      {"1.5E+10", 1, -1, true, 1.5e10, "#,##0"},
      {"-2.5e-3", 0, -1, true, -0.0025, "0.0000"},
      {"1e400", 1, -1, false, 0, ""},
      {"N/A", 1, -1, false, 0, ""},
      {"1,234", 1, -1, false, 0, ""},
      {"", 1, -1, false, 0, ""},
  };
  for (const auto& c : cases) {
    double value = 0;
    std::string format;
    // False for non-numbers and for "1e400", which overflows a double. In that case value stays 0
    // and the format stays empty.
    EXPECT_EQ(SpreadsheetNumber(c.text, c.thousands, c.decimals, value, format), c.number)
        << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(format, c.format) << c.text;
  }
}

TEST(AddCommas, CapsDecimalPlacesSoAHandEditedSettingCannotExplode) {
  // A huge decimal count is capped at fifteen places: "1.5" becomes "1." followed by fifteen
  // digits.
  EXPECT_EQ(AddCommas("1.5", 0, 1000000000), "1.500000000000000");
  EXPECT_EQ(AddCommas("1.5", 0, -7), "1.5");  // below -1: as delivered
}

// Format codes are two characters. "0 " and unknown codes such as "9 " leave the cell empty.
TEST(GetNaSing, BlankFormatAndUnknownFormatsLeaveCellsEmpty) {
  EXPECT_EQ(GetNaSing("0 "), "");
  EXPECT_EQ(GetNaSing("9 "), "");
  EXPECT_EQ(GetNaSing(""), "");
  EXPECT_EQ(GetNaSing("1 "), "NA");
  EXPECT_EQ(GetNaSing("2 "), "N/A");
}

// Every listed format is two characters, and its Shown text equals GetNaSing of it. Both names are
// non-empty. The two sets prove that no code and no shown text repeats, and the list starts with
// the blank format "0 ".
TEST(NaFormats, ListsDistinctFormatsWhoseShownTextIsWhatGetNaSingGives) {
  const auto& formats = NaFormats();
  ASSERT_GE(formats.size(), 5u);
  EXPECT_EQ(formats.front().Format, "0 ");
  std::set<std::string> codes, shown;
  for (const auto& f : formats) {
    EXPECT_EQ(f.Format.size(), 2u) << f.Format;
    EXPECT_EQ(GetNaSing(f.Format), f.Shown) << f.Format;
    EXPECT_FALSE(f.NameC.empty());
    EXPECT_FALSE(f.NameE.empty());
    codes.insert(f.Format);
    shown.insert(f.Shown);
  }
  EXPECT_EQ(codes.size(), formats.size());
  EXPECT_EQ(shown.size(), formats.size());
}

// Letters count from 1 with no zero digit: 26 is "Z", 27 is "AA", 702 is "ZZ" and 703 is "AAA".
// Zero and negative numbers give empty text.
TEST(Z10toZ26, GivesSpreadsheetColumnLetters) {
  const std::pair<int, const char*> cases[] = {
      {1, "A"},    {2, "B"},     {26, "Z"},    {27, "AA"},     {28, "AB"}, {52, "AZ"}, {53, "BA"},
      {702, "ZZ"}, {703, "AAA"}, {704, "AAB"}, {16384, "XFD"}, {0, ""},    {-5, ""},
  };
  for (auto [n, letters] : cases) EXPECT_EQ(Z10toZ26(n), letters) << n;
}

}  // namespace
}  // namespace kestrin
