// The regression window, driven through its export with the scripted
// presenter and its headless words: variable entries, the dependent box, the
// independent list, the report, refusals, conversion errors, clear and copy.
#include <gtest/gtest.h>

#include <functional>

#include "StatSupport.h"
#include "host/headless/DialogAnswers.h"
#include "platform/Graphics.h"

namespace kestrin::testing {
namespace {

using Lines = std::vector<std::string>;

// Each rule line of the report is 52 characters; the Chinese report test checks its rule and table
// lines against this same width in display columns.
const std::string kRule(52, '-');

// y = 10 + x1 + 0.5 x2 + e with e orthogonal to the design: estimates 10, 1 and
// .5 exactly; RSS 0.7, TSS 14.2, so SE, t, R2 and F follow by hand.
std::vector<TVar> Fit() {
  // Worked numbers: the fitted part is 9, 8.5, 9, 10.5 and 13, so e is .1, -.4, .6, -.4 and .1,
  // summing to zero and orthogonal to X1 and X2. With s² = .7/(5-3) = .35, SE(b0) = sqrt(.35/5) =
  // .2646, SE(b1) = sqrt(.35/10) = .1871 and SE(b2) = sqrt(.35/14) = .1581. Then R2 = 1 - .7/14.2
  // = .9507 and F = (13.5/2)/.35 = 19.2857. A TVar gives the Chinese name, the English name and
  // the values.
  return {{"應變數", "Y", {"9.1", "8.1", "9.6", "10.1", "13.1"}},
          {"甲", "X1", {"-2", "-1", "0", "1", "2"}},
          {"乙", "X2", {"2", "-1", "-2", "-1", "2"}}};
}

// Each test hands columns to the regression window and then drives it from inside its modal run.
class RegWindowTest : public StatFixture {
 protected:
  // Runs the window with body inside it; false when it was not shown.
  bool ShowReg(const std::string& lang, const TColumnList& columns,
               const std::function<void(TCustomForm&)>& body) {
    bool shown = false;
    // The handler queued here runs when the window goes modal: it runs the test's body, and its
    // mrOk return closes the window.
    Presenter().QueueModal([&](TCustomForm& f) {
      shown = true;
      body(f);
      return static_cast<int>(mrOk);
    });
    FdReg_ShowReg(lang, "迴歸分析", columns);
    // Drops the handler if the window refused to open, so that it cannot answer a later modal
    // window of the same test.
    Presenter().ClearQueue();
    return shown;
  }
  static Lines Memo(TCustomForm& f) { return Control<TMemo>(f, "Memo1").Lines.Items(); }
  static Lines Items(TCustomForm& f, const char* listBox) {
    return Control<TListBox>(f, listBox).Items.Items();
  }
};

TEST_F(RegWindowTest, ReportListsEveryCoefficientAndTheFitFigures) {
  auto columns = HandOver(Fit());
  Lines memo;
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    // The words take effect in order: entry 1 becomes the dependent variable, entries 2 and 3 are
    // added as independents, and then the report is calculated.
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc"}));
    memo = Memo(f);
  }));
  // 19 lines: the starting empty line and an 18-line report. With K = 3 there are three estimate
  // lines and three p lines; each further coefficient adds one of each.
  const Lines expected = {
      "",  // the memo starts with one empty line
      kRule,
      "Cofe.         Est.Value      Std.Err.       t Value",
      kRule,
      "   b0         10.0000          .2646         37.7964",
      "   b1          1.0000          .1871          5.3452",
      "   b2           .5000          .1581          3.1623",
      kRule,
      // p-values as reported by another statistics package: 6.99e-4, .0333, .0871.
      "Cofe.         p Value  Variable",
      "   b0          0.0007  (Constant)",
      "   b1          0.0333  X1",
      "   b2          0.0871  X2",
      "S.E. of Reg.  =              0.5916",
      kRule,
      "N             =                   5",
      "K             =                   3",
      "R2            =              0.9507",
      "R2bar         =              0.9014",
      "F Value       =             19.2857",
  };
  EXPECT_EQ(memo, expected);
  EXPECT_TRUE(Presenter().Messages().empty());
}

