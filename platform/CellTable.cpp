// The table of cell texts, its text store, and sorting its rows by a column.
#include "platform/CellTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "platform/LargeBlocks.h"

namespace kestrin {

namespace {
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

// The first chunk of a store: small, since most tables are a dialog's few
// cells; each next one doubles up to a slot.
constexpr size_t kFirstChunk = 256;
}  // namespace

// ---- the text store ----

void TTextStore::Grow(size_t n) {
  constexpr uint64_t slot = uint64_t{1} << kSlotBits;
  const uint64_t start = (end_ + slot - 1) & ~(slot - 1);
  size_t size = std::min<size_t>(std::max(kFirstChunk, last_ * 2), slot);
  if (size < n) size = (n + slot - 1) & ~(slot - 1);  // a long text: whole slots of its own
  if (start + size > (uint64_t{1} << 32)) throw std::length_error("text store full");
  auto chunk = std::make_unique_for_overwrite<char[]>(size);
  AdviseHugePages(chunk.get(), size);
  for (uint64_t at = 0; at < size; at += slot) slots_.push_back(chunk.get() + at);
  chunks_.push_back(std::move(chunk));
  end_ = start;
  limit_ = start + size;
  last_ = size;
  capacity_ += size;
}

uint32_t TTextStore::Reserve(size_t n, char*& out) {
  if (n == 0) {  // the empty text takes no room (and may come before any chunk)
    out = nullptr;
    return 0;
  }
  if (end_ + n > limit_) Grow(n);
  const uint32_t at = static_cast<uint32_t>(end_);
  out = slots_[at >> kSlotBits] + (at & kSlotMask);
  end_ += n;
  return at;
}

uint32_t TTextStore::Append(std::string_view text) {
  // Chunks never move, so a text of this very store stays readable while
  // the next chunk is made.
  char* out = nullptr;
  const uint32_t at = Reserve(text.size(), out);
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return at;
}

// ---- the table ----

TCellTable::TCellTable(int cols, int rows)
    : colCount_(std::max(cols, 1)), rowCount_(std::max(rows, 1)) {
  refs_.resize(static_cast<size_t>(rowCount_) * static_cast<size_t>(colCount_));
}

TTextStore& TCellTable::Own() {
  if (!own_) own_ = std::make_shared<TTextStore>();
  return *own_;
}

TCellRef TCellTable::Put(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() >= kBorrowed) throw std::length_error("cell text too long");
  return {Own().Append(text), static_cast<uint32_t>(text.size())};
}

void TCellTable::SetColCount(int n) {
  n = std::max(n, 1);
  if (n == colCount_) return;
  std::vector<TCellRef> refs(static_cast<size_t>(rowCount_) * static_cast<size_t>(n));
  const size_t keep = static_cast<size_t>(std::min(n, colCount_));
  for (int r = 0; r < rowCount_; ++r)
    std::copy_n(
        refs_.begin() + static_cast<ptrdiff_t>(Index(0, r)), keep,
        refs.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(r) * static_cast<size_t>(n)));
  refs_ = std::move(refs);
  rowAt_.clear();
  colCount_ = n;
}

void TCellTable::SetRowCount(int n) {
  n = std::max(n, 1);
  if (n == rowCount_) return;
  SettleRows();
  rowCount_ = n;
  refs_.resize(static_cast<size_t>(n) * static_cast<size_t>(colCount_));
}

void TCellTable::SetCell(int col, int row, std::string_view text) {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_) return;
  refs_[Index(col, row)] = Put(text);
}

void TCellTable::SetCellJoined(int col, int row, std::initializer_list<std::string_view> parts) {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_) return;
  size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  if (n == 0) {
    refs_[Index(col, row)] = {};
    return;
  }
  if (n >= kBorrowed) throw std::length_error("cell text too long");
  char* out = nullptr;
  const uint32_t at = Own().Reserve(n, out);
  for (std::string_view p : parts) {
    if (!p.empty()) std::memcpy(out, p.data(), p.size());
    out += p.size();
  }
  refs_[Index(col, row)] = {at, static_cast<uint32_t>(n)};
}

