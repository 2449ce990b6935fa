// A table of cell texts: columns and rows of texts with no window, no widths
// and no selection. The string grid shows one; the result-table engine keeps
// its master and its view in them, and a fetch writes its table into one.
//
// The texts themselves live in a text store: character chunks that are only
// ever appended to, so a text once written never moves. A cell is an 8-byte
// reference into a store (where its text starts and how long it is), kept
// row by row in one block. Reordering, turning over, deleting or copying
// cells moves references, not texts, and a table may refer to the texts of
// another one (the result-table's view to its master's) instead of copying
// them. A write appends its text to the table's own store; the text it
// replaces stays in the store, unread, until the table is rebuilt.
//
// A text read from a table (a std::string_view) stays valid while the store
// holding it lives: until the table is assigned, cleared or destroyed, and
// as long as any table refers to it. A write to other cells, reordering and
// resizing leave it valid; the cell's next write makes the cell read a new
// text but leaves the old bytes where they were.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Export.h"

namespace kestrin {

// Texts appended one after another into chunks that never move; a text is
// found by its offset and length. Offsets are 32 bits (4 GB a store).
class KESTRIN_EXPORT TTextStore {
 public:
  TTextStore() = default;
  TTextStore(const TTextStore&) = delete;
  TTextStore& operator=(const TTextStore&) = delete;

  // Appends a text (which may itself be one of this store's); its offset.
  uint32_t Append(std::string_view text);
  // Room for n bytes at the end, to be written by the caller before the next
  // append: its offset, and where to write in out.
  uint32_t Reserve(size_t n, char*& out);
  std::string_view Text(uint32_t at, uint32_t len) const {
    return len == 0 ? std::string_view()
                    : std::string_view(slots_[at >> kSlotBits] + (at & kSlotMask), len);
  }
  // Bytes taken from the system for texts.
  size_t Capacity() const { return capacity_; }

 private:
  static constexpr unsigned kSlotBits = 23;  // 8 MB an address slot
  static constexpr uint32_t kSlotMask = (uint32_t{1} << kSlotBits) - 1;
  // Starts a chunk for at least n bytes at the next slot.
  void Grow(size_t n);
  std::vector<std::unique_ptr<char[]>> chunks_;
  // The base address of each 8 MB slot of offsets (a long text's chunk
  // spans several); chunks begin at slot starts.
  std::vector<char*> slots_;
  uint64_t end_ = 0;    // the next offset to write
  uint64_t limit_ = 0;  // the end of the current chunk's offsets
  size_t last_ = 0;     // the size of the last chunk, which the next doubles
  size_t capacity_ = 0;
};

// A cell: its text's offset and length in a store. The top bit of Len says
// the text is in the table's borrowed store rather than its own.
struct TCellRef {
  uint32_t At = 0;
  uint32_t Len = 0;
};

class TCellTable;

// The texts of one row, read in place: valid while the table's rows and
// columns are not changed.
class TRowTexts {
 public:
  TRowTexts(const TCellTable& table, const TCellRef* refs, size_t n)
      : table_(&table), refs_(refs), n_(n) {}
  size_t size() const { return n_; }
  std::string_view operator[](size_t col) const;

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    iterator(const TRowTexts* row, size_t i) : row_(row), i_(i) {}
    std::string_view operator*() const { return (*row_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    const TRowTexts* row_;
    size_t i_;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, n_}; }