TEST_F(RegWindowTest, PeriodSpansTheDatesOfTheRowsUsed) {
  // Rows titled by trading day, in the table's order; the last row lacks X2
  // and so is not an observation.
  auto vars = Fit();
  // A sixth observation whose X2 is blank, so the rows used stay the first five.
  vars[0].values.push_back("11.0");
  vars[1].values.push_back("3");
  vars[2].values.push_back("");
  auto columns = HandOver(vars);
  const Lines days = {"20261130", "20261201", "20261202", "20261203", "20261204", "20261207"};
  // Row 3 of a handed-over column holds its first value, so day r titles value r in both columns.
  for (size_t r = 0; r < days.size(); ++r)
    for (size_t c : {1, 2}) columns[c]->SetString(static_cast<int>(r) + 3, days[r]);
  for (const std::string lang : {"E", "C"}) {
    Lines memo;
    EXPECT_TRUE(ShowReg(lang, columns, [&](TCustomForm& f) {
      EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc"}));
      memo = Memo(f);
    }));
    // 20 lines: the period line comes on top of the 19 of an undated report. It sits after the
    // S.E. line and before the rule that precedes N.
    ASSERT_EQ(memo.size(), 20u);
    // The period ends at 20261204 because the blank X2 leaves out the sixth row, titled 20261207.
    EXPECT_EQ(memo[13], lang == "E" ? "Period        = 20261130 - 20261204"
                                    : " 觀察期間      = 20261130 - 20261204");
    EXPECT_EQ(memo[14], kRule);
  }
}

TEST_F(RegWindowTest, ChineseReportKeepsItsColumnsWithWideCharacters) {
  auto columns = HandOver(Fit());
  Lines memo;
  EXPECT_TRUE(ShowReg("C", columns, [&](TCustomForm& f) {
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc"}));
    memo = Memo(f);
  }));
  ASSERT_EQ(memo.size(), 19u);
  EXPECT_EQ(memo[2], " 係數          估計值         標準差         t 值   ");
  EXPECT_EQ(memo[8], " 係數            p 值  變數");
  EXPECT_EQ(memo[9], "   b0          0.0007  常數項");
  EXPECT_EQ(memo[10], "   b1          0.0333  甲");
  EXPECT_EQ(memo[12], " 迴歸標準誤    =              0.5916");
  EXPECT_EQ(memo[14], " 觀察值個數    =                   5");
  EXPECT_EQ(memo[15], " 自變數個數    =                   3");
  EXPECT_EQ(memo[16], " 判定係數      =              0.9507");
  EXPECT_EQ(memo[17], " 判定係數(修正)=              0.9014");
  EXPECT_EQ(memo[18], " F 值          =             19.2857");
  for (size_t i : {1, 2, 3, 4, 5, 6, 7, 13}) EXPECT_EQ(DisplayColumns(memo[i]), 52) << memo[i];
  // The p values start at byte 15, as in the English report. These lines begin with the ASCII
  // names b0 to b2, so bytes and columns agree up to there.
  for (size_t i = 9; i <= 11; ++i) EXPECT_EQ(memo[i].find("0."), 15u) << memo[i];
  // The labelled figure lines are 36 display columns wide; each Chinese label carries one leading
  // space.
  for (size_t i : {12, 14, 15, 16, 17, 18}) EXPECT_EQ(DisplayColumns(memo[i]), 36) << memo[i];
}

TEST_F(RegWindowTest, CaptionsAndEntriesFollowTheLanguage) {
  struct Case {
    std::string lang;
    Lines captions;  // Label3, Label2, Label1, BitBtn5, BitCopy, BitBtn1, BitBtn2
    Lines entries;
  } cases[] = {
      {"C",
       {"可選變數", "自變數Xi", "應變數Y", "計算", "複製", "清除", "結束"},
       {"01-應變數", "02-甲", "03-乙"}},
      {"E",
       {"Variable", "Variable Xi", "Variable Y", "Calc.", "Copy", "Clear", "Exit"},
       {"01-Y", "02-X1", "03-X2"}},
  };
  for (const auto& c : cases) {
    auto columns = HandOver(Fit());
    EXPECT_TRUE(ShowReg(c.lang, columns, [&](TCustomForm& f) {
      Lines captions;
      for (const char* n :
           {"Label3", "Label2", "Label1", "BitBtn5", "BitCopy", "BitBtn1", "BitBtn2"})
        captions.push_back(Control<TControl>(f, n).Caption());
      EXPECT_EQ(captions, c.captions);
      EXPECT_EQ(Items(f, "ListBox1"), c.entries);
      auto& combo = Control<TComboBox>(f, "ComboBox1");
      EXPECT_EQ(combo.Items.Items(), c.entries);
      // The dependent box opens on the first entry, and no independent variable is chosen yet.
      EXPECT_EQ(combo.ItemIndex(), 0);
      EXPECT_EQ(combo.Text(), c.entries[0]);
      EXPECT_TRUE(Items(f, "ListBox2").empty());
    }));
  }
  // One modal log entry per case, each giving the window's class and caption.
  EXPECT_EQ(Presenter().ModalLog(), (Lines{"TfrmReg 迴歸分析", "TfrmReg 迴歸分析"}));
}

