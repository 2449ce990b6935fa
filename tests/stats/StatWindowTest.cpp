// The descriptive-statistics and correlation window, driven through its export
// with the scripted presenter: result layout and labels, per-variable counts,
// listwise deletion, refusals, conversion errors, alignment and copy.
#include <gtest/gtest.h>

#include "StatSupport.h"
#include "host/headless/DialogAnswers.h"
#include "platform/SysUtils.h"

namespace kestrin::testing {
namespace {

using Grid = std::vector<std::vector<std::string>>;

class StatWindowTest : public StatFixture {};

TEST_F(StatWindowTest, SimpleStatisticsUseEachVariablesOwnValues) {
  // B has gaps in other rows than A: its figures come from its two values only.
  auto columns = HandOver({{"甲", "A", {"1", "2", "3", "4"}}, {"乙", "B", {"", "10", "", "30"}}});
  // A (1..4) gives mean 2.5, sample variance 5 / 3 = 1.6667, deviation 1.291 and CofV 1.291 / 2.5
  // × 100 = 51.6398; B (10, 30) gives variance 200 over n - 1 = 1, and its skew and kurtosis come
  // out NAN from two values.
  const Grid shown = ShowStat("S", "E", columns);
  const Grid expected = {
      {"", "A", "B"},
      {"N", "4", "2"},
      {"Sum.", "10", "40"},
      {"Mini.", "1", "10"},
      {"Max.", "4", "30"},
      {"Range.", "3", "20"},
      {"Median.", "2.5", "20"},
      {"Mean.", "2.5", "20"},
      {"StdDec.", "1.291", "14.1421"},
      {"Variance.", "1.6667", "200"},
      {"CofV.", "51.6398", "70.7107"},
      {"Skew.", "0", "NAN"},
      {"Kurt.", "-1.2", "NAN"},
  };
  EXPECT_EQ(shown, expected);
  // One entry per modal window shown, made of its class name and caption.
  EXPECT_EQ(Presenter().ModalLog(), std::vector<std::string>{"TfrmStac 簡易統計"});
}

TEST_F(StatWindowTest, ColumnWithoutValuesIsLeftOutAndTheNextTakesItsPlace) {
  auto columns = HandOver({{"空", "Empty", {"", "", ""}}, {"乙", "B", {"5", "", "7"}}});
  std::string copyCaption, exitCaption;
  // This window is only read: the closure returns mrOk at once and is taken by the call below.
  Presenter().QueueModal([&](TCustomForm& f) {
    copyCaption = Control<TControl>(f, "BitCopy").Caption();
    exitCaption = Control<TControl>(f, "BitBtn2").Caption();
    return static_cast<int>(mrOk);
  });
  FdStac_ShowStat("S", "C", "簡易統計", columns);
  EXPECT_EQ(copyCaption, "複製");
  EXPECT_EQ(exitCaption, "結束");

  // The empty column is dropped, B moves into column 1, and the 13 rows are the title row plus
  // twelve statistics, labelled in Chinese for lang C.
  const Grid shown = ShowStat("S", "C", columns);
  ASSERT_EQ(shown.size(), 13u);
  EXPECT_EQ(shown[0], (std::vector<std::string>{"", "乙"}));
  EXPECT_EQ(shown[1], (std::vector<std::string>{"個數", "2"}));
  EXPECT_EQ(shown[12][0], "峰度");

  // Nothing usable at all: the labels and one empty column.
  auto none = HandOver({{"空", "Empty", {"", ""}}});
  // Even with no usable column the window opens, with all labels and one blank value column.
  const Grid empty = ShowStat("S", "E", none);
  ASSERT_EQ(empty.size(), 13u);
  for (const auto& row : empty) ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(empty[6][0], "Median.");
  for (const auto& row : empty) EXPECT_EQ(row[1], "");
}

TEST_F(StatWindowTest, ValueThatIsNoNumberEndsTheCallWithTheConversionError) {
  struct Case {
    const char* kind;
    std::string bad;
  } cases[] = {{"S", " "}, {"S", "abc"}, {"C", "1,5"}};
  for (const auto& c : cases) {
    Presenter().ClearMessages();
    auto columns = HandOver(
        {{"甲", "A", {"1", c.bad, "3", "4", "5"}}, {"乙", "B", {"2", "3", "4", "5", "6"}}});
    // No window opens, so the closure ShowStat queued is never taken and ShowStat clears it
    // itself.
    EXPECT_TRUE(ShowStat(c.kind, "E", columns).empty()) << "shown for '" << c.bad << "'";
    ASSERT_EQ(Presenter().Messages().size(), 1u) << c.bad;
    const auto& m = Presenter().Messages()[0];
    // The message quotes the text exactly as given, blanks included.
    EXPECT_EQ(m.Text, "'" + c.bad + "' is not a valid floating point value");
    EXPECT_EQ(m.Type, TMsgDlgType::mtError);
    EXPECT_EQ(m.Buttons, mbOK);
  }
}

TEST_F(StatWindowTest, CorrelationDropsEveryRowWithAGap) {
  // Row 3 has a gap in B and row 5 only blanks in C: both rows go for all
  // variables, so A and B correlate exactly; A and C give 0.8.
  auto columns = HandOver({{"甲", "A", {"1", "2", "100", "3", "-7", "4"}},
                           {"乙", "B", {"2", "4", "", "6", "1", "8"}},
                           {"丙", "C", {"1", "3", "5", "2", "   ", "4"}}});
  // After rows 3 and 5 go, A = 1,2,3,4, B = 2,4,6,8 (r = 1) and C = 1,3,2,4; deviations from 2.5
  // give 4 / sqrt(5 × 5) = 0.8.
  const Grid expected = {
      {"", "A", "B", "C"},
      {"A", "1", "1", "0.8"},
      {"B", "1", "1", "0.8"},
      {"C", "0.8", "0.8", "1"},
  };
  EXPECT_EQ(ShowStat("C", "E", columns), expected);
  EXPECT_TRUE(Presenter().Messages().empty());
}

TEST_F(StatWindowTest, CorrelationNeedsMoreCompleteRowsThanVariables) {
  struct Case {
    int completeRows;
    std::string lang;
    bool shown;
    std::string message;
  } cases[] = {
      {3, "E", false, "Number of (Variable or Observational) too small "},
      {3, "C", false, "變數或觀察值個數太少"},
      {4, "E", true, ""},
  };
  for (const auto& c : cases) {
    Presenter().ClearMessages();
    std::vector<TVar> vars = {{"甲", "A", {}}, {"乙", "B", {}}, {"丙", "C", {}}};
    // (r + 1)(v + 2) mod 7 gives rows 2,3,4 / 4,6,1 / 6,2,5 / 1,5,2, so the complete rows differ
    // from each other.
    for (int r = 0; r < c.completeRows; ++r)
      for (int v = 0; v < 3; ++v) vars[v].values.push_back(std::to_string((r + 1) * (v + 2) % 7));
    // A row with a gap does not count.
    for (auto& v : vars) v.values.push_back(v.titleE == "B" ? "" : "9");
    auto columns = HandOver(vars);
    const Grid shown = ShowStat("C", c.lang, columns);
    EXPECT_EQ(!shown.empty(), c.shown) << c.completeRows << " rows";
    if (c.shown) {
      EXPECT_EQ(shown.size(), 4u);
      EXPECT_TRUE(Presenter().Messages().empty());
    } else {
      ASSERT_EQ(Presenter().Messages().size(), 1u);
      // The English text ends with a blank, kept in the expectation.
      EXPECT_EQ(Presenter().Messages()[0].Text, c.message);
      EXPECT_EQ(Presenter().Messages()[0].Type, TMsgDlgType::mtError);
      EXPECT_EQ(Presenter().Messages()[0].Buttons, mbOK);
    }
  }
}

TEST_F(StatWindowTest, CopyPutsATabBeforeEveryCellAndEndsRowsWithCrLf) {
  // One variable: a 2 x 2 correlation result.
  auto columns = HandOver({{"甲", "A", {"1", "2", "3"}}});
  std::vector<int> alignment;
  int result = mrNone;
  // The closure reads the cell formats, then answers the window itself with copy and exit and
  // returns mrNone, so the outcome is taken from ModalResult as exit left it.
  Presenter().QueueModal([&](TCustomForm& f) {
    auto& grid = Control<TNewGrid>(f, "NewGrid1");
    for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
      TFormatOptions fmt;
      grid.OnGetCellFormat(&grid, c, r, 0, fmt);
      alignment.push_back(fmt.HorAlign);
    }
    EXPECT_TRUE(AnswerDialog(f, {"copy", "exit"}));
    result = f.ModalResult;
    return static_cast<int>(mrNone);
  });
  Clipboard()->SetAsText("");
  FdStac_ShowStat("C", "E", "相關係數", columns);
  // Each row is a tab before every cell, the blank corner included, then CR LF.
  EXPECT_EQ(Clipboard()->AsText(), "\t\tA\r\n\tA\t1\r\n");
  EXPECT_EQ(result, mrOk);
  // Only cell (1, 1), the figure, has HorAlign 1; the titles and the blank corner have 0.
  EXPECT_EQ(alignment, (std::vector<int>{0, 0, 0, 1}));  // titles left, figures right
}

TEST_F(StatWindowTest, TwentyFiveVariablesOfFifteenHundredRowsAreAllUsed) {
  // Beyond the 19 variables and 1000 values the data matrix starts with.
  std::vector<TVar> vars;
  for (int v = 1; v <= 25; ++v) {
    TVar var{"變數" + std::to_string(v), "V" + std::to_string(v), {}};
    // V1 .. V24 hold i + v and rise together; V25 holds 1500 - i and falls.
    for (int i = 0; i < 1500; ++i) var.values.push_back(std::to_string(v == 25 ? 1500 - i : i + v));
    vars.push_back(var);
  }
  auto columns = HandOver(vars);
  const Grid simple = ShowStat("S", "E", columns);
  ASSERT_EQ(simple.size(), 13u);
  ASSERT_EQ(simple[0].size(), 26u);
  EXPECT_EQ(simple[0][24], "V24");
  EXPECT_EQ(simple[1][24], "1500");
  EXPECT_EQ(simple[2][24], "1160250");  // sum of i + 24 for i = 0 .. 1499
  EXPECT_EQ(simple[3][25], "1");        // V25 runs from 1500 down to 1
  EXPECT_EQ(simple[4][25], "1500");

  const Grid corr = ShowStat("C", "E", columns);
  ASSERT_EQ(corr.size(), 26u);
  ASSERT_EQ(corr[25].size(), 26u);
  EXPECT_EQ(corr[25][0], "V25");
  // Row 1 is V1: every rising column correlates 1 with it, and the falling V25 gives -1.
  EXPECT_EQ(corr[1][24], "1");
  EXPECT_EQ(corr[1][25], "-1");
  EXPECT_EQ(corr[25][25], "1");
}

}  // namespace
}  // namespace kestrin::testing
