// The menu definition: groups and entries read verbatim, malformed lines
// reported and skipped, a missing file reported like other configuration errors.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "tests/coreutil/TempFolder.h"

namespace kestrin {
namespace {

// Groups and entries as a data folder ships them, with a comment, a blank
// line, Windows line ends and fields that carry blanks.
constexpr const char* kDefinition =
    "# listed companies\r\n"
    "G|0001|基本資料|Basic Data|1\r\n"
    "G|0002|財務資料|Financials|0\r\n"
    "\r\n"
    "E|0001||D|0101|日股價|Daily Prices|3|SGPSTOCK|STOCK_D |EMPTY NOITEM||SF1 |PRICE_D\r\n"
    "E|0002|x|Q|0201|財報|Statements|4|SGPSTOCK|FINRFIN ||p1|SF2 |FIN_Q\r\n";

TEST(ParseMenuDefinition, ReadsGroupsAndEntriesWithFieldsVerbatim) {
  TMenuGroupList groups;
  TMenuEntryList entries;
  auto errors = ParseMenuDefinition(kDefinition, "SGPMENU.TXT", groups, entries);
  // On failure, PrintToString lists every reported error.
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].Code, "0001");
  EXPECT_EQ(groups[0].NameC, "基本資料");
  EXPECT_EQ(groups[0].NameE, "Basic Data");
  EXPECT_EQ(groups[0].Shown, 1);
  EXPECT_EQ(groups[1].Shown, 0);

  ASSERT_EQ(entries.size(), 2u);
  const TsysMenu& e = entries[0];
  // The thirteen fields after "E", in order. Empty fields and blanks inside fields, such as
  // "STOCK_D " and "SF1 ", are kept as written.
  const char* fields[13] = {
      "0001",         "", "D",    "0101",   "日股價", "Daily Prices", "3", "SGPSTOCK", "STOCK_D ",
      "EMPTY NOITEM", "", "SF1 ", "PRICE_D"};
  // e(n) counts fields from 1, so field n is fields[n - 1].
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(e(n), fields[n - 1]) << "field " << n;
  EXPECT_EQ(entries[1].ViewCode(), "FINRFIN ");
  EXPECT_EQ(entries[1].TableName(), "FIN_Q");  // no "\r" left at the line end
}

// One malformed line, and a piece of text its error message must contain.
struct BadLine {
  const char* line;
  const char* reason;
};

// Lets gtest show a failing parameter by its line text instead of raw bytes.
void PrintTo(const BadLine& c, std::ostream* os) {
  *os << c.line;
}

class MalformedLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedLineTest, IsReportedWithFileLineAndReasonAndSkipped) {
  const BadLine& c = GetParam();
  // The bad line is put third, after a group line and a comment line. Its expected number, 3,
  // shows that comment lines count toward line numbers. These lines end in "\n" alone.
  std::string text = std::string("G|0001|甲|A|1\n# note\n") + c.line + "\nG|0002|乙|B|1\n";
  TMenuGroupList groups;
  TMenuEntryList entries;
  auto errors = ParseMenuDefinition(text, "/data/SGPMENU.TXT", groups, entries);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with a start position of 0 only matches at the beginning, so this is a prefix check on
  // "file, line N: ".
  EXPECT_EQ(errors[0].rfind("/data/SGPMENU.TXT, line 3: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
  // The good lines around it are still read; the bad one is not.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1].Code, "0002");
  // None of the good lines is an "E" line. An empty entry list therefore shows that no bad entry
  // line was kept.
  EXPECT_TRUE(entries.empty());
}

// The line kind is case-sensitive, so "g" is refused. Field counts must match exactly in both
// directions. A group code must be four characters. The shown value must be a whole number, so
// empty text and "1.5" are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedLineTest,
    ::testing::Values(
        BadLine{"X|0003|丙|C|1", "unknown line kind \"X\""},
        BadLine{"g|0003|丙|C|1", "unknown line kind \"g\""},
        BadLine{"just some words", "unknown line kind \"just some words\""},
        BadLine{"G|0003|丙|C", "group line needs 4 fields after \"G\", found 3"},
        BadLine{"G|0003|丙|C|1|extra", "group line needs 4 fields after \"G\", found 5"},
        BadLine{"G|003|丙|C|1", "group code must be 4 characters: \"003\""},
        BadLine{"G|00003|丙|C|1", "group code must be 4 characters: \"00003\""},
        BadLine{"G|0003|丙|C|yes", "shown must be a whole number: \"yes\""},
        BadLine{"G|0003|丙|C|", "shown must be a whole number: \"\""},
        BadLine{"G|0003|丙|C|1.5", "shown must be a whole number: \"1.5\""},
        BadLine{"E|0001||D|0101|甲|A|3|P||||F", "entry line needs 13 fields after \"E\", found 12"},
        BadLine{"E|0001||D|0101|甲|A|3|P|||||F|T",
                "entry line needs 13 fields after \"E\", found 14"}));

TEST(ParseMenuDefinition, ReportsEveryBadLineWithItsOwnNumber) {
  TMenuGroupList groups;
  TMenuEntryList entries;
  // The first line starts with a byte order mark and is still read as a group line. Its error
  // concerns the two-character code, not the line kind.
  auto errors =
      ParseMenuDefinition("\xEF\xBB\xBFG|01|a|b|1\nG|0001|a|b|1\nQ|x\n", "M.TXT", groups, entries);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("M.TXT, line 1: group code", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("M.TXT, line 3: unknown line kind", 0), 0u) << errors[1];
  // Only the middle line gives a group. The other two lines give one error each.
  EXPECT_EQ(groups.size(), 1u);
}

// The example in docs/formats.md is a definition users copy: it must read
// without errors, with "·" standing for a blank of the field.
TEST(ParseMenuDefinition, DocumentedExampleReadsWithoutErrors) {
  // KESTRIN_SOURCE_DIR is a macro naming the source tree, so the documentation file is read where
  // it sits in that tree.
  std::string doc = ReadFileText(std::string(KESTRIN_SOURCE_DIR) + "/docs/formats.md");
  size_t begin = doc.find("# Listed-company module");
  ASSERT_NE(begin, std::string::npos);
  // The example runs from its heading up to the next code fence.
  std::string example = doc.substr(begin, doc.find("```", begin) - begin);
  const std::string dot = "·";
  // "·" is several bytes in UTF-8. Each one is replaced, using dot.size(), by one blank, so every
  // field keeps its width.
  for (size_t p; (p = example.find(dot)) != std::string::npos;) example.replace(p, dot.size(), " ");
  TMenuGroupList groups;
  TMenuEntryList entries;
  auto errors = ParseMenuDefinition(example, "SGPMENU.TXT", groups, entries);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  EXPECT_EQ(groups.size(), 3u);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].ViewCode(), "STOCK_D ");
  EXPECT_EQ(entries[0].FetcherCode(), "SF1 ");
}

class GetKBXMenuItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The presenter records messages instead of showing them. It comes from Application() and is
    // shared across tests, so old messages are cleared first.
    presenter_ = Application()->Scripted();
    ASSERT_NE(presenter_, nullptr);
    presenter_->ClearMessages();
  }
  // Only the message texts are compared by the tests.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& m : presenter_->Messages()) texts.push_back(m.Text);
    return texts;
  }
  testutil::TempFolder dir_;
  ScriptedPresenter* presenter_ = nullptr;
};

TEST_F(GetKBXMenuItemTest, ReadsTheModulesFileFromTheDataFolder) {
  dir_.Write("SGPMENU.TXT", kDefinition);
  // A second module's file sits in the same folder. The counts below show that only the "SGP" file
  // is read.
  dir_.Write("SFUMENU.TXT", "G|0009|基金|Funds|1\n");
  // Both lists are filled beforehand, so the sizes below show they are replaced, not appended to.
  TMenuGroupList groups{TEdbMenu{"OLD1", "", "", 1}};
  TMenuEntryList entries(3);
  GetKBXMenuItem("SGP", dir_.Folder(), groups, entries);
  EXPECT_EQ(groups.size(), 2u);  // the old records are gone
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(GetKBXMenuItemTest, MissingFileShowsItsPathFollowedByNotFound) {
  TMenuGroupList groups;
  TMenuEntryList entries;
  GetKBXMenuItem("CEI", dir_.Folder(), groups, entries);
  // The message is the data folder, the module prefix, "MENU.TXT", two blanks, then "Not Found!".
  // Both lists stay empty.
  EXPECT_EQ(Shown(), std::vector<std::string>{dir_.Folder() + "CEIMENU.TXT  Not Found!"});
  EXPECT_TRUE(groups.empty());
  EXPECT_TRUE(entries.empty());
}

TEST_F(GetKBXMenuItemTest, ShowsOneMessagePerMalformedLineAndKeepsTheRest) {
  dir_.Write("SGPMENU.TXT", "G|0001|甲|A|1\nG|0002|乙|B|x\nE|0001|short\n");
  TMenuGroupList groups;
  TMenuEntryList entries;
  GetKBXMenuItem("SGP", dir_.Folder(), groups, entries);
  std::string file = dir_.File("SGPMENU.TXT");
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], file + ", line 2: shown must be a whole number: \"x\"");
  EXPECT_EQ(shown[1], file + ", line 3: an entry line needs 13 fields after \"E\", found 2");
  EXPECT_EQ(groups.size(), 1u);
}

}  // namespace
}  // namespace kestrin