TEST_F(RegWindowTest, TwelveVariablesAreNumberedAndAnyCanBeDependentOrIndependent) {
  // Sixteen rows. V12 = 3 + 2 V10 - V11 and so V11 = 3 + 2 V10 - V12: both fits are exact.
  std::vector<TVar> vars;
  for (int k = 1; k <= 11; ++k) {
    TVar v{"變數" + std::to_string(k), "V" + std::to_string(k), {}};
    for (int i = 0; i < 16; ++i)
      v.values.push_back(std::to_string((i * (2 * k + 1) + k * k) % 13 + (i * i * k) % 5));
    vars.push_back(v);
  }
  TVar v12{"變數12", "V12", {}};
  for (int i = 0; i < 16; ++i)
    v12.values.push_back(
        std::to_string(3 + 2 * std::stoi(vars[9].values[i]) - std::stoi(vars[10].values[i])));
  vars.push_back(v12);
  auto columns = HandOver(vars);

  // The first 21 characters of a coefficient line hold its label and estimate, for example '   b0
  // 3.0000': five characters, ten spaces, then six.
  auto estimates = [](const Lines& memo, size_t first, size_t k) {
    Lines out;
    for (size_t i = first; i < first + k; ++i) out.push_back(memo[i].substr(0, 21));
    return out;
  };
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    const Lines entries = Items(f, "ListBox1");
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0], "01-V1");
    EXPECT_EQ(entries[8], "09-V9");
    EXPECT_EQ(entries[9], "10-V10");
    EXPECT_EQ(entries[11], "12-V12");

    // Four independent variables: K = 5 and five coefficient lines b0 .. b4.
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "12", "add", "1,2,10,11", "calc"}));
    Lines memo = Memo(f);
    // 23 lines: the 19 of K = 3 plus two more for each of b3 and b4.
    ASSERT_EQ(memo.size(), 23u);
    // The fit is exact: V1 and V2 get zero, V10 gets 2 and V11 gets -1, around the constant 3.
    EXPECT_EQ(estimates(memo, 4, 5),
              (Lines{"   b0          3.0000", "   b1           .0000", "   b2           .0000",
                     "   b3          2.0000", "   b4         -1.0000"}));
    EXPECT_EQ(memo[9], kRule);
    EXPECT_EQ(memo[15].substr(memo[15].size() - 5), "  V11");
    EXPECT_EQ(memo[19], "K             =                   5");

    // 'clear' empties the memo but keeps the independent list, so removing 1, 2 and 11 still
    // succeeds and leaves V10 beside the added V12.
    EXPECT_TRUE(
        AnswerDialog(f, {"clear", "dependent", "11", "remove", "1,2,11", "add", "12", "calc"}));
    EXPECT_EQ(Items(f, "ListBox2"), (Lines{"10-V10", "12-V12"}));
    memo = Memo(f);
    ASSERT_EQ(memo.size(), 18u);
    // V11 = 3 + 2 V10 - V12 is exact too, giving 3, 2 and -1.
    EXPECT_EQ(estimates(memo, 3, 3),
              (Lines{"   b0          3.0000", "   b1          2.0000", "   b2         -1.0000"}));
  }));
  EXPECT_EQ(MessageTexts(), Lines{});
}

