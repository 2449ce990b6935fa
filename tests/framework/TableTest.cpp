// The result table on a master grid filled by the test: assembly (maps, dates,
// drops), rendering (types, colours, numbers, NA text, sort marks, wrapping,
// widths), selection and copy, search, formats, reshaping and sorting.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "framework/ModuleForm.h"
#include "modules/corp/CorpView.h"
#include "modules/fund/FundView.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"

namespace kestrin::testing {
namespace {

// A master grid from rows of cells: row 0 holds the option script at (0,0)
// and column scripts; rows 1 and 2 the titles; column 0 the row scripts.
void FillMaster(TModuleForm& f, const std::vector<std::vector<std::string>>& rows) {
  f.CreateMGrid();
  std::string opt(f.MGrid->Cell(0, 0));
  f.MGrid->SetRowCount(static_cast<int>(rows.size()));
  f.MGrid->SetColCount(static_cast<int>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); ++r) f.MGrid->SetRowCells(static_cast<int>(r), rows[r]);
  if (f.MGrid->Cell(0, 0).empty()) f.MGrid->SetCell(0, 0, opt);
}

// A 3-row, 3-column table: a numeric column, a text column, a linked column.
std::vector<std::vector<std::string>> Sample() {
  return {
      {"", "", "", "FTN;", "FTC;", "FTN;COR;"},
      {"", "代號", "", "收盤價", "名稱", "成交量"},
      {"", "", "Code", "Close", "Name", "Volume"},
      {"", "600000", "600000", "10.5", "浦發", "1234567"},
      {"", "600004", "600004", "9", "白雲機場", ""},
      {"", "600009", "600009", "100.25", "上海機場", "42"},
  };
}

class TableTest : public EnvFixture {
 protected:
  void SetUp() override {
    EnvFixture::SetUp();
    WriteStandard();
  }
  template <class Form = TfrmSgp>
  Form* Shown(const std::vector<std::vector<std::string>>& rows = Sample(),
              bool dateTitles = false) {
    auto* f = new Form(Application());
    f->Query.FmtDateHeaders = dateTitles;
    f->FdGRID->Width = 600;
    FillMaster(*f, rows);
    f->RefreshTable(true);
    return f;
  }
  std::string Shown(TModuleForm& f, int c, int r) {
    TCanvas cv;
    f.FdGRID->PaintCellAt(cv, c, r, f.FdGRID->CellRectUnscrolled(c, r));
    std::string t;
    for (const auto& op : cv.Ops())
      if (op.kind == TCanvas::Op::Text) t += op.text;
    return t;
  }
  struct Colours {
    TColor font, brush;
  };
  Colours Paint(TModuleForm& f, int c, int r) {
    TCanvas cv;
    f.FdGRID->PaintCellAt(cv, c, r, f.FdGRID->CellRectUnscrolled(c, r));
    return {cv.Font.Color(), cv.Brush.Color};
  }
};

// The form's automatic layout choice (Check_ChangItem) for C codes, I items
// and D dates: the smallest count goes to the page selector, the longer of
// the other two down the rows; ties as the rule's order decides them.
using LayoutChoice = TableTest;
TEST_F(LayoutChoice, SmallestDimensionGoesToThePage) {
  struct Case {
    size_t codes, items, dates;
    int layout;
  } cases[] = {{5, 3, 12, 10}, {2, 2, 2, 20}, {1, 4, 4, 0},  {3, 5, 2, 21},
               {2, 9, 4, 1},   {9, 2, 4, 11}, {4, 2, 2, 20}, {2, 4, 2, 21},
               {3, 3, 5, 0},   {3, 2, 3, 10}, {3, 5, 3, 21}, {5, 2, 5, 10}};
  auto* f = new TfrmSgp(Application());
  for (const auto& c : cases) {
    f->Query.CodeList.resize(c.codes);
    f->Query.ItemList.resize(c.items);
    f->Query.DateList.resize(c.dates);
    f->Query.LayoutCode = -1;
    f->Check_ChangItem();
    EXPECT_EQ(f->Query.LayoutCode, c.layout)
        << c.codes << " codes, " << c.items << " items, " << c.dates << " dates";
  }
}

TEST_F(TableTest, AutomaticLayoutChoiceOnTheForm) {
  auto* f = new TfrmSgp(Application());
  f->Query.CodeList.resize(5);
  f->Query.ItemList.resize(3);
  f->Query.DateList.resize(12);
  f->Check_ChangItem();
  EXPECT_EQ(f->Query.LayoutCode, 10);
  f->Query.CodeList.resize(1);
  f->Query.ItemList.resize(4);
  f->Query.DateList.resize(4);
  f->Check_ChangItem();
  EXPECT_EQ(f->Query.LayoutCode, 0);
}

TEST_F(TableTest, OptionScriptHasTheDefaultsInOrder) {
  auto* f = new TfrmSgp(Application());
  f->Query.SortKey = "N0";
  f->CreateMGrid();
  EXPECT_EQ(f->OptionScript(), "NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;");
  EXPECT_EQ(f->MGrid->ColCount(), 4);
  EXPECT_FALSE(f->MGrid->Visible());
}

TEST_F(TableTest, MasterOfTenColumnsAndSevenRowsGivesEightBySixView) {
  std::vector<std::vector<std::string>> rows(7, std::vector<std::string>(10, "x"));
  rows[0][0] = "";
  auto* f = new TfrmSgp(Application());
  FillMaster(*f, rows);
  f->PutBBSGRID();
  EXPECT_EQ(f->FdGRID->ColCount(), 8);
  EXPECT_EQ(f->FdGRID->RowCount(), 5);
  EXPECT_EQ(f->Table.ColMap(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(f->Table.RowMap(), (std::vector<int>{3, 4, 5, 6}));
}

TEST_F(TableTest, TitlesFollowTheLanguage) {
  auto* f = Shown();
  EXPECT_EQ(f->FdGRID->Cell(0, 0), "代號");
  EXPECT_EQ(f->FdGRID->Cell(1, 0), "收盤價");
  f->Query.LangCode = "E";
  f->RefreshTable(true);
  EXPECT_EQ(f->FdGRID->Cell(0, 0), "Code");
  EXPECT_EQ(f->FdGRID->Cell(2, 0), "Name");
  EXPECT_TRUE(f->FdGRID->Visible());
}

TEST_F(TableTest, BlankRowsAndColumnsAreDroppedButOneAlwaysStays) {
  auto rows = Sample();
  rows[4][3] = rows[4][4] = rows[4][5] = " ";
  auto* f = Shown(rows);
  EXPECT_EQ(f->FdGRID->RowCount(), 3);
  EXPECT_EQ(f->Table.RowMap(), (std::vector<int>{3, 5}));
  // A table whose only data row is blank keeps it.
  auto* g =
      Shown({{"", "", "", "FTN;"}, {"", "c", "", "t"}, {"", "", "c", "t"}, {"", "r", "r", ""}});
  EXPECT_EQ(g->FdGRID->RowCount(), 2);
  EXPECT_EQ(g->FdGRID->ColCount(), 2);
}

TEST_F(TableTest, DatesInRowTitlesAndDataAreFormatted) {
  std::vector<std::vector<std::string>> rows = {
      {"", "", "", "FTN;", "FTD;"},
      {"", "日期", "", "收盤", "除權日"},
      {"", "", "Date", "Close", "Ex-date"},
      {"", "20240102", "20240102", "1", "20240315"},
  };
  auto* f = Shown(rows, true);
  EXPECT_EQ(f->FdGRID->Cell(0, 1), GetDateFormat("20240102", "00"));
  EXPECT_EQ(f->FdGRID->Cell(2, 1), GetDateFormat("20240315", "00"));
  EXPECT_NE(f->FdGRID->Cell(0, 1), "20240102");
  EXPECT_EQ(f->FdGRID->Cell(1, 1), "1");
}

TEST(GridBatchDelete, RowsAndColumnsGoInOnePassAndOneAlwaysStays) {
  TStringGrid g(nullptr);
  g.SetColCount(5);
  g.AssignRows({{"a0", "a1", "a2", "a3", "a4"}, {"b0", "b1"}, {"c0", "c1", "c2", "c3", "c4"}});
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Cell(4, 1), "");  // short rows are padded
  for (int c = 0; c < 5; ++c) g.SetColWidth(c, 10 + c);
  g.DeleteColumns({1, 3, 3, 9, -1});  // duplicates and indices outside are ignored
  ASSERT_EQ(g.ColCount(), 3);
  const auto first = g.RowTexts(0);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.end()),
            (std::vector<std::string>{"a0", "a2", "a4"}));
  EXPECT_EQ(g.ColWidths(1), 12);
  EXPECT_EQ(g.ColWidths(2), 14);
  g.DeleteRows({0, 2});
  ASSERT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.Cell(0, 0), "b0");
  g.DeleteColumns({0, 1, 2});  // never the last one
  EXPECT_EQ(g.ColCount(), 1);
  EXPECT_EQ(g.Cell(0, 0), "");
  g.DeleteRows({0});
  EXPECT_EQ(g.RowCount(), 1);
}

