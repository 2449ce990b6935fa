// TNewGrid.
#include "platform/gridpack/NewGrid.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <string_view>

namespace kestrin {

TNewGrid::TNewGrid(TComponent* owner) : TStringGrid(owner) {}

void TNewGrid::GotoCell(int col, int row) {
  col = std::clamp(col, FixedCols(), std::max(FixedCols(), ColCount() - 1));
  row = std::clamp(row, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  FocusCell(col, row);
  if (row < TopRow() || row >= TopRow() + std::max(1, VisibleRowCount())) SetTopRow(row);
  if (col < LeftCol() || col >= LeftCol() + std::max(1, VisibleColCount())) SetLeftCol(col);
}

void TNewGrid::FitColumns(bool includeTitles, int padding) {
  TCanvas measure;
  measure.Font.Assign(Font);
  measure.Recording = false;
  std::vector<int> widths(static_cast<size_t>(ColCount()), 0);
  measure.Metrics().WidestInColumns(measure.Font, Cells(), static_cast<size_t>(ColCount()),
                                    static_cast<size_t>(includeTitles ? 0 : FixedRows()), widths);
  if (OnFitShownText) OnFitShownText(this, measure, widths);
  for (int c = 0; c < ColCount(); ++c)
    SetColWidth(c, std::max(widths[static_cast<size_t>(c)] + padding, 8));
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

void TNewGrid::SortByColumn(int col, const TSortOptions& options, std::vector<int>* permutation,
                            const std::vector<int>* initial) {
  const int first = FixedRows();
  const int n = std::max(RowCount() - first, 0);
  std::vector<int> order(static_cast<size_t>(n));
  if (initial && initial->size() == order.size())
    order = *initial;
  else
    std::iota(order.begin(), order.end(), 0);
  if (n > 1 && col >= 0 && col < ColCount()) {
    const bool desc = options.Direction == 1;
    if (options.Number) {
      // Each cell is read once. Two cells compare as numbers when both are
      // numbers and as texts otherwise. When every text that is not a number
      // sorts below (or above) every number text byte by byte, that rule is a
      // plain order of three groups (low texts, numbers, high texts), each
      // sorted on its own. A text that falls between two numbers ("1x" between
      // "10" and "9") would make the rule circular, which no sort can follow;
      // such texts go with the high ones, so a mixed column still has one
      // order, and columns the rule does order keep its result.
      auto textOf = [&](int item) -> const std::string& {
        return Cell(col, first + order[static_cast<size_t>(item)]);
      };
      std::vector<TNumberKey> numbers;
      numbers.reserve(static_cast<size_t>(n));
      std::vector<int> others;
      others.reserve(static_cast<size_t>(n));
      std::string_view lowestNumber;
      for (int i = 0; i < n; ++i) {
        const std::string& text = textOf(i);
        double value = 0;
        if (!options.Number(text, value)) {
          others.push_back(i);
          continue;
        }
        if (numbers.empty() || text < lowestNumber) lowestNumber = text;
        numbers.push_back(NumberKey(value, i, desc));
      }
      std::vector<int> low, high;
      for (int i : others) (numbers.empty() || textOf(i) < lowestNumber ? low : high).push_back(i);
      std::vector<int> sorted;
      sorted.reserve(static_cast<size_t>(n));
      SortTexts(low, textOf, desc);
      SortTexts(high, textOf, desc);
      auto put = [&](const std::vector<int>& items) {
        for (int i : items) sorted.push_back(order[static_cast<size_t>(i)]);
      };
      put(desc ? high : low);
      std::sort(numbers.begin(), numbers.end());
      for (TNumberKey k : numbers) sorted.push_back(order[static_cast<size_t>(KeyItem(k))]);
      put(desc ? low : high);
      order = std::move(sorted);
    } else {
      auto key = [&](int i) -> const std::string& { return Cell(col, first + i); };
      TCompareFunc cmp = options.Compare;
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int r = cmp ? cmp(key(a), key(b)) : key(a).compare(key(b));
        return desc ? r > 0 : r < 0;
      });
    }
  }
  PermuteRows(order);
  if (permutation) *permutation = std::move(order);
}

void TNewGrid::PermuteRows(const std::vector<int>& order) {
  bool same = true;
  for (size_t i = 0; i < order.size() && same; ++i) same = order[i] == static_cast<int>(i);
  if (!same) TStringGrid::PermuteRows(FixedRows(), order);
  Invalidate();
}

void TNewGrid::ColumnWidthsChanged() {
  if (OnColumnWidthsChanged) OnColumnWidthsChanged(this);
}

void TNewGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect,
                        TGridDrawState state) {
  canvas_ = &canvas;
  if (OnGetCellColor) OnGetCellColor(this, row, col, state, canvas.Brush, canvas.Font);
  TFormatOptions fmt;
  if (OnGetCellFormat) OnGetCellFormat(this, col, row, state, fmt);
  if (OnAfDrawCell) {
    // The owner paints the cell itself on the prepared canvas.
    OnAfDrawCell(this, col, row, rect, state, fmt);
  } else {
    canvas.FillRect(rect);
    int x = fmt.HorAlign == 1 ? rect.Width() - canvas.TextWidth(Cell(col, row)) - 2 : 2;
    canvas.TextOut(rect.Left + std::max(2, x), rect.Top + 2, Cell(col, row));
  }
  canvas_ = nullptr;
}

}  // namespace kestrin