TEST_F(RegWindowTest, ThreeDigitVariableNumbersStillFindTheirColumns) {
  // Variable 101 = 1 + 2 V100 + 3 V1. Reading only two digits of "100-" or
  // "101-" would take the columns of variable 10.
  std::vector<TVar> vars;
  for (int k = 1; k <= 101; ++k) {
    TVar v{"變數" + std::to_string(k), "V" + std::to_string(k), {}};
    for (int i = 0; i < 110; ++i) {
      // V101 depends only on x1 and x100; every other variable is (i + k) mod 11.
      const int x1 = (i * 7) % 23, x100 = (i * i) % 31;
      v.values.push_back(std::to_string(k == 1     ? x1
                                        : k == 100 ? x100
                                        : k == 101 ? 1 + 2 * x100 + 3 * x1
                                                   : (i + k) % 11));
    }
    vars.push_back(v);
  }
  auto columns = HandOver(vars);
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "101", "add", "100,1", "calc"}));
    EXPECT_EQ(Control<TComboBox>(f, "ComboBox1").Text(), "101-V101");
    // The list keeps entry order, not the order of the words, so V1 is b1 with 3 and V100 is b2
    // with 2.
    EXPECT_EQ(Items(f, "ListBox2"), (Lines{"01-V1", "100-V100"}));
    const Lines memo = Memo(f);
    ASSERT_EQ(memo.size(), 19u);
    EXPECT_EQ(memo[4].substr(0, 21), "   b0          1.0000");
    EXPECT_EQ(memo[5].substr(0, 21), "   b1          3.0000");
    EXPECT_EQ(memo[6].substr(0, 21), "   b2          2.0000");
  }));
  EXPECT_EQ(MessageTexts(), Lines{});
}

TEST_F(RegWindowTest, IndependentListHoldsEachVariableOnce) {
  auto columns = HandOver(Fit());
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    // Adding 2 a second time leaves a single 02-X1.
    EXPECT_TRUE(AnswerDialog(f, {"add", "2", "add", "2,3"}));
    EXPECT_EQ(Items(f, "ListBox2"), (Lines{"02-X1", "03-X2"}));
    // The dependent variable may be listed too.
    EXPECT_TRUE(AnswerDialog(f, {"add", "1"}));
    EXPECT_EQ(Items(f, "ListBox2"), (Lines{"01-Y", "02-X1", "03-X2"}));
    EXPECT_TRUE(AnswerDialog(f, {"remove", "1,3"}));
    EXPECT_EQ(Items(f, "ListBox2"), (Lines{"02-X1"}));

    // A double click adds from the first list and removes from the second.
    auto& available = Control<TListBox>(f, "ListBox1");
    auto& chosen = Control<TListBox>(f, "ListBox2");
    available.ClearSelection();
    // Entry 2 of the first list is 03-X2.
    available.SetSelected(2, true);
    available.DblClick();
    EXPECT_EQ(Items(f, "ListBox2"), (Lines{"02-X1", "03-X2"}));
    // Entry 0 of the second list is now 02-X1.
    chosen.SetSelected(0, true);
    chosen.DblClick();
    EXPECT_EQ(Items(f, "ListBox2"), (Lines{"03-X2"}));
    // The first list keeps every entry, whatever is added to or removed from the second.
    EXPECT_EQ(Items(f, "ListBox1"), (Lines{"01-Y", "02-X1", "03-X2"}));

    // Numbers that are not listed are refused.
    EXPECT_FALSE(AnswerDialog(f, {"add", "4"}));
    EXPECT_FALSE(AnswerDialog(f, {"remove", "1"}));
    // 'dependent' without a number returns false as well.
    EXPECT_FALSE(AnswerDialog(f, {"dependent"}));
  }));
}

TEST_F(RegWindowTest, EnterInTheDependentBoxTakesTheFirstEntryWithThatPrefix) {
  struct Case {
    std::string typed;
    int index;
    std::string text;
  } cases[] = {
      {"03", 2, "03-Gamma"}, {"02-b", 1, "02-Beta"},  // letters in any case
      {"0", 1, "02-Beta"},                            // the search starts after the first entry
      {"01", 0, "01-Alpha"},                          // and wraps back to it
      {"zz", 0, "01-Alpha"},                          // no match: the first entry
  };
  auto columns = HandOver({{"甲", "Alpha", {"1", "2", "3", "4"}},
                           {"乙", "Beta", {"2", "1", "4", "3"}},
                           {"丙", "Gamma", {"5", "3", "2", "2"}}});
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    auto& combo = Control<TComboBox>(f, "ComboBox1");
    for (const auto& c : cases) {
      // Every case starts from entry 2, yet '0' gives entry 1 and '01' gives entry 0, so the
      // current selection does not move where the search begins.
      combo.SetItemIndex(2);
      combo.Text = c.typed;
      combo.KeyPress(VK_RETURN);
      EXPECT_EQ(combo.ItemIndex(), c.index) << c.typed;
      EXPECT_EQ(combo.Text(), c.text) << c.typed;
    }
  }));
}