TEST_F(TableTest, DroppedBlankColumnsKeepDateTitlesAndDateCellsWithTheirColumns) {
  // Dates across (layout 1): the Saturday and Sunday columns are blank and go;
  // the titles and the "D" cells after them must still come from their own
  // master columns. Then the same with a "DEL1" column and the undo.
  std::vector<std::vector<std::string>> rows = {
      {"", "", "", "FTN;", "FTN;", "FTN;", "FTD;"},
      {"", "公司", "", "20261204", "20261205", "20261206", "20261207"},
      {"", "", "Company", "20261204", "20261205", "20261206", "20261207"},
      {"", "浦發", "SPDB", "10.5", "", " ", "20261208"},
      {"", "白雲", "Baiyun", "9", "", "", "20261209"},
  };
  auto* f = new TfrmSgp(Application());
  f->Query.FmtDateHeaders = true;
  f->Query.LayoutCode = 1;
  FillMaster(*f, rows);
  f->RefreshTable(true);
  TNewGrid& v = *f->FdGRID;
  ASSERT_EQ(v.ColCount(), 3);
  EXPECT_EQ(f->Table.ColMap(), (std::vector<int>{3, 6}));
  EXPECT_EQ(v.Cell(1, 0), GetDateFormat("20261204", "00"));
  EXPECT_EQ(v.Cell(2, 0), GetDateFormat("20261207", "00"));
  EXPECT_EQ(v.Cell(2, 1), GetDateFormat("20261208", "00"));
  EXPECT_EQ(v.Cell(2, 2), GetDateFormat("20261209", "00"));
  EXPECT_EQ(v.Cell(1, 2), "9");
  // Keeping blank columns shows all four again, each under its own date.
  f->MGrid->SetCell(0, 0, EnCodeScript(f->MGrid->Cell(0, 0), "SC", "SC0;"));
  f->RefreshTable(true);
  ASSERT_EQ(f->FdGRID->ColCount(), 5);
  EXPECT_EQ(f->FdGRID->Cell(2, 0), GetDateFormat("20261205", "00"));
  EXPECT_EQ(f->FdGRID->Cell(4, 1), GetDateFormat("20261208", "00"));
}

