// The module's statistics hand-off: which master columns go to the statistics
// windows, the refusals and their explanations, and that every master row
// takes part whatever the view shows.
#include <gtest/gtest.h>

#include "StatSupport.h"
#include "framework/StatusLine.h"
#include "modules/corp/CorpView.h"
#include "services/coreutil/CoreUtil.h"
#include "tests/framework/Fixture.h"

namespace kestrin::testing {
namespace {

using Lines = std::vector<std::string>;

// Name, Close, Industry, Region: only Close is numeric. One Close is missing.
std::vector<Lines> Master() {
  return {
      {"", "", "", "FTC;", "FTN;", "FTC;", "FTC;"},
      {"", "代號", "", "名稱", "收盤價", "產業", "地區"},
      {"", "", "Code", "Name", "Close", "Industry", "Region"},
      {"", "600000", "600000", "浦發", "10.5", "銀行", "上海"},
      {"", "600004", "600004", "白雲機場", "9", "機場", "廣州"},
      {"", "600009", "600009", "上海機場", "100.25", "機場", "上海"},
      {"", "600010", "600010", "包鋼", "", "鋼鐵", "內蒙"},
      {"", "600011", "600011", "華能", "7", "電力", "北京"},
      {"", "600015", "600015", "華夏銀行", "6.5", "銀行", "北京"},
  };
}

class HandOffTest : public EnvFixture {
 protected:
  void SetUp() override {
    EnvFixture::SetUp();
    WriteStandard();
  }
  // A listed-company form (or a form derived from it) showing the master table.
  template <class Form = TfrmSgp>
  Form* Shown(const std::vector<Lines>& rows = Master()) {
    auto* f = new Form(Application());
    f->Query.LangCode = "E";
    f->Query.FmtDateHeaders = false;
    f->CreateMGrid();
    const std::string options(f->MGrid->Cell(0, 0));
    f->MGrid->SetRowCount(static_cast<int>(rows.size()));
    f->MGrid->SetColCount(static_cast<int>(rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r) f->MGrid->SetRowCells(static_cast<int>(r), rows[r]);
    f->MGrid->SetCell(0, 0, options);
    f->RefreshTable(true);
    return f;
  }
  // Columns of the hidden data sheet of the next statistics window (what it
  // was handed), read while it is shown; plus its result grid.
  struct Seen {
    bool shown = false;
    std::vector<Lines> sheet;  // by column
    std::vector<Lines> result;
  };
  void Watch(Seen& seen) {
    Presenter().QueueModal([&seen](TCustomForm& f) {
      seen.shown = true;
      auto& sheet = Control<TNewGrid>(f, "mGrid");
      for (int c = 0; c < sheet.ColCount(); ++c) seen.sheet.push_back(sheet.Col(c));
      if (auto* g = dynamic_cast<TNewGrid*>(f.FindComponent("NewGrid1"))) seen.result = Cells(*g);
      return static_cast<int>(mrOk);
    });
  }
};

TEST_F(HandOffTest, NumericColumnOfTheSelectionFollowsTheLeadingColumns) {
  auto* f = Shown();
  f->FdGRID->SetSelection({1, 1, 3, 2});  // Name, Close, Industry
  Seen seen;
  Watch(seen);
  f->MenuItem("Mi_Sts")->Click();
  ASSERT_TRUE(seen.shown);
  ASSERT_EQ(seen.sheet.size(), 4u);
  for (int c : {0, 1, 2}) EXPECT_EQ(seen.sheet[c], f->MGrid->Col(c)) << c;
  EXPECT_EQ(seen.sheet[3], f->MGrid->Col(4));
  EXPECT_EQ(seen.result[0][1], "Close");
  EXPECT_EQ(seen.result[1][1], "5");
  EXPECT_EQ(Presenter().ModalLog(), Lines{"TfrmStac 簡易統計"});
  EXPECT_TRUE(Presenter().Messages().empty());
}

TEST_F(HandOffTest, EverySelectedColumnGoesWhenTheTableIsNumericThroughout) {
  auto* f = Shown();
  f->EditOptions([](TDisplayOptions& o) { o.CellType = "N"; });
  f->FdGRID->SetSelection({1, 1, 3, 2});
  Seen seen;
  Watch(seen);
  f->MenuItem("Mi_Reg")->Click();
  ASSERT_TRUE(seen.shown);
  ASSERT_EQ(seen.sheet.size(), 6u);
  EXPECT_EQ(seen.sheet[3][2], "Name");
  EXPECT_EQ(seen.sheet[4][2], "Close");
  EXPECT_EQ(seen.sheet[5][2], "Industry");
  EXPECT_EQ(Presenter().ModalLog(), Lines{"TfrmReg 迴歸分析"});
}

TEST_F(HandOffTest, RefusalsShowTheWarningWithItsExplanation) {
  struct Case {
    int left, right, layout;
    std::string dim, lang;
    std::string message;  // empty: the window opens
  } cases[] = {
      {1, 1, 0, "3", "E", "Can not Scan Data !?Select Column Muse >=2 And <=20"},
      {1, 1, 0, "3", "C", "無法統計分析!?選取的行數需 >=2 And <=20 "},
      {3, 4, 0, "3", "E", "Can not Scan Data !?X Axis Should be Value!"},
      {3, 4, 0, "3", "C", "無法統計分析!?X 軸需為數值型態!"},
      {2, 3, 1, "3", "E", "Can not Scan Data !?X Axis Should be Value!"},
      {2, 2, 1, "3", "E", "Can not Scan Data !?Select Column Muse >=2 And <=20"},
      {2, 3, 11, "4", "E", "Can not Scan Data !?X Axis Should be Value!"},
      {2, 3, 31, "5", "E", "Can not Scan Data !?X Axis Should be Value!"},
      {2, 3, 11, "3", "E", ""},
      {2, 3, 21, "4", "E", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right) + " layout " +
                 std::to_string(c.layout) + " dim " + c.dim + " " + c.lang);
    auto* f = Shown();
    Presenter().ClearMessages();
    Presenter().ClearModalLog();
    f->Query.LangCode = c.lang;
    f->Query.LayoutCode = c.layout;
    f->Query.DimCode = c.dim;
    f->FdGRID->SetSelection({c.left, 1, c.right, 2});
    Seen seen;
    Watch(seen);
    f->MenuStacisClick(1);
    Presenter().ClearQueue();
    EXPECT_EQ(seen.shown, c.message.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(Presenter().Messages().empty());
    } else {
      ASSERT_EQ(Presenter().Messages().size(), 1u);
      EXPECT_EQ(Presenter().Messages()[0].Text, c.message);
      EXPECT_EQ(Presenter().Messages()[0].Type, TMsgDlgType::mtWarning);
      EXPECT_EQ(Presenter().Messages()[0].Buttons, mbOK);
    }
    delete f;
  }
}

TEST_F(HandOffTest, NothingHappensWithoutATableOnScreen) {
  auto* blank = new TfrmSgp(Application());
  blank->MenuItem("Mi_Cof")->Click();
  auto* f = Shown();
  f->FdGRID->SetSelection({1, 1, 3, 2});
  f->FdGRID->Visible = false;
  f->MenuItem("Mi_Reg")->Click();
  EXPECT_TRUE(Presenter().Messages().empty());
  EXPECT_TRUE(Presenter().ModalLog().empty());
}

TEST_F(HandOffTest, RowsLeftOutOfTheViewStillTakePartInMasterOrder) {
  auto* f = Shown();
  f->FdGRID->SetSelection({2, 1, 2, 1});
  f->MenuSortClick("DES");
  f->FdGRID->SetSelection({1, 1, 4, 2});  // the two highest closes
  f->DelColRowClick(0);
  ASSERT_EQ(f->FdGRID->RowCount(), 5);
  f->FdGRID->SetSelection({1, 1, 2, 1});
  Seen seen;
  Watch(seen);
  f->MenuItem("Mi_Sts")->Click();
  ASSERT_TRUE(seen.shown);
  ASSERT_EQ(seen.sheet.size(), 4u);
  EXPECT_EQ(seen.sheet[3], f->MGrid->Col(4));
  EXPECT_EQ(Lines(seen.sheet[3].begin() + 3, seen.sheet[3].end()),
            (Lines{"10.5", "9", "100.25", "", "7", "6.5"}));
  EXPECT_EQ(seen.sheet[0], f->MGrid->Col(0));  // row scripts with their deletion marks
  EXPECT_EQ(seen.result[1][1], "5");
  EXPECT_EQ(seen.result[4][1], "100.25");  // the largest close, deleted from view
}

TEST_F(HandOffTest, BlankPlaceholderColumnIsNeverHandedOver) {
  // Every column deleted from view: the placeholder left has no master column,
  // also when the table counts as numeric throughout.
  auto* f = Shown();
  f->FdGRID->SetSelection({1, 1, 4, 1});
  f->DelColRowClick(1);
  ASSERT_TRUE(f->Table.ColMap().empty());
  ASSERT_TRUE(f->ResultShown());
  f->EditOptions([](TDisplayOptions& o) { o.CellType = "N"; });
  f->FdGRID->SetSelection({0, 1, 1, 2});
  f->MenuItem("Mi_Sts")->Click();
  EXPECT_TRUE(Presenter().ModalLog().empty());
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(Presenter().Messages()[0].Text, "Can not Scan Data !?X Axis Should be Value!");
}

// The status line's figures for a selected block are the statistics window's
// for the same cells: titles, blanks and texts are left out alike.
TEST_F(HandOffTest, StatusFiguresEqualTheStatisticsWindowsForTheSameCells) {
  auto* f = Shown();
  f->FdGRID->SetSelection({1, 1, 3, f->FdGRID->RowCount() - 1});  // Name, Close, Industry
  const TSelectionFigures fig = SelectionFigures(*f->FdGRID, f->FdGRID->Selection());
  Seen seen;
  Watch(seen);
  f->MenuItem("Mi_Sts")->Click();
  ASSERT_TRUE(seen.shown);
  ASSERT_GE(seen.result.size(), 8u);
  // Result rows: 1 count, 2 sum, 3 minimum, 4 maximum, 7 mean.
  EXPECT_EQ(std::to_string(fig.Count), seen.result[1][1]);
  EXPECT_EQ(StatusNumber(fig.Sum), seen.result[2][1]);
  EXPECT_EQ(StatusNumber(fig.Minimum), seen.result[3][1]);
  EXPECT_EQ(StatusNumber(fig.Maximum), seen.result[4][1]);
  EXPECT_EQ(StatusNumber(fig.Mean()), seen.result[7][1]);
  EXPECT_EQ(seen.result[7][1], "26.65");
}

TEST_F(HandOffTest, StatusLineShowsSizeSelectionFiguresFetchTimeAndAddedFields) {
  auto* f = Shown();
  f->LabTime->Caption = "0.09 s";
  f->FdGRID->SetSelection({2, 1, 2, 3});  // three closes
  EXPECT_EQ(StatusLineOf(*f, "E").Fields,
            Lines({"6 rows × 4 columns", "Count 3", "Sum 119.75", "Average 39.9167", "Min 9",
                   "Max 100.25", "Fetched in 0.09 s"}));
  EXPECT_EQ(StatusLineOf(*f, "C").Fields[0], "6 列 × 4 欄");
  // Texts only: no figures; a field added later follows the fetch time.
  f->FdGRID->SetSelection({1, 1, 1, 3});
  const int id = AddStatusField([](const TComponent&, const std::string&) { return "busy"; });
  EXPECT_EQ(StatusLineOf(*f, "E").Text(), "6 rows × 4 columns    Fetched in 0.09 s    busy");
  RemoveStatusField(id);
  // No table shown: only the fetch time.
  f->FdGRID->Visible = false;
  EXPECT_EQ(StatusLineOf(*f, "E").Fields, Lines({"Fetched in 0.09 s"}));
}

// Only cells of numeric type count, whatever their text looks like: dates
// shown as digits (date format 02) are no numbers; the figures carry the
// thousands separators the grid paints, and lose them with the grid.
TEST_F(HandOffTest, StatusFiguresCountNumericCellsOnlyWithTheTablesSeparators) {
  auto rows = Master();
  rows[0][3] = "FTD;";  // the names' column holds founding dates
  const char* founded[] = {"19921019", "20031228", "19980218", "20011109", "19940616"};
  for (size_t r = 3; r < rows.size() - 1; ++r) rows[r][3] = founded[r - 3];
  rows[3][4] = "1234567.5";
  auto* f = Shown(rows);
  f->MGrid->SetCell(0, 0, EnCodeScript(f->OptionScript(), "DT", "DT02;"));
  f->RefreshTable(true);
  ASSERT_EQ(f->FdGRID->Cell(1, 1), "19921019");  // shown as digits
  f->FdGRID->SetSelection({1, 1, 2, 3});         // dates and closes
  EXPECT_EQ(StatusLineOf(*f, "E").Fields,
            Lines({"6 rows × 4 columns", "Count 3", "Sum 1,234,676.75", "Average 411,558.9167",
                   "Min 9", "Max 1,234,567.5"}));
  f->FdGRID->SetSelection({1, 1, 1, 3});  // dates alone: no figures
  EXPECT_EQ(StatusLineOf(*f, "E").Fields, Lines({"6 rows × 4 columns"}));
  f->MenuItem("M_Comma")->Click();  // separators off
  f->FdGRID->SetSelection({2, 1, 2, 1});
  EXPECT_EQ(StatusLineOf(*f, "E").Fields[2], "Sum 1234567.5");
}

// What only the module knows joins the line: the fetch's progress, and the
// reason of a blank cell when that one cell is chosen (not for a block).
TEST_F(HandOffTest, StatusLineAddsTheFetchProgressAndTheChosenBlankCellsReason) {
  struct Form : TfrmSgp {
    using TfrmSgp::TfrmSgp;
    std::string ProgressText() const override { return "partial: 7 of 20 codes"; }
    std::string BlankReason(int col, int row) const override {
      return Cell(col, row).empty()
                 ? "suspended (" + std::to_string(col) + "," + std::to_string(row) + ")"
                 : "";
    }
    std::string Cell(int col, int row) const { return std::string(FdGRID->Cell(col, row)); }
  };
  auto* f = Shown<Form>();
  f->LabTime->Caption = "0.09 s";
  // The missing close of 600010 is the view's cell (2, 4).
  ASSERT_EQ(f->Cell(2, 4), "");
  f->FdGRID->SetSelection({2, 4, 2, 4});
  EXPECT_EQ(StatusLineOf(*f, "E").Fields, Lines({"6 rows × 4 columns", "Fetched in 0.09 s",
                                                 "partial: 7 of 20 codes", "suspended (2,4)"}));
  f->FdGRID->SetSelection({2, 3, 2, 4});
  EXPECT_EQ(StatusLineOf(*f, "E").Fields.back(), "partial: 7 of 20 codes");
}

}  // namespace
}  // namespace kestrin::testing
