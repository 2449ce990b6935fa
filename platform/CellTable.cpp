// The table of cell texts, and sorting its rows by a column.
#include "platform/CellTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string_view>

#include "platform/LargeBlocks.h"

namespace kestrin {

namespace {
const std::string kEmpty;

// Flags of the indices to delete out of n, keeping at least one.
std::vector<char> DeleteFlags(const std::vector<int>& which, int n, int& left) {
  std::vector<char> gone(static_cast<size_t>(n), 0);
  left = n;
  for (int i : which)
    if (i >= 0 && i < n && !gone[static_cast<size_t>(i)] && left > 1) {
      gone[static_cast<size_t>(i)] = 1;
      --left;
    }
  return gone;
}
}  // namespace

TCellTable::TCellTable(int cols, int rows)
    : colCount_(std::max(cols, 1)), rowCount_(std::max(rows, 1)) {
  cells_.resize(static_cast<size_t>(rowCount_) * static_cast<size_t>(colCount_));
}

void TCellTable::SetColCount(int n) {
  n = std::max(n, 1);
  if (n == colCount_) return;
  // Each row moves to its new place, in the order shown; the texts are
  // moved, not copied.
  std::vector<std::string> cells;
  cells.reserve(static_cast<size_t>(rowCount_) * static_cast<size_t>(n));
  AdviseHugePages(cells.data(), cells.capacity() * sizeof(std::string));
  cells.resize(static_cast<size_t>(rowCount_) * static_cast<size_t>(n));
  const int keep = std::min(n, colCount_);
  for (int r = 0; r < rowCount_; ++r) {
    const size_t from = RowStart(r);
    for (int c = 0; c < keep; ++c)
      cells[static_cast<size_t>(r) * static_cast<size_t>(n) + static_cast<size_t>(c)] =
          std::move(cells_[from + static_cast<size_t>(c)]);
  }
  cells_ = std::move(cells);
  rowAt_.clear();
  colCount_ = n;
}

void TCellTable::SetRowCount(int n) {
  n = std::max(n, 1);
  if (n == rowCount_) return;
  SettleRows();
  rowCount_ = n;
  cells_.resize(static_cast<size_t>(n) * static_cast<size_t>(colCount_));
}

const std::string& TCellTable::Cell(int col, int row) const {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_) return kEmpty;
  return cells_[RowStart(row) + static_cast<size_t>(col)];
}

void TCellTable::SetCell(int col, int row, std::string text) {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_) return;
  cells_[RowStart(row) + static_cast<size_t>(col)] = std::move(text);
}

void TCellTable::SetRowCells(int row, std::vector<std::string> cells) {
  if (row < 0 || row >= rowCount_) return;
  cells.resize(static_cast<size_t>(colCount_));
  std::move(cells.begin(), cells.end(), cells_.begin() + static_cast<ptrdiff_t>(RowStart(row)));
}

std::span<std::string> TCellTable::RowCells(int row) {
  if (row < 0 || row >= rowCount_) throw std::out_of_range("table row " + std::to_string(row));
  return {cells_.data() + RowStart(row), static_cast<size_t>(colCount_)};
}

std::span<const std::string> TCellTable::RowCells(int row) const {
  if (row < 0 || row >= rowCount_) throw std::out_of_range("table row " + std::to_string(row));
  return {cells_.data() + RowStart(row), static_cast<size_t>(colCount_)};
}

const std::vector<std::string>& TCellTable::Cells() const {
  SettleRows();
  return cells_;
}

std::vector<std::vector<std::string>> TCellTable::Rows() const {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<size_t>(rowCount_));
  for (int r = 0; r < rowCount_; ++r) {
    auto cells = RowCells(r);
    rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}

std::vector<std::string> TCellTable::Col(int col) const {
  std::vector<std::string> v;
  v.reserve(static_cast<size_t>(rowCount_));
  for (int r = 0; r < rowCount_; ++r) v.push_back(Cell(col, r));
  return v;
}

void TCellTable::SetCol(int col, const std::vector<std::string>& texts) {
  for (int r = 0; r < rowCount_; ++r)
    SetCell(col, r,
            static_cast<size_t>(r) < texts.size() ? texts[static_cast<size_t>(r)] : std::string());
}