TEST_F(TableTest, CellTypesComeFromTheRightScript) {
  auto* f = Shown();
  EXPECT_EQ(f->CheckCellType(0, 1), "C");
  EXPECT_EQ(f->CheckCellType(1, 0), "C");
  EXPECT_EQ(f->CheckCellType(1, 1), "N");  // layout 0: the column's script
  EXPECT_EQ(f->CheckCellType(2, 1), "C");
  TTableShape shape = f->Table.Shape();
  shape.LayoutCode = 1;  // the row's script, which has no "FT"
  f->Table.SetShape(shape);
  EXPECT_EQ(f->CheckCellType(1, 1), "");
  f->EditOptions([](TDisplayOptions& o) { o.CellType = "N"; });
  EXPECT_EQ(f->CheckCellType(2, 2), "N");
}

TEST_F(TableTest, NumbersAreFormattedAndRightAlignedOnlyWhilePainted) {
  auto* f = Shown();
  EXPECT_EQ(Shown(*f, 3, 1), "1,234,567");
  EXPECT_EQ(f->FdGRID->Cell(3, 1), "1234567");
  f->M_SUFClick(f->MenuItem("M_DEC2"));
  EXPECT_EQ(Shown(*f, 1, 1), "10.50");
  EXPECT_EQ(f->DEC, 2);
  f->M_SUFClick(f->MenuItem("M_SUF"));
  EXPECT_EQ(Shown(*f, 1, 3), "100.25");
  EXPECT_EQ(Shown(*f, 2, 1), "浦發");
  TFormatOptions fmt;
  f->FdGRIDGetCellFormat(nullptr, 1, 1, 0, fmt);
  EXPECT_EQ(fmt.HorAlign, 1);
  f->FdGRIDGetCellFormat(nullptr, 2, 1, 0, fmt);
  EXPECT_EQ(fmt.HorAlign, 0);
}

TEST_F(TableTest, EmptyCellsShowTheNaTextExceptUnderTheBlankFormat) {
  auto* f = Shown();
  EXPECT_EQ(Shown(*f, 3, 2), "");
  f->NA = "1 ";
  f->EditOptions([](TDisplayOptions& o) { o.NaCode = "1 "; });
  EXPECT_EQ(Shown(*f, 3, 2), GetNaSing("1 "));
  EXPECT_FALSE(GetNaSing("1 ").empty());
  EXPECT_EQ(Shown(*f, 0, 0), "代號");  // titles never show NA text
}

TEST_F(TableTest, LinkedCellsAreAquaOrGreenButNotTheirTitle) {
  auto* f = Shown();
  f->FdGRID->FocusCell(1, 1);
  Colours plain = Paint(*f, 3, 2);
  EXPECT_EQ(plain.font, clBlack);
  EXPECT_EQ(plain.brush, RGB(0, 255, 255));
  f->FdGRID->FocusCell(3, 2);
  Colours lit = Paint(*f, 3, 2);
  EXPECT_EQ(lit.font, clWhite);
  EXPECT_EQ(lit.brush, RGB(0, 128, 0));
  EXPECT_NE(Paint(*f, 3, 0).brush, RGB(0, 255, 255));
  EXPECT_NE(Paint(*f, 2, 2).brush, RGB(0, 255, 255));
}

TEST_F(TableTest, FundModuleLinksByItsOwnMark) {
  auto rows = Sample();
  rows[0][4] = "FTC;FTT;";
  auto* f = Shown<TfrmsFu>(rows);
  f->FdGRID->FocusCell(1, 1);
  EXPECT_EQ(Paint(*f, 2, 2).brush, RGB(0, 255, 255));
  EXPECT_NE(Paint(*f, 3, 2).brush, RGB(0, 255, 255));  // "COR" means nothing here
}

TEST_F(TableTest, SortMarksTheTitleAndSortsNumbersNumerically) {
  auto* f = Shown();
  f->FdGRID->SetSelection({1, 1, 1, 3});
  f->MenuSortClick("ASC");
  EXPECT_EQ(f->Query.SortKey, "A3");
  EXPECT_EQ(f->FdGRID->Cell(1, 1), "9");
  EXPECT_EQ(f->FdGRID->Cell(1, 3), "100.25");
  EXPECT_EQ(f->Table.RowMap(), (std::vector<int>{4, 3, 5}));
  EXPECT_EQ(Shown(*f, 1, 0), "↑收盤價");
  EXPECT_EQ(Shown(*f, 2, 0), "名稱");
  f->FdGRID->SetSelection({1, 1, 1, 1});
  f->MenuSortClick("DES");
  EXPECT_EQ(Shown(*f, 1, 0), "↓收盤價");
  EXPECT_EQ(f->FdGRID->Cell(1, 1), "100.25");
  f->MenuSortClick("NO");
  EXPECT_EQ(f->FdGRID->Cell(1, 1), "10.5");
  EXPECT_EQ(Shown(*f, 1, 0), "收盤價");
}