void TCellTable::CopyCell(int col, int row, const TCellTable& from, int fromCol, int fromRow) {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_) return;
  if (fromRow < 0 || fromRow >= from.rowCount_ || fromCol < 0 || fromCol >= from.colCount_) {
    refs_[Index(col, row)] = {};
    return;
  }
  const TCellRef ref = from.refs_[from.Index(fromCol, fromRow)];
  TCellRef& to = refs_[Index(col, row)];
  if (ref.Len == 0) {
    to = {};
    return;
  }
  // The store the text is in, and whether this table reads that store as
  // its own or as the borrowed one.
  const TTextStore* store =
      ref.Len & kBorrowed ? from.borrowed_.get() : static_cast<const TTextStore*>(from.own_.get());
  const uint32_t len = ref.Len & ~kBorrowed;
  if (store == own_.get())
    to = {ref.At, len};
  else if (store == borrowed_.get())
    to = {ref.At, len | kBorrowed};
  else
    to = Put(from.Text(ref));
}

void TCellTable::SetRowCells(int row, const std::vector<std::string>& cells) {
  if (row < 0 || row >= rowCount_) return;
  for (int c = 0; c < colCount_; ++c)
    SetCell(c, row,
            static_cast<size_t>(c) < cells.size() ? std::string_view(cells[static_cast<size_t>(c)])
                                                  : std::string_view());
}

TRowTexts TCellTable::RowTexts(int row) const {
  if (row < 0 || row >= rowCount_) throw std::out_of_range("table row " + std::to_string(row));
  return {*this, refs_.data() + Index(0, row), static_cast<size_t>(colCount_)};
}

std::vector<std::vector<std::string>> TCellTable::Rows() const {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<size_t>(rowCount_));
  for (int r = 0; r < rowCount_; ++r) {
    const TRowTexts cells = RowTexts(r);
    rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}

std::vector<std::string> TCellTable::Texts() const {
  std::vector<std::string> out;
  out.reserve(refs_.size());
  for (int r = 0; r < rowCount_; ++r)
    for (int c = 0; c < colCount_; ++c) out.emplace_back(Text(refs_[Index(c, r)]));
  return out;
}

std::vector<std::string> TCellTable::Col(int col) const {
  std::vector<std::string> v;
  v.reserve(static_cast<size_t>(rowCount_));
  for (int r = 0; r < rowCount_; ++r) v.emplace_back(Cell(col, r));
  return v;
}

void TCellTable::SetCol(int col, const std::vector<std::string>& texts) {
  for (int r = 0; r < rowCount_; ++r)
    SetCell(col, r,
            static_cast<size_t>(r) < texts.size() ? std::string_view(texts[static_cast<size_t>(r)])
                                                  : std::string_view());
}

void TCellTable::AssignCells(const std::vector<std::string>& cells, int cols) {
  const int width = std::max(cols, 1);
  const size_t rows = std::max<size_t>(
      1, (cells.size() + static_cast<size_t>(width) - 1) / static_cast<size_t>(width));
  // A fresh store: the texts the table held before stay with whoever still
  // reads them.
  *this = TCellTable(width, static_cast<int>(rows));
  for (size_t i = 0; i < cells.size(); ++i) refs_[i] = Put(cells[i]);
}

void TCellTable::BorrowTextsOf(const TCellTable& source, int cols, int rows) {
  // Taken before this table is emptied: source may be this table.
  std::shared_ptr<const TTextStore> borrowed = source.own_;
  *this = TCellTable(cols, rows);
  borrowed_ = std::move(borrowed);
}

std::vector<std::string> TCellTable::TakeCells() {
  std::vector<std::string> out = Texts();
  *this = TCellTable(colCount_, rowCount_);
  return out;
}

std::vector<std::string> TCellTable::TakeTransposed() {
  Transpose();
  std::vector<std::string> out = Texts();
  *this = TCellTable(1, 1);
  return out;
}