void TCellTable::AssignCells(std::vector<std::string> cells, int cols) {
  colCount_ = std::max(cols, 1);
  const size_t width = static_cast<size_t>(colCount_);
  const size_t rows = std::max<size_t>(1, (cells.size() + width - 1) / width);
  cells.resize(rows * width);
  cells_ = std::move(cells);
  rowAt_.clear();
  rowCount_ = static_cast<int>(rows);
}

std::vector<std::string> TCellTable::TakeCells() {
  SettleRows();
  std::vector<std::string> out = std::move(cells_);
  cells_.assign(static_cast<size_t>(rowCount_) * static_cast<size_t>(colCount_), std::string());
  return out;
}

std::vector<std::string> TCellTable::TakeTransposed() {
  SettleRows();
  const size_t rows = static_cast<size_t>(rowCount_), cols = static_cast<size_t>(colCount_);
  // Tile by tile, so that both the rows read and the columns written stay in
  // the cache. The texts are moved, never copied.
  constexpr size_t kTile = 32;
  std::vector<std::string> out;
  if (rows == cols) {
    // A square block turns over in place: the texts across the diagonal
    // trade places, and no second block is needed.
    for (size_t r0 = 0; r0 < rows; r0 += kTile)
      for (size_t c0 = r0; c0 < cols; c0 += kTile)
        for (size_t r = r0; r < std::min(rows, r0 + kTile); ++r)
          for (size_t c = std::max(c0, r + 1); c < std::min(cols, c0 + kTile); ++c)
            cells_[r * cols + c].swap(cells_[c * rows + r]);
    out = std::move(cells_);
  } else {
    out.reserve(rows * cols);
    AdviseHugePages(out.data(), out.capacity() * sizeof(std::string));
    out.resize(rows * cols);
    for (size_t r0 = 0; r0 < rows; r0 += kTile)
      for (size_t c0 = 0; c0 < cols; c0 += kTile)
        for (size_t r = r0; r < std::min(rows, r0 + kTile); ++r)
          for (size_t c = c0; c < std::min(cols, c0 + kTile); ++c)
            out[c * rows + r] = std::move(cells_[r * cols + c]);
  }
  // What is left is one empty cell.
  cells_.assign(1, std::string());
  rowCount_ = colCount_ = 1;
  return out;
}

void TCellTable::Transpose() {
  const int rows = rowCount_;
  AssignCells(TakeTransposed(), rows);
}

bool TCellTable::PermuteRows(int first, const std::vector<int>& order) {
  const int n = std::max(rowCount_ - first, 0);
  if (first < 0 || static_cast<int>(order.size()) != n) return false;
  std::vector<char> seen(static_cast<size_t>(n), 0);
  for (int i : order) {  // anything but a permutation is refused
    if (i < 0 || i >= n || seen[static_cast<size_t>(i)]) return false;
    seen[static_cast<size_t>(i)] = 1;
  }
  // The texts stay where they are: the rows' places in storage follow the order.
  if (rowAt_.empty()) {
    rowAt_.resize(static_cast<size_t>(rowCount_));
    std::iota(rowAt_.begin(), rowAt_.end(), 0);
  }
  std::vector<int> at(static_cast<size_t>(n));
  for (size_t i = 0; i < order.size(); ++i) at[i] = rowAt_[static_cast<size_t>(first + order[i])];
  std::copy(at.begin(), at.end(), rowAt_.begin() + first);
  return true;
}

void TCellTable::SettleRows() const {
  if (rowAt_.empty()) return;
  // In place, one cycle of the order at a time: each row's texts are swapped
  // along the cycle, so no second block is allocated.
  const size_t cols = static_cast<size_t>(colCount_);
  const int n = static_cast<int>(rowAt_.size());
  std::vector<char> done(static_cast<size_t>(n), 0);
  for (int start = 0; start < n; ++start) {
    if (done[static_cast<size_t>(start)]) continue;
    // Row start takes the stored row rowAt_ names, which takes its own, and so on.
    int at = start;
    while (true) {
      done[static_cast<size_t>(at)] = 1;
      const int from = rowAt_[static_cast<size_t>(at)];
      if (from == start) break;
      std::swap_ranges(cells_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(at) * cols),
                       cells_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(at + 1) * cols),
                       cells_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(from) * cols));
      at = from;
    }
  }
  rowAt_.clear();
}