// A sort reorders the shown view in place; the view must be the one a table
// built afresh with the same sort key shows: ties in the master grid's order
// (not the previous sort's), deleted rows kept away, widths fitted to the new
// sort mark, first cell current.
TEST_F(TableTest, ResortingTheShownViewMatchesARebuiltView) {
  auto rows = Sample();
  rows.push_back({"", "600010", "600010", "10.5", "包鋼股份有限公司", "7"});
  rows.push_back({"", "600011", "600011", "10.5", "華能", "8"});
  rows.push_back({"", "600012", "600012", "", "皖通", "42"});
  auto* f = Shown(rows);
  f->FdGRID->SetSelection({1, 2, 3, 2});
  f->DelColRowClick(0);  // the second row (600004) goes
  f->FdGRID->SetSelection({3, 1, 3, 1});
  f->MenuSortClick("DES");  // by volume: master rows 3, 5, 8, 7, 6
  f->FdGRID->SetSelection({1, 4, 1, 4});
  f->MenuSortClick("ASC");  // by close: the three 10.5 in master order 3, 6, 7
  EXPECT_EQ(f->Table.RowMap(), (std::vector<int>{8, 3, 6, 7, 5}));
  auto* fresh = Shown(rows);
  fresh->MGrid->SetCell(0, 4, EnCodeScript(fresh->MGrid->Cell(0, 4), "DEL", "DEL1;"));
  fresh->EditOptions([](TDisplayOptions& o) { o.SortKey = "A3"; });
  fresh->Query.SortKey = "A3";
  fresh->RefreshTable(false);
  EXPECT_EQ(f->FdGRID->Rows(), fresh->FdGRID->Rows());
  EXPECT_EQ(f->Table.RowMap(), fresh->Table.RowMap());
  for (int c = 0; c < f->FdGRID->ColCount(); ++c)
    EXPECT_EQ(f->FdGRID->ColWidths(c), fresh->FdGRID->ColWidths(c)) << c;
  EXPECT_EQ(f->FdGRID->Selection().Left, fresh->FdGRID->Selection().Left);
  EXPECT_EQ(f->FdGRID->Selection().Top, 1);
  EXPECT_EQ(Shown(*f, 3, 0), "成交量");  // the earlier sort mark is gone
  f->MenuSortClick("NO");
  EXPECT_EQ(f->Table.RowMap(), (std::vector<int>{3, 5, 6, 7, 8}));
}

TEST_F(TableTest, SortingSeveralColumnsIsRefusedWithANoButton) {
  auto* f = Shown();
  f->Query.SortKey = "N0";
  f->FdGRID->SetSelection({1, 1, 2, 1});
  f->MenuSortClick("ASC");
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(Presenter().Messages()[0].Text, "No Select Item!");
  EXPECT_EQ(Presenter().Messages()[0].Buttons, mbNo);
  EXPECT_EQ(f->Query.SortKey, "N0");
}

TEST(SortCompareRule, NumbersWhenBothParseElseText) {
  struct Case {
    const char* a;
    const char* b;
    int r;
  } cases[] = {{"9", "10", -1},       {"10", "9", 1},  {" 1e2", "100", 0}, {"", "0", -1},
               {"abc", "abd", -1},    {"2", "10x", 1}, {"-3", "-10", 1},   {"1.5", "1.50", 0},
               {"0x10", "2", -1},     {"inf", "1", 1}, {"+5", "4", 1},     {"+-1", "0", -1},
               {"1e999", "1e308", 1}, {"1e", "1", 1},  {".5", "0.4", 1},   {"5.", "4", 1},
               {"-1e-999", "0", 0},   {"1 ", "1", 1}};
  for (const auto& c : cases) EXPECT_EQ(SortCompare(c.a, c.b), c.r) << c.a << " vs " << c.b;
}

// Sorts cells as column 1 of a grid by the sort rule, read once a cell
// (number) or compared pair by pair; gives the column as sorted.
std::vector<std::string> SortColumn(const std::vector<std::string>& cells, uint8_t dir, bool number,
                                    std::vector<int>* permutation = nullptr) {
  TNewGrid g(nullptr);
  g.SetColCount(2);
  g.SetRowCount(static_cast<int>(cells.size()) + 1);
  for (size_t i = 0; i < cells.size(); ++i) g.SetCell(1, static_cast<int>(i) + 1, cells[i]);
  TSortOptions opt;
  opt.Direction = dir;
  opt.Compare = &SortCompare;
  if (number) opt.Number = &ReadSortNumber;
  g.SortByColumn(1, opt, permutation);
  std::vector<std::string> out;
  for (size_t i = 0; i < cells.size(); ++i) out.emplace_back(g.Cell(1, static_cast<int>(i) + 1));
  return out;
}