void TCellTable::Transpose() {
  SettleRows();
  const size_t rows = static_cast<size_t>(rowCount_), cols = static_cast<size_t>(colCount_);
  // Tile by tile, so that both the rows read and the columns written stay in
  // the cache. Only references move.
  constexpr size_t kTile = 32;
  std::vector<TCellRef> out(rows * cols);
  for (size_t r0 = 0; r0 < rows; r0 += kTile)
    for (size_t c0 = 0; c0 < cols; c0 += kTile)
      for (size_t r = r0; r < std::min(rows, r0 + kTile); ++r)
        for (size_t c = c0; c < std::min(cols, c0 + kTile); ++c)
          out[c * rows + r] = refs_[r * cols + c];
  refs_ = std::move(out);
  colCount_ = static_cast<int>(rows);
  rowCount_ = static_cast<int>(cols);
}

bool TCellTable::PermuteRows(int first, const std::vector<int>& order) {
  const int n = std::max(rowCount_ - first, 0);
  if (first < 0 || static_cast<int>(order.size()) != n) return false;
  std::vector<char> seen(static_cast<size_t>(n), 0);
  for (int i : order) {  // anything but a permutation is refused
    if (i < 0 || i >= n || seen[static_cast<size_t>(i)]) return false;
    seen[static_cast<size_t>(i)] = 1;
  }
  // The references stay where they are: the rows' places in storage follow
  // the order.
  if (rowAt_.empty()) {
    rowAt_.resize(static_cast<size_t>(rowCount_));
    std::iota(rowAt_.begin(), rowAt_.end(), 0);
  }
  std::vector<int> at(static_cast<size_t>(n));
  for (size_t i = 0; i < order.size(); ++i) at[i] = rowAt_[static_cast<size_t>(first + order[i])];
  std::copy(at.begin(), at.end(), rowAt_.begin() + first);
  return true;
}

void TCellTable::SettleRows() {
  if (rowAt_.empty()) return;
  // In place, one cycle of the order at a time: each row's references are
  // swapped along the cycle, so no second block is allocated.
  const size_t cols = static_cast<size_t>(colCount_);
  auto row = [&](int i) {
    return refs_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(i) * cols);
  };
  const int n = static_cast<int>(rowAt_.size());
  std::vector<char> done(static_cast<size_t>(n), 0);
  for (int start = 0; start < n; ++start) {
    if (done[static_cast<size_t>(start)]) continue;
    // Row start takes the stored row rowAt_ names, which takes its own, and so on.
    for (int at = start;;) {
      done[static_cast<size_t>(at)] = 1;
      const int from = rowAt_[static_cast<size_t>(at)];
      if (from == start) break;
      std::swap_ranges(row(at), row(at) + static_cast<ptrdiff_t>(cols), row(from));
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
  // Kept rows move up over the deleted ones, a row's references at a time.
  const size_t cols = static_cast<size_t>(colCount_);
  size_t out = 0;
  for (size_t r = 0; r < gone.size(); ++r)
    if (!gone[r]) {
      if (out != r)
        std::copy_n(refs_.begin() + static_cast<ptrdiff_t>(r * cols), cols,
                    refs_.begin() + static_cast<ptrdiff_t>(out * cols));
      ++out;
    }
  refs_.resize(out * cols);
  rowCount_ = static_cast<int>(out);
  return gone;
}

std::vector<char> TCellTable::DeleteColumns(const std::vector<int>& cols) {
  int left = 0;
  std::vector<char> gone = DeleteFlags(cols, colCount_, left);
  if (left == colCount_) return {};
  std::vector<TCellRef> kept;
  kept.reserve(static_cast<size_t>(rowCount_) * static_cast<size_t>(left));
  for (int r = 0; r < rowCount_; ++r)
    for (int c = 0; c < colCount_; ++c)
      if (!gone[static_cast<size_t>(c)]) kept.push_back(refs_[Index(c, r)]);
  refs_ = std::move(kept);
  rowAt_.clear();
  colCount_ = left;
  return gone;
}

size_t TCellTable::Footprint() const {
  return refs_.capacity() * sizeof(TCellRef) + rowAt_.capacity() * sizeof(int) +
         (own_ ? own_->Capacity() : 0);
}

bool TCellTable::SharesTextsWith(const TCellTable& other) const {
  return other.own_ && (own_ == other.own_ || borrowed_ == other.own_);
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
  auto textOf = [&](int item) -> std::string_view {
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
    const std::string_view text = textOf(i);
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
