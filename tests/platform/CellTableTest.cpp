// The table of cell texts keeps its texts in an append-only store and its
// cells as references: a view that borrows a master's texts reads the very
// same bytes, reordering and reshaping move references only, and a text read
// from a table stays readable across later writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CellTable.h"

namespace kestrin {
namespace {

// cols x rows cells reading "<col>,<row> <pad>" (pad makes every text a long one).
TCellTable Numbered(int cols, int rows, const std::string& pad = "some longer title text") {
  TCellTable t(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      t.SetCell(c, r, std::to_string(c) + "," + std::to_string(r) + " " + pad);
  return t;
}

std::string Expected(int c, int r, const std::string& pad = "some longer title text") {
  return std::to_string(c) + "," + std::to_string(r) + " " + pad;
}

TEST(CellTableStore, AViewBorrowsTheMastersTextsAndOnlyItsRewritesAreNewBytes) {
  auto master = Numbered(5, 200);
  TCellTable view;
  view.BorrowTextsOf(master, 2, 200);
  for (int r = 0; r < 200; ++r) {
    view.CopyCell(0, r, master, 1, r);
    view.CopyCell(1, r, master, 4, r);
  }
  EXPECT_TRUE(view.SharesTextsWith(master));
  // The same bytes, not a copy of them.
  EXPECT_EQ(view.Cell(1, 7).data(), master.Cell(4, 7).data());
  // The view holds its references only: 8 bytes a cell.
  EXPECT_EQ(view.Footprint(), 2u * 200u * sizeof(TCellRef));

  // A rewrite in the view is the view's own; the master keeps its text, and
  // a write to the master leaves the view's cell as it was.
  view.SetCell(0, 3, "rewritten");
  master.SetCell(4, 5, "master changed");
  EXPECT_EQ(view.Cell(0, 3), "rewritten");
  EXPECT_EQ(master.Cell(1, 3), Expected(1, 3));
  EXPECT_EQ(view.Cell(1, 5), Expected(4, 5));
  EXPECT_EQ(master.Cell(4, 5), "master changed");
  EXPECT_GT(view.Footprint(), 2u * 200u * sizeof(TCellRef));

  // The master rebuilt (a new fetch): the view still reads the texts it
  // borrowed until it is built again.
  const std::string_view kept = view.Cell(1, 199);
  master = TCellTable(4, 4);
  master.SetCell(0, 0, "a fresh option script");
  EXPECT_EQ(kept, Expected(4, 199));
  EXPECT_EQ(view.Cell(1, 0), Expected(4, 0));
  EXPECT_FALSE(view.SharesTextsWith(master));
}

TEST(CellTableStore, CopyingFromATableWhoseTextsAreNotBorrowedCopiesTheText) {
  const auto other = Numbered(2, 2);
  TCellTable t(2, 2);
  t.CopyCell(0, 0, other, 1, 1);
  t.CopyCell(1, 1, other, 5, 5);  // outside: empty
  EXPECT_EQ(t.Cell(0, 0), Expected(1, 1));
  EXPECT_NE(t.Cell(0, 0).data(), other.Cell(1, 1).data());
  EXPECT_EQ(t.Cell(1, 1), "");
  // A copy from a view's own rewrite or borrowed text into a third table
  // that borrows the same master refers to the master's bytes again.
  TCellTable view, second;
  view.BorrowTextsOf(other, 1, 1);
  second.BorrowTextsOf(other, 1, 2);
  view.CopyCell(0, 0, other, 0, 1);
  second.CopyCell(0, 0, view, 0, 0);
  EXPECT_EQ(second.Cell(0, 0).data(), other.Cell(0, 1).data());
  view.SetCell(0, 0, "own text");
  second.CopyCell(0, 1, view, 0, 0);
  EXPECT_EQ(second.Cell(0, 1), "own text");
}

TEST(CellTableStore, TextsReadStayValidAcrossWritesAndOverwrites) {
  TCellTable t(3, 3);
  t.SetCell(0, 0, "the first text of the table");
  const std::string_view first = t.Cell(0, 0);
  // An overwrite makes the cell read the new text; the old bytes stay where
  // a reader left them.
  t.SetCell(0, 0, "replaced");
  EXPECT_EQ(t.Cell(0, 0), "replaced");
  EXPECT_EQ(first, "the first text of the table");
  // Many writes, each a copy of a text of the same table, grow the store by
  // chunks: no earlier text moves, not even the one being copied.
  const std::string_view source = t.Cell(0, 0);
  std::vector<std::string_view> seen;
  for (int i = 0; i < 20000; ++i) {
    t.SetCell(1 + i % 2, i % 3, t.Cell(0, 0));
    seen.push_back(t.Cell(1 + i % 2, i % 3));
  }
  EXPECT_EQ(source, "replaced");
  for (std::string_view s : seen) ASSERT_EQ(s, "replaced");
  // A text longer than a chunk gets one of its own, and joined parts are
  // written in place.
  const std::string longText(9u << 20, 'x');
  t.SetCell(2, 2, longText);
  t.SetCellJoined(1, 1, {"name", " ", "2024-01-31"});
  t.SetCellJoined(1, 0, {"", ""});
  EXPECT_EQ(t.Cell(2, 2), longText);
  EXPECT_EQ(t.Cell(1, 1), "name 2024-01-31");
  EXPECT_EQ(t.Cell(1, 0), "");
  EXPECT_EQ(first, "the first text of the table");
  // A store asked for no room before it has any chunk gives none.
  TTextStore store;
  EXPECT_EQ(store.Append(""), 0u);
  EXPECT_EQ(store.Capacity(), 0u);
  EXPECT_EQ(store.Text(store.Append("abc"), 3), "abc");
}

TEST(CellTableStore, ReorderingAndReshapingMoveReferencesNotTexts) {
  auto t = Numbered(3, 6);
  const std::string_view cell21 = t.Cell(2, 1);
  const char* at21 = cell21.data();

  // Sorted: row 1 + i becomes old row 1 + order[i].
  ASSERT_TRUE(t.PermuteRows(1, {4, 0, 3, 1, 2}));
  EXPECT_EQ(t.Cell(2, 2).data(), at21);
  EXPECT_EQ(t.Cell(0, 1), Expected(0, 5));

  // Turned over: column c becomes row c.
  t.Transpose();
  ASSERT_EQ(t.ColCount(), 6);
  ASSERT_EQ(t.RowCount(), 3);
  EXPECT_EQ(t.Cell(2, 2).data(), at21);
  EXPECT_EQ(t.Cell(0, 1), Expected(1, 0));

  // Deleted lines: the rest keep their bytes.
  EXPECT_EQ(t.DeleteColumns({0, 1}), (std::vector<char>{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(t.Cell(0, 2).data(), at21);
  EXPECT_EQ(t.DeleteRows({0}), (std::vector<char>{1, 0, 0}));
  EXPECT_EQ(t.Cell(0, 1).data(), at21);
  t.SetColCount(7);
  t.SetRowCount(4);
  EXPECT_EQ(t.Cell(0, 1).data(), at21);
  EXPECT_EQ(t.Cell(6, 3), "");
  EXPECT_EQ(cell21, Expected(2, 1));
  EXPECT_EQ(t.Rows()[1][0], Expected(2, 1));
}

TEST(CellTableStore, RowTextsReadARowInPlace) {
  auto t = Numbered(4, 3, "x");
  const TRowTexts row = t.RowTexts(2);
  ASSERT_EQ(row.size(), 4u);
  std::vector<std::string> texts(row.begin(), row.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"0,2 x", "1,2 x", "2,2 x", "3,2 x"}));
  EXPECT_EQ(row[3].data(), t.Cell(3, 2).data());
  EXPECT_THROW(t.RowTexts(3), std::out_of_range);
}

TEST(CellTableStore, ATableOfShortTextsCostsItsTextsAndEightBytesACell) {
  // A million cells of about eight bytes, as the values of a long query.
  TCellTable t(5, 200000);
  size_t bytes = 0;
  for (int r = 0; r < t.RowCount(); ++r)
    for (int c = 0; c < 5; ++c) {
      const std::string v = std::to_string(r * 5 + c) + ".25";
      bytes += v.size();
      t.SetCell(c, r, v);
    }
  EXPECT_LT(t.Footprint(), bytes + 5u * 200000u * sizeof(TCellRef) + (16u << 20));
  EXPECT_EQ(sizeof(TCellRef), 8u);
}

}  // namespace
}  // namespace kestrin