TEST(SortCompareRule, ReadingEachCellOnceSortsAsComparingEachPair) {
  using namespace std::string_literals;
  const std::vector<std::vector<std::string>> columns = {
      // Numbers, texts, blanks and ties (which keep their order).
      {"10", "abc", "", "9", "1e1", " 2", "NA", "-3", "abc", "10.0", "9x", "", "+7", "1e999", "0.5",
       "中文", "-0"},
      // Texts only: long shared beginnings, one text the start of another,
      // a zero byte, bytes past 0x7f, ties.
      {"上海機場股份有限公司B", "上海機場股份有限公司A", "上海機場股份有限", "上海機場股份有限公司",
       "abcdefgh", "abcdefgh\0"s, "abcdefg", "abcdefghi", "\xff", "a", "上海機場股份有限公司A", "",
       "abcdefgh", "abcdefghijklmnopq", "abcdefghijklmnop"},
      // Numbers only: equal values written differently, zero's two signs.
      {"0", "-0", "2.5", "1e999", "-1e999", "2.50", "-0.0", "0", "-7", "+2.5"},
  };
  for (const auto& column : columns)
    for (uint8_t dir : {0, 1}) {
      std::vector<int> byPairs, byKeys;
      for (bool once : {false, true}) {
        SortColumn(column, dir, once, once ? &byKeys : &byPairs);
      }
      EXPECT_EQ(byKeys, byPairs) << column[1] << ", direction " << int(dir);
    }
}

// A text that sorts between two numbers byte by byte ("1x" after "10",
// before "9") makes the pair rule circular; the column still gets one order:
// low texts, the numbers, then every other text, the reverse going down, and
// sorting the sorted column again changes nothing.
TEST(SortCompareRule, MixedColumnsGetOneOrderBothWays) {
  const std::vector<std::string> column = {"10", "1x", "9", "abc", "10",   "",
                                           "1x", "-2", "9", "NA",  "12.5%"};
  auto sorted = [](const std::vector<std::string>& cells, uint8_t dir) {
    return SortColumn(cells, dir, true);
  };
  const std::vector<std::string> up = {"",      "-2", "9",  "9",  "10", "10",
                                       "12.5%", "1x", "1x", "NA", "abc"};
  EXPECT_EQ(sorted(column, 0), up);
  EXPECT_EQ(sorted(up, 0), up);
  const std::vector<std::string> down(up.rbegin(), up.rend());
  EXPECT_EQ(sorted(column, 1), down);
  EXPECT_EQ(sorted(down, 1), down);
}

TEST_F(TableTest, CopyWithTitlesGivesCaptionPageTitlesAndRows) {
  auto* f = Shown();
  f->FdGRID->SetSelection({2, 1, 3, 2});
  f->M_GridCOPYHClick(nullptr);
  EXPECT_EQ(Clipboard()->AsText(),
            "上市企業資料庫(大陸)\r\n\r\n代號\t名稱\t成交量\r\n600000\t浦發\t1,234,567\r\n"
            "600004\t白雲機場\t");
  f->NA = "1 ";
  f->EditOptions([](TDisplayOptions& o) { o.NaCode = "1 "; });
  f->M_GridCOPYBClick(nullptr);
  EXPECT_EQ(Clipboard()->AsText(), "浦發\t1,234,567\r\n白雲機場\t" + GetNaSing("1 "));
}

TEST_F(TableTest, SearchWalksRowsIgnoresSpacesAndReportsTheEnd) {
  auto rows = Sample();
  rows[5][4] = "上海 機場";
  auto* f = Shown(rows);
  Presenter().QueueInput(true, "機場");
  f->SearchGrid(false);
  EXPECT_EQ(f->FdGRID->Col(), 2);
  EXPECT_EQ(f->FdGRID->Row(), 2);
  f->SearchGrid(true);
  EXPECT_EQ(f->FdGRID->Row(), 3);  // "上海 機場" matches without its space
  f->SearchGrid(true);
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(Presenter().Messages()[0].Text, "Not Found ! ");
  f->FdGRID->FocusCell(1, 1);
  f->SearchGrid(true);  // searching on walks the last match's row again from its start
  EXPECT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(f->FdGRID->Col(), 2);
  EXPECT_EQ(f->FdGRID->Row(), 3);
  Presenter().QueueInput(true, "名稱");  // only a title
  f->SearchGrid(false);
  EXPECT_EQ(f->FdGRID->Col(), 2);
  EXPECT_EQ(f->FdGRID->Row(), 1);
  Presenter().QueueInput(true, "上海 機場");  // a search text with the space never matches
  f->SearchGrid(false);
  EXPECT_EQ(Presenter().Messages().size(), 2u);
}

// A form whose fetch makes a table of its own: page p (the combo index) has
// Rows[p] data rows of one column, "match" in row Match[p].
struct TPagedForm : TfrmSgp {
  using TfrmSgp::TfrmSgp;
  std::vector<int> Rows, Match;

 protected:
  void RunFetcher(const TFetcher&) override {
    const auto page = static_cast<size_t>(Query.ComboIndex);
    MGrid->SetColCount(4);
    MGrid->SetRowCount(3 + Rows[page]);
    MGrid->SetCell(3, 0, "FTC;");
    for (int r = 0; r < Rows[page]; ++r) {
      MGrid->SetCell(1, 3 + r, "row " + std::to_string(r + 1));
      MGrid->SetCell(3, 3 + r, r + 1 == Match[page] ? "match" : "-");
    }
  }
};

