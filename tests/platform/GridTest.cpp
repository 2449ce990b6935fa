// The string grid's storage: rows reordered through their row numbers read,
// change and reshape as if their texts had moved; turning a grid over.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Grids.h"

namespace kestrin {
namespace {

// Every text as "a|b|c/..." row after row, through the cell reader.
std::string Texts(const TStringGrid& g) {
  std::string s;
  for (int r = 0; r < g.RowCount(); ++r) {
    for (int c = 0; c < g.ColCount(); ++c) {
      if (c) s += "|";
      s += g.Cell(c, r);
    }
    s += "/";
  }
  return s;
}

// A grid of cols x rows whose cell (c, r) reads "<row><col>" for the row
// numbers given (a row list in another order gives the rows moved).
void Fill(TStringGrid& g, int cols, const std::vector<int>& rows) {
  g.SetColCount(cols);
  g.SetRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < cols; ++c)
      g.SetCell(c, static_cast<int>(r), std::to_string(rows[r]) + static_cast<char>('a' + c));
    g.SetRowHeight(static_cast<int>(r), 20 + rows[r]);
  }
}

TEST(GridRowOrder, ReorderedRowsBehaveAsIfTheirTextsHadMoved) {
  // Rows 1..4 reordered, row 0 in place; then every operation that reads or
  // reshapes the block must give what the same operation gives on a grid
  // filled in that order to begin with.
  const std::vector<int> order = {2, 0, 3, 1};
  const std::vector<int> shown = {0, 3, 1, 4, 2};
  struct Case {
    const char* what;
    std::function<void(TStringGrid&)> op;
  } cases[] = {
      {"nothing", [](TStringGrid&) {}},
      {"second order",
       [](TStringGrid& g) {
         g.PermuteRows(2, {1, 2, 0});
         g.PermuteRows(2, {2, 0, 1});  // back again
       }},
      {"narrower", [](TStringGrid& g) { g.SetColCount(2); }},
      {"wider", [](TStringGrid& g) { g.SetColCount(4); }},
      {"fewer rows", [](TStringGrid& g) { g.SetRowCount(3); }},
      {"more rows", [](TStringGrid& g) { g.SetRowCount(7); }},
      {"rows deleted",
       [](TStringGrid& g) {
         g.DeleteRows({1, 3});
       }},
      {"row deleted", [](TStringGrid& g) { g.DeleteRow(2); }},
      {"column deleted", [](TStringGrid& g) { g.DeleteColumns({1}); }},
      {"cell and row written",
       [](TStringGrid& g) {
         g.SetCell(1, 2, "x");
         g.SetRowCells(4, {"p", "q"});
       }},
  };
  for (const auto& c : cases) {
    TStringGrid moved(nullptr), fresh(nullptr);
    Fill(moved, 3, {0, 1, 2, 3, 4});
    moved.PermuteRows(1, order);
    Fill(fresh, 3, shown);
    c.op(moved);
    c.op(fresh);
    EXPECT_EQ(Texts(moved), Texts(fresh)) << c.what;
    EXPECT_EQ(moved.CellTable().Texts(), fresh.CellTable().Texts()) << c.what;
    EXPECT_EQ(moved.Rows(), fresh.Rows()) << c.what;
    for (int r = 0; r < fresh.RowCount(); ++r)
      EXPECT_EQ(moved.RowHeights(r), fresh.RowHeights(r)) << c.what << " row " << r;
    EXPECT_EQ(moved.TakeTransposed(), fresh.TakeTransposed()) << c.what;
  }
}

TEST(GridRowOrder, AnythingButAPermutationIsRefused) {
  for (const std::vector<int>& bad :
       std::vector<std::vector<int>>{{0, 0, 1}, {0, 1}, {0, 1, 3}, {-1, 0, 1}}) {
    TStringGrid g(nullptr);
    Fill(g, 2, {0, 1, 2, 3});
    g.PermuteRows(1, bad);
    EXPECT_EQ(Texts(g), "0a|0b/1a|1b/2a|2b/3a|3b/");
  }
}

TEST(GridTranspose, TurnsTallWideAndSquareGridsOverAndLeavesOneEmptyCell) {
  for (auto [cols, rows] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{40, 40}, std::pair{1, 1}}) {
    TStringGrid g(nullptr);
    std::vector<int> rowNumbers(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) rowNumbers[static_cast<size_t>(r)] = r;
    Fill(g, cols, rowNumbers);
    const std::vector<std::string> turned = g.TakeTransposed();
    ASSERT_EQ(turned.size(), static_cast<size_t>(rows * cols));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        ASSERT_EQ(turned[static_cast<size_t>(c * rows + r)],
                  std::to_string(r) + static_cast<char>('a' + c))
            << cols << "x" << rows << " cell " << c << "," << r;
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cell(0, 0), "");
    // The turned texts fill a grid of the other shape in one step.
    TStringGrid t(nullptr);
    t.AssignCells(turned, rows);
    EXPECT_EQ(t.ColCount(), rows);
    EXPECT_EQ(t.RowCount(), cols);
    EXPECT_EQ(t.Cell(rows - 1, cols - 1),
              std::to_string(rows - 1) + static_cast<char>('a' + cols - 1));
  }
}

}  // namespace
}  // namespace kestrin