TEST_F(RegWindowTest, CalculationNeedsADependentAndTwoIndependents) {
  auto columns = HandOver(Fit());
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    // Entry 1 is the dependent by default, but one independent variable is too few.
    EXPECT_TRUE(AnswerDialog(f, {"add", "2", "calc"}));
    // With no dependent chosen, two independents are refused as well; each refusal shows one error
    // message.
    Control<TComboBox>(f, "ComboBox1").SetItemIndex(-1);
    EXPECT_TRUE(AnswerDialog(f, {"add", "3", "calc"}));
    // Only the memo's starting empty line: a refusal writes nothing.
    EXPECT_EQ(Memo(f), Lines{""});
    EXPECT_EQ(f.ModalResult(), mrNone);  // the window stays
  }));
  EXPECT_EQ(MessageTexts(), (Lines{"Number of (Variable or Observational) too small ",
                                   "Number of (Variable or Observational) too small "}));
  for (const auto& m : Presenter().Messages()) EXPECT_EQ(m.Type, TMsgDlgType::mtError);
}

TEST_F(RegWindowTest, EachCalculationAppendsAReportThatCopyAndClearTake) {
  auto columns = HandOver(Fit());
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc", "calc"}));
    const Lines memo = Memo(f);
    // 37 lines: one starting empty line and two identical 18-line reports.
    ASSERT_EQ(memo.size(), 37u);
    EXPECT_EQ(Lines(memo.begin() + 1, memo.begin() + 19), Lines(memo.begin() + 19, memo.end()));

    EXPECT_TRUE(AnswerDialog(f, {"copy"}));
    std::string joined;
    // Copy takes every memo line with a CR LF after each one, the last included.
    for (const auto& l : memo) joined += l + "\r\n";
    EXPECT_EQ(Clipboard()->AsText(), joined);

    EXPECT_TRUE(AnswerDialog(f, {"clear", "copy"}));
    EXPECT_TRUE(Memo(f).empty());
    EXPECT_EQ(Clipboard()->AsText(), "");
    EXPECT_TRUE(AnswerDialog(f, {"exit"}));
    EXPECT_EQ(f.ModalResult(), mrOk);
  }));
}

TEST_F(RegWindowTest, ValueThatIsNoNumberStopsTheCalculationButNotTheWindow) {
  auto vars = Fit();
  // X2's second value is no number, so the first fit, which uses X2, fails.
  vars[2].values[1] = "x";
  vars.push_back({"丙", "X3", {"1", "0", "4", "2", "7"}});
  auto columns = HandOver(vars);
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc"}));
    EXPECT_EQ(Memo(f), Lines{""});
    EXPECT_EQ(f.ModalResult(), mrNone);
    // Swapping X2 for X3 gives a full 19-line report, since the failure left nothing in the memo.
    EXPECT_TRUE(AnswerDialog(f, {"remove", "3", "add", "4", "calc"}));
    EXPECT_EQ(Memo(f).size(), 19u);
  }));
  // A single message, because the successful calculation adds none.
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(Presenter().Messages()[0].Text, "'x' is not a valid floating point value");
  EXPECT_EQ(Presenter().Messages()[0].Type, TMsgDlgType::mtError);
}

TEST_F(RegWindowTest, OfSeveralValuesThatAreNoNumbersTheFirstByVariableIsNamed) {
  // Variable after variable in the order of the list, the dependent one last, each
  // from its first row: not the first bad text in the order of the rows.
  struct Case {
    int var, row;
    const char* text;
  };
  const std::vector<std::vector<Case>> cases = {
      {{1, 3, "late"}, {2, 0, "early"}},  // X1 is listed before X2
      {{0, 0, "first"}, {2, 4, "last"}},  // Y comes after the listed variables
  };
  for (const auto& bad : cases) {
    auto vars = Fit();
    for (const Case& c : bad) vars[c.var].values[c.row] = c.text;
    auto columns = HandOver(vars);
    EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
      EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc"}));
    }));
  }
  // The messages of both windows accumulate, one per case. X1's late row is named over X2's early
  // one, and X2 is named before Y.
  ASSERT_EQ(Presenter().Messages().size(), 2u);
  EXPECT_EQ(Presenter().Messages()[0].Text, "'late' is not a valid floating point value");
  EXPECT_EQ(Presenter().Messages()[1].Text, "'last' is not a valid floating point value");
}