TEST_F(TableTest, ANewTableStartsSearchNextFromTheTopAndIsThePageTheStatusNames) {
  auto* f = new TPagedForm(Application());
  f->Rows = {10, 3};
  f->Match = {8, 2};
  f->FetcherCode = "NODBDE  ";
  f->Query.CodeList = {{"600000", "", "浦發銀行", "SPDB", 0}, {"600004", "", "白雲機場", "", 0}};
  f->Panel1->Visible = true;
  f->cmb_Key1->Visible = true;
  f->GetComboBox1();
  f->KBX_ReadData();
  Presenter().QueueInput(true, "match");
  f->SearchGrid(false);
  ASSERT_EQ(f->FdGRID->Row(), 8);
  EXPECT_EQ(f->ShownTable().Page, "浦發銀行");

  // Another page chosen: the table on show is still the first page's.
  f->cmb_Key1->SetItemIndex(1);
  f->ComboBox1Click(f->cmb_Key1);
  ASSERT_EQ(f->Query.ComboIndex, 1);
  const TShownTable shown = f->ShownTable();
  EXPECT_EQ(shown.Page, "浦發銀行");
  EXPECT_EQ(shown.PagePosition, 1);
  EXPECT_EQ(shown.PageCount, 2);

  // Its shorter table fetched: search next starts from its top and finds.
  f->KBX_ReadData();
  EXPECT_EQ(f->ShownTable().Page, "白雲機場");
  EXPECT_EQ(f->ShownTable().PagePosition, 2);
  f->SearchGrid(true);
  EXPECT_TRUE(Presenter().Messages().empty());
  EXPECT_EQ(f->FdGRID->Row(), 2);
}

TEST_F(TableTest, MouseSelectsWholeColumnsRowsAndEverything) {
  auto* f = Shown();
  TNewGrid& g = *f->FdGRID;
  auto at = [&](int c, int r) {
    TRect rc = g.CellRect(c, r);
    return std::pair{(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
  };
  auto [x0, y0] = at(0, 0);
  g.MouseDown(TMouseButton::mbLeft, ssLeft, x0, y0);
  g.MouseUp(TMouseButton::mbLeft, 0, x0, y0);
  EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 3, 3}));
  auto [x2, y2] = at(2, 0);
  g.MouseDown(TMouseButton::mbLeft, ssLeft, x2, y2);
  EXPECT_EQ(g.Selection(), (TGridRect{2, 1, 2, 3}));
  auto [x3, y3] = at(3, 0);
  g.MouseMove(ssLeft, x3, y3);
  EXPECT_EQ(g.Selection(), (TGridRect{2, 1, 3, 3}));
  auto [x1, y1] = at(1, 0);
  g.MouseMove(ssLeft, x1, y1);  // left of the right edge moves the left edge
  EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 3, 3}));
  g.MouseUp(TMouseButton::mbLeft, 0, x1, y1);
  auto [xr, yr] = at(0, 2);
  g.MouseDown(TMouseButton::mbLeft, ssLeft, xr, yr);
  EXPECT_EQ(g.Selection(), (TGridRect{1, 2, 3, 2}));
  g.MouseUp(TMouseButton::mbLeft, 0, xr, yr);
  auto [xl, yl] = at(3, 1);
  g.MouseMove(0, xl, yl);
  EXPECT_EQ(g.Cursor(), crHandPoint);
  auto [xp, yp] = at(2, 1);
  g.MouseMove(0, xp, yp);
  EXPECT_EQ(g.Cursor(), crDefault);
}

TEST_F(TableTest, DeletingEveryRowLeavesABlankPlaceholderWithoutAMapEntry) {
  auto* f = Shown();
  f->FdGRID->SetSelection({1, 1, 3, 3});
  f->DelColRowClick(0);
  EXPECT_EQ(f->FdGRID->RowCount(), 2);
  EXPECT_EQ(f->Table.RowMap().size(), 0u);
  EXPECT_TRUE(f->IsPlaceholder(1, 1));
  f->NA = "1 ";
  f->EditOptions([](TDisplayOptions& o) { o.NaCode = "1 "; });
  EXPECT_EQ(Shown(*f, 1, 1), "");
  EXPECT_EQ(f->CopyCellText(1, 1), "");
  EXPECT_EQ(f->CheckCellType(1, 1), "N");  // the column still knows its type
  f->FdGRID->SetSelection({1, 1, 3, 1});
  f->M_GridCOPYHClick(nullptr);
  EXPECT_NE(Clipboard()->AsText().find("\t\t"), std::string::npos);
  f->DelColRowClick(-1);
  EXPECT_EQ(f->FdGRID->RowCount(), 4);
}

TEST_F(TableTest, DeleteTwoColumnsSortAThirdThenUndo) {
  auto rows = Sample();
  for (auto& r : rows) r.push_back(r[3]);  // a fourth column
  rows[1][6] = "開盤";
  rows[2][6] = "Open";
  auto* f = Shown(rows);
  f->FdGRID->SetSelection({2, 1, 3, 1});
  f->DelColRowClick(1);
  EXPECT_EQ(f->Table.ColMap(), (std::vector<int>{3, 6}));
  f->FdGRID->SetSelection({2, 1, 2, 1});
  f->MenuSortClick("DES");
  EXPECT_EQ(f->Query.SortKey, "D6");
  f->DelColRowClick(-1);
  EXPECT_EQ(f->Table.ColMap().size(), 4u);
  EXPECT_EQ(f->Query.SortKey, "D6");
  EXPECT_EQ(f->FdGRID->Cell(1, 1), "100.25");
  // Deleting a column while sorted clears the sort.
  f->FdGRID->SetSelection({2, 1, 3, 1});
  f->DelColRowClick(1);
  EXPECT_EQ(f->Query.SortKey, "N0");
  EXPECT_EQ(PassScript(f->OptionScript(), "SORT"), "N0");
}

