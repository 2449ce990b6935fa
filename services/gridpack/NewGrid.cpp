// TNewGrid.
#include "services/gridpack/NewGrid.h"

#include <algorithm>
#include <numeric>

namespace kestrin {

TNewGrid::TNewGrid(TComponent* owner) : TStringGrid(owner) {}

void TNewGrid::GotoCell(int col, int row) {
  // Clamps into the scrollable cells. The max keeps the range valid when there are none: with one
  // fixed column and ColCount 1, any col becomes 1.
  col = std::clamp(col, FixedCols(), std::max(FixedCols(), ColCount() - 1));
  row = std::clamp(row, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  FocusCell(col, row);
  // Scrolls only when the target is outside the visible window. A zero visible count is treated as
  // one, so a row equal to TopRow is left in place.
  if (row < TopRow() || row >= TopRow() + std::max(1, VisibleRowCount())) SetTopRow(row);
  if (col < LeftCol() || col >= LeftCol() + std::max(1, VisibleColCount())) SetLeftCol(col);
}

void TNewGrid::FitColumns(bool includeTitles, int padding) {
  TCanvas measure;
  measure.Font.Assign(Font);
  measure.Recording = false;
  std::vector<int> widths(static_cast<size_t>(ColCount()), 0);
  // With includeTitles the widths are measured from row 0; otherwise the fixed title rows are left
  // out.
  measure.Metrics().WidestInColumns(measure.Font, Cells(), static_cast<size_t>(ColCount()),
                                    static_cast<size_t>(includeTitles ? 0 : FixedRows()), widths);
  // The handler may change the measured widths before they are applied.
  if (OnFitShownText) OnFitShownText(this, measure, widths);
  for (int c = 0; c < ColCount(); ++c)
    SetColWidth(c, std::max(widths[static_cast<size_t>(c)] + padding, 8));
}

void TNewGrid::SortByColumn(int col, const TSortOptions& options, std::vector<int>* permutation,
                            const std::vector<int>* initial) {
  const int first = FixedRows();
  const int n = std::max(RowCount() - first, 0);
  std::vector<int> order(static_cast<size_t>(n));
  // Order entries are offsets from the first non-fixed row. A caller's initial order is used only
  // when its size matches that row count; otherwise rows start in their present order.
  if (initial && initial->size() == order.size())
    order = *initial;
  else
    std::iota(order.begin(), order.end(), 0);
  // With fewer than two rows or an out-of-range column nothing is sorted, but the starting order
  // is still applied and returned.
  if (n > 1 && col >= 0 && col < ColCount()) {
    const bool desc = options.Direction == 1;
    if (options.Number) {
      // Each cell is read once; the sort then compares the read keys.
      // The first eight bytes of the text, most significant first, decide most
      // text comparisons without following the pointer.
      struct Key {
        double value;
        uint64_t prefix;
        int row;
        bool number;
      };
      std::vector<Key> keys(static_cast<size_t>(n));
      bool allNumbers = true;
      for (int i = 0; i < n; ++i) {
        Key& k = keys[static_cast<size_t>(i)];
        k.row = order[static_cast<size_t>(i)];
        const std::string& text = Cell(col, first + k.row);
        k.value = 0;
        k.number = options.Number(text, k.value);
        allNumbers = allNumbers && k.number;
        k.prefix = 0;
        for (size_t b = 0; b < 8; ++b)
          k.prefix = (k.prefix << 8) | (b < text.size() ? static_cast<unsigned char>(text[b]) : 0u);
      }
      if (allNumbers) {
        // Numbers only: pairs of value and row are half the bytes to move.
        std::vector<std::pair<double, int>> pairs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
          pairs[static_cast<size_t>(i)] = {keys[static_cast<size_t>(i)].value,
                                           keys[static_cast<size_t>(i)].row};
        if (desc)
          std::stable_sort(pairs.begin(), pairs.end(),
                           [](const auto& a, const auto& b) { return a.first > b.first; });
        else
          std::stable_sort(pairs.begin(), pairs.end(),
                           [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 0; i < n; ++i)
          order[static_cast<size_t>(i)] = pairs[static_cast<size_t>(i)].second;
      } else {
        auto compare = [&](const Key& a, const Key& b) {
          // Two numbers compare by value. A number against a text, or two texts, compares by
          // prefix and then by the full text.
          if (a.number && b.number) return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
          if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
          int c = Cell(col, first + a.row).compare(Cell(col, first + b.row));
          return c < 0 ? -1 : c > 0 ? 1 : 0;
        };
        if (desc)
          std::stable_sort(keys.begin(), keys.end(),
                           [&](const Key& a, const Key& b) { return compare(a, b) > 0; });
        else
          std::stable_sort(keys.begin(), keys.end(),
                           [&](const Key& a, const Key& b) { return compare(a, b) < 0; });
        for (int i = 0; i < n; ++i)
          order[static_cast<size_t>(i)] = keys[static_cast<size_t>(i)].row;
      }
    } else {
      // Without a Number reader, cells compare as text, through options.Compare when it is set.
      auto key = [&](int i) -> const std::string& { return Cell(col, first + i); };
      TCompareFunc cmp = options.Compare;
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int r = cmp ? cmp(key(a), key(b)) : key(a).compare(key(b));
        return desc ? r > 0 : r < 0;
      });
    }
  }
  PermuteRows(order);
  // permutation[i] is the original offset of the row that now sits at position i.
  if (permutation) *permutation = std::move(order);
}

void TNewGrid::PermuteRows(const std::vector<int>& order) {
  bool same = true;
  // An identity order moves no rows, but the grid is repainted either way.
  for (size_t i = 0; i < order.size() && same; ++i) same = order[i] == static_cast<int>(i);
  if (!same) TStringGrid::PermuteRows(FixedRows(), order);
  Invalidate();
}

void TNewGrid::ColumnWidthsChanged() {
  if (OnColumnWidthsChanged) OnColumnWidthsChanged(this);
}

void TNewGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect,
                        TGridDrawState state) {
  // canvas_ points at the canvas only while this cell is being drawn and is null afterwards.
  canvas_ = &canvas;
  // The colour handler receives row before col, the reverse of the format handler.
  if (OnGetCellColor) OnGetCellColor(this, row, col, state, canvas.Brush, canvas.Font);
  TFormatOptions fmt;
  if (OnGetCellFormat) OnGetCellFormat(this, col, row, state, fmt);
  if (OnAfDrawCell) {
    // The owner paints the cell itself on the prepared canvas.
    OnAfDrawCell(this, col, row, rect, state, fmt);
  } else {
    canvas.FillRect(rect);
    // HorAlign 1 right-aligns with a 2-pixel margin. When the text is wider than the cell (width
    // 50, text 60, x = -12), the max puts it 2 pixels in from the left.
    int x = fmt.HorAlign == 1 ? rect.Width() - canvas.TextWidth(Cell(col, row)) - 2 : 2;
    canvas.TextOut(rect.Left + std::max(2, x), rect.Top + 2, Cell(col, row));
  }
  canvas_ = nullptr;
}

}  // namespace kestrin