TEST_F(RegWindowTest, DegenerateDesignsGiveAReasonOrAReportOfTheReportsWidth) {
  // Y constant; X3 twice X1; X4 constant.
  auto columns = HandOver({{"應變數", "Y", {"3", "3", "3", "3", "3", "3"}},
                           {"甲", "X1", {"-2", "-1", "0", "1", "2", "5"}},
                           {"乙", "X2", {"2", "-1", "-2", "-1", "2", "1"}},
                           {"丙", "X3", {"-4", "-2", "0", "2", "4", "10"}},
                           {"丁", "X4", {"7", "7", "7", "7", "7", "7"}}});
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    // A constant dependent variable is fitted exactly by the intercept.
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc"}));
    const Lines memo = Memo(f);
    ASSERT_EQ(memo.size(), 19u);
    EXPECT_EQ(memo[4], "   b0          3.0000          .0000             INF");
    // An infinite t has p 0, an undefined one no p.
    EXPECT_EQ(memo[9], "   b0          0.0000  (Constant)");
    EXPECT_EQ(memo[10], "   b1             NAN  X1");
    EXPECT_EQ(memo[5], "   b1           .0000          .0000             NAN");
    for (const auto& line : memo) EXPECT_LE(DisplayColumns(line), 52) << line;
    // Dependent columns are named and nothing is estimated.
    EXPECT_TRUE(AnswerDialog(f, {"add", "4,5", "calc"}));
    EXPECT_EQ(Memo(f).size(), 19u);
  }));
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(
      MessageTexts()[0],
      "These independent variables depend on the others, nothing can be estimated: 04-X3, 05-X4");
  EXPECT_EQ(Presenter().Messages()[0].Type, TMsgDlgType::mtError);
}

TEST_F(RegWindowTest, FiguresTooWideForTheirColumnTakeTheExponentForm) {
  auto vars = Fit();
  // Appending e30 multiplies every Y by 10^30. The estimates and standard errors scale with it; t
  // does not.
  for (auto& v : vars[0].values) v += "e30";  // the same fit, scaled by 10^30
  auto columns = HandOver(vars);
  Lines memo;
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc"}));
    memo = Memo(f);
  }));
  ASSERT_EQ(memo.size(), 19u);
  // b0 = 10 × 10^30 and its error .2646 × 10^30 are written as 1.0000E+31 and 2.6458E+29, while t
  // stays 37.7964.
  EXPECT_EQ(memo[4], "   b0      1.0000E+31     2.6458E+29         37.7964");
  for (const auto& line : memo) EXPECT_LE(DisplayColumns(line), 52) << line;
}

TEST_F(RegWindowTest, SmallEstimatesNextToALargeTTakeTheExponentForm) {
  auto vars = Fit();
  // Appending five zeros multiplies X2 by 10^5, so b2 becomes .5/10^5 and its error .1581/10^5; t
  // is unchanged.
  for (auto& v : vars[2].values) v += "00000";  // X2 times 10^5: its estimate 5e-6
  auto columns = HandOver(vars);
  Lines memo;
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "2,3", "calc"}));
    memo = Memo(f);
  }));
  ASSERT_EQ(memo.size(), 19u);
  EXPECT_EQ(memo[5], "   b1          1.0000          .1871          5.3452");
  // With four fixed decimals, 5e-6 would read .0000.
  EXPECT_EQ(memo[6], "   b2      5.0000E-06     1.5811E-06          3.1623");
}

