// The result table on its own: no form, no grid, no data folder. The master
// is written here as a fetch writes it.
#include "framework/table/ResultTable.h"

#include <gtest/gtest.h>

#include "services/coreutil/CoreUtil.h"

namespace kestrin {
namespace {

// A master of layout 0 (dates down, items across) for one code: items A
// (numbers, linked), B (dates) and C (numbers, all blank); four dates, the
// third with no value at all.
//   date       A        B          C
//   20240102   1200.5   20240105
//   20240103   -3       20231231
//   20240104
//   20240105   1200.5   20240110
TCellTable LayoutZeroMaster(const std::string& corner) {
  TCellTable m(6, 7);
  m.SetCell(0, 0, corner);
  m.SetCell(1, 1, "平安銀行");
  m.SetCell(2, 2, "Ping An Bank");
  const char* const items[][3] = {
      {"FTN;LNK;", "收盤價", "Close"}, {"FTD;", "除息日", "Ex-date"}, {"FTN;", "成交量", "Volume"}};
  for (int i = 0; i < 3; ++i) {
    m.SetCell(3 + i, 0, items[i][0]);
    m.SetCell(3 + i, 1, items[i][1]);
    m.SetCell(3 + i, 2, items[i][2]);
  }
  const char* const rows[][3] = {{"20240102", "1200.5", "20240105"},
                                 {"20240103", "-3", "20231231"},
                                 {"20240104", "", ""},
                                 {"20240105", "1200.5", "20240110"}};
  for (int r = 0; r < 4; ++r) {
    m.SetCell(1, 3 + r, rows[r][0]);
    m.SetCell(2, 3 + r, rows[r][0]);
    m.SetCell(3, 3 + r, rows[r][1]);
    m.SetCell(4, 3 + r, rows[r][2]);
  }
  return m;
}

class ResultTableTest : public ::testing::Test {
 protected:
  // A table fetched with the options given, shown in the language.
  void Fetch(const TDisplayOptions& options, const std::string& lang = "C") {
    t.SetShape({lang, 0, "3", true, "LNK"});
    t.Reset(options);
    t.Master() = LayoutZeroMaster(options.Script());
    t.Refresh();
  }
  std::vector<std::string> ViewColumn(int col) const { return t.View()->Col(col); }
  std::vector<std::string> ViewRow(int row) const {
    auto cells = t.View()->RowTexts(row);
    return {cells.begin(), cells.end()};
  }
  TResultTable t;
};

TEST(DisplayOptions, ScriptRoundTripKeepsWhatPeersWroteAndReadsTypes) {
  const TDisplayOptions defaults;
  EXPECT_EQ(defaults.Script(), "NA0 ;DT00;SR0;SC0;SORTN0;DEC-1;CMA1;");
  const std::string written = "NA1 ;DT03;SR1;SC0;SORTD12;DEC2;CMA0;FTN;XYZ9;";
  const TDisplayOptions o = TDisplayOptions::FromScript(written);
  EXPECT_EQ(o.NaCode, "1 ");
  EXPECT_EQ(o.DateFormat, "03");
  EXPECT_TRUE(o.DropBlankRows);
  EXPECT_FALSE(o.DropBlankCols);
  EXPECT_EQ(o.SortColumn(), 12);
  EXPECT_TRUE(o.SortDescending());
  EXPECT_EQ(o.Decimals, 2);
  EXPECT_FALSE(o.Thousands);
  EXPECT_EQ(o.CellType, "N");
  EXPECT_EQ(o.Script(), written);  // a piece it does not know stays for the peer
  // Only a column number as written names a column.
  for (const char* key : {"N0", "A", "A05", "Ax", "", "D-1"}) {
    TDisplayOptions k;
    k.SortKey = key;
    EXPECT_EQ(k.SortColumn(), -1) << key;
  }
}

TEST_F(ResultTableTest, ViewShowsTheLanguagesTitlesDatesAndMapsEveryLine) {
  Fetch(TDisplayOptions{});
  const TCellTable& v = *t.View();
  ASSERT_EQ(v.ColCount(), 4);
  ASSERT_EQ(v.RowCount(), 5);
  EXPECT_EQ(ViewRow(0), (std::vector<std::string>{"平安銀行", "收盤價", "除息日", "成交量"}));
  // Date titles and the date column in the date format; numbers as stored.
  EXPECT_EQ(ViewColumn(0), (std::vector<std::string>{"平安銀行", "2024/01/02", "2024/01/03",
                                                     "2024/01/04", "2024/01/05"}));
  EXPECT_EQ(ViewColumn(2),
            (std::vector<std::string>{"除息日", "2024/01/05", "2023/12/31", "", "2024/01/10"}));
  EXPECT_EQ(v.Cell(1, 2), "-3");
  EXPECT_EQ(t.RowMap(), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(t.ColMap(), (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(t.Mapped());

  Fetch(TDisplayOptions{}, "E");
  EXPECT_EQ(ViewRow(0), (std::vector<std::string>{"Ping An Bank", "Close", "Ex-date", "Volume"}));
}

TEST_F(ResultTableTest, BlankLinesGoAsTheOptionsSayAndOneLineAlwaysStays) {
  TDisplayOptions o;
  o.DropBlankRows = o.DropBlankCols = true;
  Fetch(o);
  EXPECT_EQ(t.RowMap(), (std::vector<int>{3, 4, 6}));
  EXPECT_EQ(t.ColMap(), (std::vector<int>{3, 4}));

  // A master with no value at all keeps its first row and column.
  t.Reset(o);
  TCellTable empty = LayoutZeroMaster(o.Script());
  for (int r = 3; r < empty.RowCount(); ++r)
    for (int c = 3; c < empty.ColCount(); ++c) empty.SetCell(c, r, " ");
  t.Master() = std::move(empty);
  t.Refresh();
  EXPECT_EQ(t.RowMap(), (std::vector<int>{3}));
  EXPECT_EQ(t.ColMap(), (std::vector<int>{3}));
}

TEST_F(ResultTableTest, SortOrdersByNumberKeepsTiesInFetchedOrderAndGoesBack) {
  TDisplayOptions o;
  o.SortKey = "D3";  // column A, descending
  Fetch(o);
  // 1200.5 twice (master order kept), then -3, then the blank row (a low text).
  EXPECT_EQ(t.RowMap(), (std::vector<int>{3, 6, 4, 5}));
  EXPECT_EQ(t.ShownText(1, 0, false), "↓收盤價");
  EXPECT_EQ(t.ShownText(2, 0, false), "除息日");

  o.SortKey = "A3";
  t.SetOptions(o);
  EXPECT_EQ(t.Sort(), 1);
  EXPECT_EQ(t.RowMap(), (std::vector<int>{5, 4, 3, 6}));
  EXPECT_EQ(ViewColumn(1), (std::vector<std::string>{"收盤價", "", "-3", "1200.5", "1200.5"}));

  o.SortKey = "N0";
  t.SetOptions(o);
  EXPECT_EQ(t.Sort(), -1);
  EXPECT_EQ(t.RowMap(), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(ViewColumn(1), (std::vector<std::string>{"收盤價", "1200.5", "-3", "", "1200.5"}));
  // The options reach the corner peers read.
  EXPECT_EQ(PassScript(t.Master().Cell(0, 0), "SORT"), "N0");
}

TEST_F(ResultTableTest, DeletedLinesStayAwayUntilBroughtBackAndLeaveAPlaceholder) {
  Fetch(TDisplayOptions{});
  t.DeleteRows(2, 3);
  EXPECT_EQ(t.RowMap(), (std::vector<int>{3, 6}));
  // The deletion is written where the master's line scripts say it.
  EXPECT_EQ(PassScript(t.Master().Cell(0, 4), "DEL"), "1");
  t.Refresh();  // another format, say: deleted rows stay away
  EXPECT_EQ(t.RowMap(), (std::vector<int>{3, 6}));

  t.DeleteCols(1, 3);
  EXPECT_TRUE(t.ColMap().empty());
  ASSERT_EQ(t.View()->ColCount(), 2);
  EXPECT_TRUE(t.IsPlaceholder(1, 1));
  EXPECT_EQ(t.CopyText(1, 1), "");
  EXPECT_FALSE(t.Mapped());

  t.UndoDeletes();
  EXPECT_EQ(t.RowMap(), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(t.ColMap(), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(PassScript(t.Master().Cell(4, 0), "DEL"), "0");
}

TEST_F(ResultTableTest, CellTypesFollowTheLinesAndTurnOverWithTheSwap) {
  Fetch(TDisplayOptions{});
  EXPECT_EQ(t.CellType(0, 1), "C");
  EXPECT_EQ(t.CellType(1, 2), "N");
  EXPECT_EQ(t.CellType(2, 2), "D");
  const TNumberLines lines = t.NumberLines({1, 1, 3, 4});
  EXPECT_TRUE(lines.ByColumn);
  EXPECT_EQ(lines.Number, (std::vector<char>{1, 0, 1}));
  EXPECT_TRUE(t.Linked(1, 3));
  EXPECT_FALSE(t.Linked(2, 3));

  // Swapped: items run down, dates across; the types go with the items.
  TTableShape shape = t.Shape();
  shape.LayoutCode = 1;
  t.SetShape(shape);
  t.Swap();
  const TCellTable& v = *t.View();
  ASSERT_EQ(v.RowCount(), 4);
  ASSERT_EQ(v.ColCount(), 5);
  EXPECT_EQ(v.Cell(0, 2), "除息日");
  EXPECT_EQ(v.Cell(2, 0), "2024/01/03");
  EXPECT_EQ(v.Cell(2, 2), "2023/12/31");
  EXPECT_EQ(t.CellType(3, 1), "N");
  EXPECT_EQ(t.CellType(3, 2), "D");
  EXPECT_TRUE(t.Linked(4, 1));
  EXPECT_FALSE(t.NumberLines({1, 1, 2, 3}).ByColumn);
}

TEST_F(ResultTableTest, CopiedTextsCarryFormatsAndTheNaText) {
  TDisplayOptions o;
  o.NaCode = "1 ";
  o.Decimals = 2;
  Fetch(o);
  EXPECT_EQ(t.CopyText(1, 1), "1,200.50");
  EXPECT_EQ(t.CopyText(1, 3), "NA");
  EXPECT_EQ(t.CopyText(2, 1), "2024/01/05");  // dates are not numbers
  EXPECT_EQ(t.CopyBlock({1, 1, 2, 2}, false), "1,200.50\t2024/01/05\r\n-3.00\t2023/12/31");
  EXPECT_EQ(t.CopyBlock({1, 2, 1, 3}, true),
            "平安銀行\t收盤價\r\n2024/01/03\t-3.00\r\n2024/01/04\tNA");
  // The text file holds the cells as stored, a minus sign that is no number
  // made harmless; the report's letters run with the types.
  t.View()->SetCell(3, 1, "-x");
  EXPECT_EQ(t.TextFileLines({1, 1, 3, 1}),
            "平安銀行\t收盤價\t除息日\t成交量\t\r\n2024/01/02\t1200.5\t2024/01/05\t'-x\t\r\n");
  EXPECT_EQ(t.CellTypeLetters({1, 1, 3, 2}), "CNDN");
}

TEST_F(ResultTableTest, ChartTakesTheNumericLinesOfTheBlockOverItsSpan) {
  Fetch(TDisplayOptions{});
  std::vector<std::string> categories;
  std::vector<TChartSeries> series;
  t.ChartLines({1, 2, 3, 4}, true, categories, series);
  EXPECT_EQ(categories, (std::vector<std::string>{"2024/01/03", "2024/01/04", "2024/01/05"}));
  ASSERT_EQ(series.size(), 2u);  // the dates' column is no series
  EXPECT_EQ(series[0].Name, "收盤價");
  EXPECT_EQ(series[0].Points, (std::vector<std::pair<int, double>>{{0, -3}, {2, 1200.5}}));
  EXPECT_EQ(series[1].Name, "成交量");
  EXPECT_TRUE(series[1].Points.empty());
  EXPECT_TRUE(t.HasChartNumber({1, 1, 1, 1}, true));
  EXPECT_FALSE(t.HasChartNumber({2, 1, 3, 4}, true));
  // One line selected: every line along the axis.
  categories.clear();
  series.clear();
  t.ChartLines({1, 2, 1, 2}, true, categories, series);
  EXPECT_EQ(categories.size(), 4u);
}

TEST_F(ResultTableTest, ABlankCellNamesTheCodeAndDateItWasReadFor) {
  Fetch(TDisplayOptions{});
  TCorRec bank{"000001", "SZ", "平安銀行", "Ping An Bank"}, other{"600000", "SH", "浦發", "SPDB"};
  TFetchedFor fetched;
  fetched.Page = 1;  // the second code's page
  fetched.Codes = {other, bank};
  t.SetFetchedFor(fetched);
  std::string code, date;
  ASSERT_TRUE(t.BlankCellKey(3, 2, code, date));  // 成交量 on 2024/01/03
  EXPECT_EQ(code, "000001");
  EXPECT_EQ(date, "20240103");  // as stored, not as shown
  EXPECT_FALSE(t.BlankCellKey(1, 2, code, date)) << "the cell holds a value";
  EXPECT_FALSE(t.BlankCellKey(0, 2, code, date)) << "a title";
  // Sorted and swapped, the cell still names its own code and date.
  TDisplayOptions o;
  o.SortKey = "D4";
  t.SetOptions(o);
  t.Refresh();
  TTableShape shape = t.Shape();
  shape.LayoutCode = 1;
  t.SetShape(shape);
  t.Swap();
  ASSERT_TRUE(t.BlankCellKey(3, 3, code, date));  // 成交量 on 2024/01/04
  EXPECT_EQ(date, "20240104");
}

TEST_F(ResultTableTest, SearchWalksTheMatchesAndStartsTheRowAgainAfterTheLast) {
  Fetch(TDisplayOptions{});
  TFindState s{"1200.5"};
  int col = 0, row = 0;
  ASSERT_TRUE(t.FindNext(s, col, row));
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(1, 1));
  ASSERT_TRUE(t.FindNext(s, col, row));
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(1, 4));
  EXPECT_FALSE(t.FindNext(s, col, row));
  EXPECT_EQ(s.Row, 4);
  EXPECT_EQ(s.Col, 0);
  // Spaces go to the end before matching: "平安 銀行" would match "平安銀行 ".
  t.View()->SetCell(3, 2, "12 34");
  TFindState spaced{"1234"};
  ASSERT_TRUE(t.FindNext(spaced, col, row));
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(3, 2));
}

}  // namespace
}  // namespace kestrin