TEST_F(TableTest, SingleCellDeletionIsRefusedExceptInTheFundModule) {
  auto* corp = Shown();
  corp->FdGRID->SetSelection({1, 1, 1, 1});
  corp->DelColRowClick(0);
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(Presenter().Messages()[0].Text, "請先選取刪除範圍! ");
  EXPECT_EQ(corp->FdGRID->RowCount(), 4);
  auto* fund = Shown<TfrmsFu>();
  fund->FdGRID->SetSelection({1, 2, 1, 2});
  fund->DelColRowClick(0);
  EXPECT_EQ(fund->Table.RowMap(), (std::vector<int>{3, 5}));
}

TEST_F(TableTest, SwapTransposesTheMasterWithItsScriptsAndClearsTheSort) {
  auto* f = Shown();
  f->FdGRID->SetSelection({3, 1, 3, 2});
  f->DelColRowClick(1);  // column 5 marked deleted
  f->FdGRID->SetSelection({1, 1, 1, 1});
  f->MenuSortClick("ASC");
  f->M_GRIDSWAPClick(nullptr);
  EXPECT_EQ(f->Query.LayoutCode, 1);
  EXPECT_EQ(f->Query.SortKey, "N0");
  EXPECT_EQ(f->MGrid->Cell(0, 5), "FTN;COR;DEL1;");
  EXPECT_EQ(f->FdGRID->RowCount(), 3);  // the deleted column is a deleted row now
  EXPECT_EQ(f->FdGRID->Cell(0, 1), "收盤價");
  EXPECT_EQ(Shown(*f, 0, 0).find("↑"), std::string::npos);
  f->DelColRowClick(-1);
  EXPECT_EQ(f->FdGRID->RowCount(), 4);
  f->M_GRIDSWAPClick(nullptr);
  EXPECT_EQ(f->Query.LayoutCode, 0);
}

TEST_F(TableTest, LongTitlesWrapAndGrowTheirRow) {
  auto rows = Sample();
  rows[1][4] = "一個很長很長很長很長很長很長很長很長的標題";
  auto* f = Shown(rows);
  f->FdGRID->SetColWidth(2, 60);
  int fh = 12;
  Shown(*f, 2, 0);
  EXPECT_GT(f->FdGRID->RowHeights(0), fh + 4);
  EXPECT_EQ(f->FdGRID->RowHeights(0) % (fh + 4), 0);
}

TEST_F(TableTest, WideColumnsAreCappedAndWidenedForDecimals) {
  auto rows = Sample();
  rows[3][4] = std::string(200, 'x');
  auto* f = Shown(rows);
  int cap = std::max(f->FdGRID->Width() / 4, f->GDEFW);
  EXPECT_EQ(f->FdGRID->ColWidths(2), cap);
  f->M_SUFClick(f->MenuItem("M_DEC4"));
  EXPECT_EQ(f->FdGRID->ColWidths(2), cap + 9 * 4);
  EXPECT_GT(f->FdGRID->ColWidths(0), 9 * 4);
}

TEST_F(TableTest, ColumnsFitTheirTextsAsPaintedAndNumbersNeverLoseDigits) {
  auto rows = Sample();
  rows[4][5] = "123456789012";  // painted with separators: 15 characters
  auto* f = Shown(rows);
  // Every line a cell paints fits the box it is drawn in.
  auto expectNothingCut = [&](const char* when) {
    TNewGrid& g = *f->FdGRID;  // each refresh makes a new one
    for (int r = 0; r < g.RowCount(); ++r)
      for (int c = 0; c < g.ColCount(); ++c) {
        TCanvas cv;
        g.PaintCellAt(cv, c, r, g.CellRectUnscrolled(c, r));
        for (const auto& op : cv.Ops())
          if (op.kind == TCanvas::Op::Text) {
            EXPECT_LE(cv.TextWidth(op.text), op.rect.Width()) << when << ": " << op.text;
          }
      }
  };
  expectNothingCut("separators");
  EXPECT_EQ(Shown(*f, 3, 2), "123,456,789,012");
  f->FdGRID->SetSelection({3, 1, 3, 1});
  f->MenuSortClick("ASC");
  expectNothingCut("sort mark");
  f->M_SUFClick(f->MenuItem("M_DEC4"));
  expectNothingCut("decimals");
  f->NA = "1 ";
  f->EditOptions([](TDisplayOptions& o) { o.NaCode = "1 "; });
  f->RefreshTable(false);
  expectNothingCut("NA text");
  // A column too narrow for its number shows "###"; the hint has the number.
  int row = 1;  // where the sort put it
  while (row < f->FdGRID->RowCount() && f->FdGRID->Cell(3, row) != "123456789012") ++row;
  ASSERT_LT(row, f->FdGRID->RowCount());
  f->FdGRID->SetColWidth(3, 40);
  EXPECT_EQ(Shown(*f, 3, row), "###");
  EXPECT_EQ(f->FdGRID->CellHint(3, row), "123,456,789,012.0000");
  EXPECT_EQ(f->FdGRID->CellHint(1, 1), "");  // fits
  EXPECT_EQ(f->FdGRID->CellHint(2, 1), "");  // text wraps instead
  EXPECT_EQ(f->FdGRID->CellHint(3, 0), "");  // titles wrap
}