std::vector<char> TCellTable::DeleteRows(const std::vector<int>& rows) {
  int left = 0;
  std::vector<char> gone = DeleteFlags(rows, rowCount_, left);
  if (left == rowCount_) return {};
  SettleRows();
  // Kept rows move up over the deleted ones, a row's texts at a time.
  const size_t cols = static_cast<size_t>(colCount_);
  size_t out = 0;
  for (size_t r = 0; r < gone.size(); ++r)
    if (!gone[r]) {
      if (out != r)
        std::move(cells_.begin() + static_cast<ptrdiff_t>(r * cols),
                  cells_.begin() + static_cast<ptrdiff_t>((r + 1) * cols),
                  cells_.begin() + static_cast<ptrdiff_t>(out * cols));
      ++out;
    }
  cells_.resize(out * cols);
  rowCount_ = static_cast<int>(out);
  return gone;
}

std::vector<char> TCellTable::DeleteColumns(const std::vector<int>& cols) {
  int left = 0;
  std::vector<char> gone = DeleteFlags(cols, colCount_, left);
  if (left == colCount_) return {};
  // The kept texts move into a fresh block, row after row in the order shown.
  std::vector<std::string> kept;
  kept.reserve(static_cast<size_t>(rowCount_) * static_cast<size_t>(left));
  for (int r = 0; r < rowCount_; ++r) {
    const size_t from = RowStart(r);
    for (size_t c = 0; c < static_cast<size_t>(colCount_); ++c)
      if (!gone[c]) kept.push_back(std::move(cells_[from + c]));
  }
  cells_ = std::move(kept);
  rowAt_.clear();
  colCount_ = left;
  return gone;
}

namespace {

// Eight bytes of a text from off on, most significant first, zero past its end.
uint64_t Chunk(std::string_view text, size_t off) {
  unsigned char b[8] = {};
  if (off < text.size()) std::memcpy(b, text.data() + off, std::min<size_t>(8, text.size() - off));
  uint64_t v = 0;
  for (unsigned char c : b) v = (v << 8) | c;
  return v;
}

// Sorts items by their texts byte by byte, descending with desc; items that
// tie keep their order (items come in ascending order, so the item number
// settles ties and a plain sort is stable). Sixteen bytes at a time: one pass
// orders by the first sixteen bytes, and only runs that tie there and go on
// are ordered again by the next sixteen, so each pass compares integers instead of
// following each text's pointer.
template <class TextOf>
void SortTexts(std::vector<int>& items, const TextOf& textOf, bool desc) {
  constexpr uint32_t kMore = 17;  // the tail of a text that goes on past the chunk
  struct Key {
    uint64_t high, low;  // sixteen bytes from the run's offset on
    uint32_t tail;       // bytes left from the offset on, kMore for more than sixteen
    int item;
  };
  auto fill = [&](Key& k, size_t off) {
    const std::string_view t = textOf(k.item);
    k.high = Chunk(t, off);
    k.low = Chunk(t, off + 8);
    k.tail = static_cast<uint32_t>(std::min<size_t>(t.size() - std::min(t.size(), off), kMore));
    // Descending: the larger chunk (and the longer text) first, ties still
    // in item order.
    if (desc) k.high = ~k.high, k.low = ~k.low, k.tail = kMore - k.tail;
  };
  std::vector<Key> keys(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    keys[i].item = items[i];
    fill(keys[i], 0);
  }
  // Two texts whose chunks tie: the one that ends first comes first; when
  // neither ends, the next chunk decides.
  auto less = [](const Key& a, const Key& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (a.tail != b.tail) return a.tail < b.tail;
    return a.item < b.item;
  };
  auto tie = [](const Key& a, const Key& b) {
    return a.high == b.high && a.low == b.low && a.tail == b.tail;
  };
  const uint32_t goesOn = desc ? 0 : kMore;
  struct Run {
    size_t from, to, off;
  };
  std::vector<Run> runs{{0, keys.size(), 0}};
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    const auto first = keys.begin() + static_cast<ptrdiff_t>(run.from),
               last = keys.begin() + static_cast<ptrdiff_t>(run.to);
    if (run.off > 0)
      for (auto k = first; k != last; ++k) fill(*k, run.off);
    std::sort(first, last, less);
    for (size_t i = run.from; i < run.to;) {
      size_t j = i + 1;
      while (j < run.to && tie(keys[j], keys[i])) ++j;
      if (j - i > 1 && keys[i].tail == goesOn) runs.push_back({i, j, run.off + 16});
      i = j;
    }
  }
  for (size_t i = 0; i < items.size(); ++i) items[i] = keys[i].item;
}

