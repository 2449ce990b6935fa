// A table of cell texts: columns and rows of std::string with no window, no
// widths and no selection. The string grid shows one; the result-table engine
// keeps its master and its view in them. Texts are held row by row in one
// block, so that a row is contiguous, a column one stride apart, and a whole
// table one allocation. Reordering rows reorders a list of row numbers, not
// the texts: the rows are put back in storage order only when something needs
// the block itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Export.h"

namespace kestrin {

class KESTRIN_EXPORT TCellTable {
 public:
  // cols × rows empty texts (at least one of each).
  explicit TCellTable(int cols = 1, int rows = 1);

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  // Widens or narrows (lengthens or shortens) the table: kept texts stay in
  // their cells, new cells are empty; at least one column (row) remains.
  void SetColCount(int n);
  void SetRowCount(int n);

  // Out-of-range reads give an empty text; out-of-range writes are ignored.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  // Moves a whole row of texts in (the row is resized to the column count).
  void SetRowCells(int row, std::vector<std::string> cells);
  std::vector<std::string> Col(int col) const;
  // Replaces a whole column from a list (missing rows read as empty).
  void SetCol(int col, const std::vector<std::string>& texts);
  // The texts of a row (throws std::out_of_range outside the table).
  std::span<std::string> RowCells(int row);
  std::span<const std::string> RowCells(int row) const;
  // A copy of every row.
  std::vector<std::vector<std::string>> Rows() const;
  // Every text, row after row (ColCount() texts a row), in the order shown
  // (rows that PermuteRows reordered are moved into that order first).
  const std::vector<std::string>& Cells() const;
  // Replaces every text at once with cols texts a row: the row count becomes
  // what the texts fill (at least one; a short last row is filled with empty
  // texts). The block is moved in, never copied.
  void AssignCells(std::vector<std::string> cells, int cols);
  // Moves every text out, row after row; the table keeps empty texts.
  std::vector<std::string> TakeCells();
  // Moves every text out turned over: column after column (RowCount() texts
  // a column), i.e. the rows of the transposed table; the table is left with
  // one empty cell.
  std::vector<std::string> TakeTransposed();
  // Turns the table over in place: column c becomes row c.
  void Transpose();
  // Puts the rows from first on in order: row first + i becomes the old row
  // first + order[i]. False, with nothing moved, unless order is a
  // permutation of 0 .. RowCount() - first - 1.
  bool PermuteRows(int first, const std::vector<int>& order);
  // Deletes several rows (columns) in one pass; indices outside the table are
  // ignored, and at least one row (column) always remains. The flags of the
  // rows (columns) deleted, one per old row (column); empty when none was.
  std::vector<char> DeleteRows(const std::vector<int>& rows);
  std::vector<char> DeleteColumns(const std::vector<int>& cols);

 private:
  // Where row's texts are stored (its first cell's index in cells_).
  size_t RowStart(int row) const {
    return (rowAt_.empty() ? static_cast<size_t>(row)
                           : static_cast<size_t>(rowAt_[static_cast<size_t>(row)])) *
           static_cast<size_t>(colCount_);
  }
  // Moves the texts into the order the rows are shown in (rowAt_ empties).
  void SettleRows() const;
  int colCount_ = 1;
  int rowCount_ = 1;
  // Cell (col, row) at s * colCount_ + col, where s is the row's place in
  // storage: rowAt_[row], or row itself while rowAt_ is empty. Both settle
  // from const readers that need the block in order.
  mutable std::vector<std::string> cells_;
  mutable std::vector<int> rowAt_;
};

// How rows are sorted by one column.
struct TRowSort {
  bool Descending = false;
  // Reads a text as a number; false when the text is not one. With a reader,
  // two cells compare as numbers when both read as numbers, else as texts
  // byte by byte (with texts that fall between two numbers taken as high
  // texts, so that a mixed column still has one order); without one, as
  // texts byte by byte.
  bool (*Number)(const std::string& text, double& value) = nullptr;
};

// The order that sorts the rows from first on by column col, stably: new row
// first + i is old row first + order[i]. With initial (old row indices from
// first, as many as there are rows), the rows are taken in that order before
// sorting, so rows that tie keep it.
KESTRIN_EXPORT std::vector<int> SortedRowOrder(const TCellTable& table, int col, int first,
                                               const TRowSort& sort,
                                               const std::vector<int>* initial = nullptr);

}  // namespace kestrin
