// TNewGrid.
#include "platform/gridpack/NewGrid.h"

#include <algorithm>
#include <numeric>

namespace kestrin {

TNewGrid::TNewGrid(TComponent* owner) : TStringGrid(owner) {}

void TNewGrid::GotoCell(int col, int row) {
  // max keeps the clamp range valid when no column or row lies past the fixed ones: with one fixed
  // column and ColCount 1, any target becomes column 1.
  col = std::clamp(col, FixedCols(), std::max(FixedCols(), ColCount() - 1));
  row = std::clamp(row, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  FocusCell(col, row);
  // The grid scrolls only when the target lies outside the shown rows or columns, and a shown
  // count of 0 is taken as 1.
  if (row < TopRow() || row >= TopRow() + std::max(1, VisibleRowCount())) SetTopRow(row);
  if (col < LeftCol() || col >= LeftCol() + std::max(1, VisibleColCount())) SetLeftCol(col);
}

void TNewGrid::FitColumns(bool includeTitles, int padding) {
  TCanvas measure;
  measure.Font.Assign(Font);
  measure.Recording = false;
  std::vector<int> widths(static_cast<size_t>(ColCount()), 0);
  measure.Metrics().WidestInColumns(measure.Font, CellTable(),
                                    static_cast<size_t>(includeTitles ? 0 : FixedRows()), widths);
  // The handler may change the measured widths before they are applied, each with padding and at
  // least 8.
  if (OnFitShownText) OnFitShownText(this, measure, widths);
  for (int c = 0; c < ColCount(); ++c)
    SetColWidth(c, std::max(widths[static_cast<size_t>(c)] + padding, 8));
}

void TNewGrid::SortByColumn(int col, const TSortOptions& options, std::vector<int>* permutation,
                            const std::vector<int>* initial) {
  const int first = FixedRows();
  std::vector<int> order;
  // Only a text sort with a comparator takes the branch below.
  if (options.Number || !options.Compare) {
    order = SortedRowOrder(CellTable(), col, first,
                           TRowSort{options.Direction == 1, options.Number}, initial);
  } else {
    const int n = std::max(RowCount() - first, 0);
    order.resize(static_cast<size_t>(n));
    // order indexes rows from the first non-fixed one. initial is used only when its length
    // matches, otherwise the identity order is used.
    if (initial && initial->size() == order.size())
      order = *initial;
    else
      std::iota(order.begin(), order.end(), 0);
    if (col >= 0 && col < ColCount()) {
      auto key = [&](int i) { return Cell(col, first + i); };
      const bool desc = options.Direction == 1;
      // Rows that compare equal keep their prior order, and Direction 1 sorts descending.
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int r = options.Compare(key(a), key(b));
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
    // With HorAlign 1 the text is right-aligned with a 2-pixel margin: width 100 and text 30 give
    // x = 68. max(2, x) starts a text that is too wide 2 pixels in.
    int x = fmt.HorAlign == 1 ? rect.Width() - canvas.TextWidth(Cell(col, row)) - 2 : 2;
    canvas.TextOut(rect.Left + std::max(2, x), rect.Top + 2, std::string(Cell(col, row)));
  }
  canvas_ = nullptr;
}

}  // namespace kestrin