TEST_F(TableTest, DecimalCopyInToolMenuTicksTheFormatMenuToo) {
  WriteStandard("[EMKCFG]\r\nNENU=0307;0402;\r\n");
  auto* f = new TfrmSgp(Application());
  TMenuItem* copy = f->ToolCopyOf("0307");
  ASSERT_NE(copy, nullptr);
  copy->Items(4)->Click();  // the copy of M_DEC2
  EXPECT_TRUE(f->MenuItem("M_DEC2")->Checked());
  EXPECT_FALSE(f->MenuItem("M_SUF")->Checked());
  EXPECT_TRUE(copy->Items(4)->Checked());
  EXPECT_EQ(f->DEC, 2);
  f->ToolCopyOf("0402")->Click();
  EXPECT_TRUE(f->MenuItem("M_Auto")->Checked());
  f->MenuItem("M_Comma")->Click();  // without a table: the setting still changes
  EXPECT_EQ(f->COM, 0);
  EXPECT_FALSE(copy->Items(0)->Checked());
}

TEST_F(TableTest, DateListStepsAndAlwaysEnds) {
  auto* f = new TfrmSgp(Application());
  struct Case {
    std::string freq, start, end;
    size_t n;
  } cases[] = {{"D", "20240101", "20240101", 1}, {"D", "20240102", "20240101", 0},
               {"M", "202401", "202412", 12},    {"Q", "202403", "202412", 4},
               {"H", "202406", "202612", 6},     {"X", "20240101", "20240110", 10},
               {"Z", "20240101", "20240110", 10}};
  for (const auto& c : cases) {
    f->FreqCode = c.freq;
    f->Query.StartDate = c.start;
    f->Query.EndDate = c.end;
    f->GetDateList();
    EXPECT_EQ(f->Query.DateList.size(), c.n) << c.freq;
  }
}

TEST_F(TableTest, DateBoxesTakeDigitsAndBackspaceOnly) {
  auto* f = new TfrmSgp(Application());
  f->MainOption();
  f->Edit1->SetText("2024");
  for (char k : {'a', '0', VK_BACK, '1', '-'}) f->Edit1->KeyPress(k);
  EXPECT_EQ(f->Edit1->Text(), "20241");
  f->Edit1->KeyPress(VK_RETURN);
  EXPECT_TRUE(f->Edit2->Focused());
}

TEST_F(TableTest, KeyComboEnterCompletesOrRestores) {
  auto* f = new TfrmSgp(Application());
  f->MainOption();
  f->Query.LayoutCode = 0;
  f->Query.CodeList.push_back({"1", "", "Alpha", "Alpha"});
  f->Query.CodeList.push_back({"2", "", "Beta", "Beta"});
  f->Query.CodeList.push_back({"3", "", "Gamma", "Gamma"});
  f->Query.ComboIndex = 1;
  f->GetComboBox1();
  f->cmb_Key1->Text = "ga";
  f->cmb_Key1->KeyPress(VK_RETURN);
  EXPECT_EQ(f->Query.ComboIndex, 2);
  EXPECT_EQ(f->cmb_Key1->Text(), "Gamma");
  f->cmb_Key1->Text = "zz";
  f->cmb_Key1->KeyPress(VK_RETURN);
  EXPECT_EQ(f->cmb_Key1->Text(), "Gamma");
  EXPECT_EQ(f->cmb_Key1->ItemIndex(), 2);
}

TEST_F(TableTest, DatePagesListLatestFirst) {
  auto* f = new TfrmSgp(Application());
  f->MainOption();
  f->Query.DimCode = "3";
  f->Query.LayoutCode = 20;
  for (const char* d : {"20240101", "20240102", "20240103", "20240104", "20240105"})
    f->Query.DateList.push_back({d, 1});
  f->CreateMGrid();
  f->GetComboBox1();
  EXPECT_EQ(f->cmb_Key1->Items[0], GetDateFormat("20240105", "00"));
  f->cmb_Key1->Choose(0);
  EXPECT_EQ(f->Query.ComboIndex, 4);
  // Typing a date and pressing Enter picks the same page as clicking it.
  f->cmb_Key1->Text = GetDateFormat("20240104", "00");
  f->cmb_Key1->KeyPress(VK_RETURN);
  EXPECT_EQ(f->cmb_Key1->ItemIndex(), 1);
  EXPECT_EQ(f->Query.ComboIndex, 3);
  f->cmb_Key1->Text = "1999";  // no such date: the page stays
  f->cmb_Key1->KeyPress(VK_RETURN);
  EXPECT_EQ(f->Query.ComboIndex, 3);
  EXPECT_EQ(f->cmb_Key1->ItemIndex(), 1);
}

}  // namespace
}  // namespace kestrin::testing