 private:
  const TCellTable* table_;
  const TCellRef* refs_;
  size_t n_;
};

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
  std::string_view Cell(int col, int row) const {
    if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_) return {};
    return Text(refs_[Index(col, row)]);
  }
  void SetCell(int col, int row, std::string_view text);
  // Writes a text made of parts, one after another, straight into the store.
  void SetCellJoined(int col, int row, std::initializer_list<std::string_view> parts);
  // Makes cell (col, row) read what cell (fromCol, fromRow) of from reads:
  // the reference is copied when the text is in a store this table reads
  // (its own, or the one it borrowed from from), the text otherwise.
  void CopyCell(int col, int row, const TCellTable& from, int fromCol, int fromRow);
  // Writes a whole row of texts (missing ones read as empty).
  void SetRowCells(int row, const std::vector<std::string>& cells);
  std::vector<std::string> Col(int col) const;
  // Replaces a whole column from a list (missing rows read as empty).
  void SetCol(int col, const std::vector<std::string>& texts);
  // The texts of a row, read in place (throws std::out_of_range outside the
  // table).
  TRowTexts RowTexts(int row) const;
  // A copy of every row.
  std::vector<std::vector<std::string>> Rows() const;
  // A copy of every text, row after row (ColCount() texts a row).
  std::vector<std::string> Texts() const;
  // Replaces every text at once with cols texts a row: the row count becomes
  // what the texts fill (at least one; a short last row is filled with empty
  // texts).
  void AssignCells(const std::vector<std::string>& cells, int cols);
  // Empties the table to cols × rows cells that will read the texts of
  // source: cells copied from source with CopyCell refer to its texts, and
  // the table's own writes go to a fresh store.
  void BorrowTextsOf(const TCellTable& source, int cols, int rows);
  // Moves every text out, row after row, as copies; the table keeps empty texts.
  std::vector<std::string> TakeCells();
  // The same turned over: column after column (RowCount() texts a column),
  // i.e. the rows of the transposed table; the table is left with one empty
  // cell.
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

  // Bytes the table holds for its cells and its own texts (not the texts it
  // borrows).
  size_t Footprint() const;
  // True when the table reads texts from other's own store (it borrowed
  // them, or it is other).
  bool SharesTextsWith(const TCellTable& other) const;

 private:
  friend class TRowTexts;
  static constexpr uint32_t kBorrowed = uint32_t{1} << 31;
  // Where cell (col, row) is stored: rows that PermuteRows reordered are
  // found through rowAt_ until something needs the block in order.
  size_t Index(int col, int row) const {
    const size_t stored = rowAt_.empty() ? static_cast<size_t>(row)
                                         : static_cast<size_t>(rowAt_[static_cast<size_t>(row)]);
    return stored * static_cast<size_t>(colCount_) + static_cast<size_t>(col);
  }
  // Moves the references into the order the rows are shown in (rowAt_ empties).
  void SettleRows();
  std::string_view Text(TCellRef ref) const {
    if (ref.Len & kBorrowed) return borrowed_->Text(ref.At, ref.Len & ~kBorrowed);
    return ref.Len == 0 ? std::string_view() : own_->Text(ref.At, ref.Len);
  }
  TTextStore& Own();
  TCellRef Put(std::string_view text);
  int colCount_ = 1;
  int rowCount_ = 1;
  // Cell (col, row) at s * colCount_ + col, where s is the row's place in
  // storage: rowAt_[row], or row itself while rowAt_ is empty.
  std::vector<TCellRef> refs_;
  std::vector<int> rowAt_;
  std::shared_ptr<TTextStore> own_;
  std::shared_ptr<const TTextStore> borrowed_;
};

inline std::string_view TRowTexts::operator[](size_t col) const {
  return table_->Text(refs_[col]);
}

// How rows are sorted by one column.
struct TRowSort {
  bool Descending = false;
  // Reads a text as a number; false when the text is not one. With a reader,
  // two cells compare as numbers when both read as numbers, else as texts
  // byte by byte (with texts that fall between two numbers taken as high
  // texts, so that a mixed column still has one order); without one, as
  // texts byte by byte.
  bool (*Number)(std::string_view text, double& value) = nullptr;
};

// The order that sorts the rows from first on by column col, stably: new row
// first + i is old row first + order[i]. With initial (old row indices from
// first, as many as there are rows), the rows are taken in that order before
// sorting, so rows that tie keep it.
KESTRIN_EXPORT std::vector<int> SortedRowOrder(const TCellTable& table, int col, int first,
                                               const TRowSort& sort,
                                               const std::vector<int>* initial = nullptr);

}  // namespace kestrin