TEST_F(RegWindowTest, AsManyObservationsAsCoefficientsSaysWhyTheFiguresAreMissing) {
  struct Case {
    std::string lang, message;
  } cases[] = {
      {"E",
       "As many observations (N = 4) as coefficients (K = 4, the constant included): no degrees "
       "of freedom are left. The estimates pass through every observation; the standard errors, "
       "t and p values, the S.E. of regression, R2bar and F cannot be computed (shown as NAN). "
       "Add observations or drop independent variables."},
      {"C",
       "觀察值個數 (N = 4) 等於係數個數 (K = 4, 含常數項), 沒有剩餘的自由度: "
       "估計值恰好通過每個觀察值, 標準差、t 值、p 值、迴歸標準誤、判定係數(修正)與 F 值無法計算 "
       "(顯示為 NAN)。請增加觀察值或減少自變數。"},
  };
  for (const auto& c : cases) {
    Presenter().ClearMessages();
    // Four observations of three variables; the dependent variable is also
    // taken as an independent one (which the window does not prevent):
    // four coefficients for four observations.
    auto columns = HandOver({{"應變數", "Y", {"3", "1", "4", "1"}},
                             {"甲", "X1", {"1", "2", "3", "5"}},
                             {"乙", "X2", {"2", "7", "1", "8"}}});
    Lines memo;
    EXPECT_TRUE(ShowReg(c.lang, columns, [&](TCustomForm& f) {
      // The constant, Y, X1 and X2 give K = 4 for N = 4.
      EXPECT_TRUE(AnswerDialog(f, {"dependent", "1", "add", "1,2,3", "calc"}));
      memo = Memo(f);
    }));
    ASSERT_EQ(MessageTexts(), Lines{c.message});
    EXPECT_EQ(Presenter().Messages()[0].Type, TMsgDlgType::mtWarning);
    // The report still gives the estimates of the exact fit.
    ASSERT_EQ(memo.size(), 21u);
    EXPECT_NE(memo[4].find("NAN"), std::string::npos) << memo[4];
  }
}

TEST_F(RegWindowTest, OpeningNeedsMoreCompleteRowsThanVariables) {
  struct Case {
    std::string lang;
    std::string message;
  } cases[] = {{"E", "Number of (Variable or Observational) too small "},
               {"C", "變數或觀察值個數太少"}};
  for (const auto& c : cases) {
    Presenter().ClearMessages();
    // Three variables with three complete rows; the fourth row has a blank.
    auto columns = HandOver({{"甲", "A", {"1", "2", "3", "4"}},
                             {"乙", "B", {"3", "1", "2", " "}},
                             {"丙", "C", {"2", "2", "5", "1"}}});
    // The window is refused before it opens, so the queued body never runs.
    EXPECT_FALSE(ShowReg(c.lang, columns, [](TCustomForm&) {}));
    EXPECT_EQ(MessageTexts(), Lines{c.message});
  }
}

TEST_F(RegWindowTest, TwentyFiveVariablesOfFifteenHundredRowsAreAllUsed) {
  // Variable 25 = 1 + 2 V1 + 3 V24 lies beyond the 19 rows and 1000 values the
  // data matrix starts with.
  std::vector<TVar> vars;
  for (int k = 1; k <= 25; ++k) {
    TVar v{"變數" + std::to_string(k), "V" + std::to_string(k), {}};
    for (int i = 0; i < 1500; ++i) {
      // V1 runs from 0 to 1499 and V24 is i² mod 97; the other variables are i mod (k + 2).
      const int x1 = i, x24 = (i * i) % 97;
      v.values.push_back(std::to_string(k == 1    ? x1
                                        : k == 24 ? x24
                                        : k == 25 ? 1 + 2 * x1 + 3 * x24
                                                  : i % (k + 2)));
    }
    vars.push_back(v);
  }
  auto columns = HandOver(vars);
  EXPECT_TRUE(ShowReg("E", columns, [&](TCustomForm& f) {
    EXPECT_TRUE(AnswerDialog(f, {"dependent", "25", "add", "1,24", "calc"}));
    const Lines memo = Memo(f);
    ASSERT_EQ(memo.size(), 19u);
    EXPECT_EQ(memo[4].substr(0, 21), "   b0          1.0000");
    EXPECT_EQ(memo[5].substr(0, 21), "   b1          2.0000");
    EXPECT_EQ(memo[6].substr(0, 21), "   b2          3.0000");
    // N = 1500 shows that every row was read, beyond the sizes the matrix starts with.
    EXPECT_EQ(memo[14], "N             =                1500");
  }));
  EXPECT_TRUE(Presenter().Messages().empty());
}

}  // namespace
}  // namespace kestrin::testing