// A number with an item beside it as one unsigned key: keys sort in the
// order of their numbers (descending with desc), and equal numbers in the
// order of their items, so that a plain sort of keys made in item order is
// stable.
using TNumberKey = unsigned __int128;
TNumberKey NumberKey(double value, int item, bool desc) {
  const double v = value == 0 ? 0.0 : value;  // -0 ties with 0
  uint64_t bits = std::bit_cast<uint64_t>(v);
  bits = bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
  if (desc) bits = ~bits;
  return (static_cast<TNumberKey>(bits) << 64) | static_cast<uint32_t>(item);
}

int KeyItem(TNumberKey key) {
  return static_cast<int>(static_cast<uint32_t>(key));
}

}  // namespace

std::vector<int> SortedRowOrder(const TCellTable& table, int col, int first, const TRowSort& sort,
                                const std::vector<int>* initial) {
  const int n = std::max(table.RowCount() - first, 0);
  std::vector<int> order(static_cast<size_t>(n));
  if (initial && initial->size() == order.size())
    order = *initial;
  else
    std::iota(order.begin(), order.end(), 0);
  if (n <= 1 || col < 0 || col >= table.ColCount()) return order;
  const bool desc = sort.Descending;
  auto textOf = [&](int item) -> const std::string& {
    return table.Cell(col, first + order[static_cast<size_t>(item)]);
  };
  std::vector<int> sorted;
  sorted.reserve(static_cast<size_t>(n));
  auto put = [&](const std::vector<int>& items) {
    for (int i : items) sorted.push_back(order[static_cast<size_t>(i)]);
  };
  if (!sort.Number) {
    std::vector<int> all(static_cast<size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    SortTexts(all, textOf, desc);
    put(all);
    return sorted;
  }
  // Each cell is read once. Two cells compare as numbers when both are
  // numbers and as texts otherwise. When every text that is not a number
  // sorts below (or above) every number text byte by byte, that rule is a
  // plain order of three groups (low texts, numbers, high texts), each
  // sorted on its own. A text that falls between two numbers ("1x" between
  // "10" and "9") would make the rule circular, which no sort can follow;
  // such texts go with the high ones, so a mixed column still has one
  // order, and columns the rule does order keep its result.
  std::vector<TNumberKey> numbers;
  numbers.reserve(static_cast<size_t>(n));
  std::vector<int> others;
  others.reserve(static_cast<size_t>(n));
  std::string_view lowestNumber;
  for (int i = 0; i < n; ++i) {
    const std::string& text = textOf(i);
    double value = 0;
    if (!sort.Number(text, value)) {
      others.push_back(i);
      continue;
    }
    if (numbers.empty() || text < lowestNumber) lowestNumber = text;
    numbers.push_back(NumberKey(value, i, desc));
  }
  std::vector<int> low, high;
  for (int i : others) (numbers.empty() || textOf(i) < lowestNumber ? low : high).push_back(i);
  SortTexts(low, textOf, desc);
  SortTexts(high, textOf, desc);
  put(desc ? high : low);
  std::sort(numbers.begin(), numbers.end());
  for (TNumberKey k : numbers) sorted.push_back(order[static_cast<size_t>(KeyItem(k))]);
  put(desc ? low : high);
  return sorted;
}

}  // namespace kestrin
