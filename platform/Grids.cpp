// The string grid.
#include "platform/Grids.h"

#include <algorithm>
#include <stdexcept>

namespace kestrin {

// Widths and heights are sized to the 5 × 5 table; the fields give one fixed row and column and
// the current cell (1, 1).
TStringGrid::TStringGrid(TComponent* owner)
    : TWinControl(owner), table_(std::make_shared<TCellTable>(5, 5)) {
  Color = clWindow;
  Width = 320;
  Height = 120;
  colWidths_.assign(static_cast<size_t>(ColCount()), defaultColWidth_);
  rowHeights_.assign(static_cast<size_t>(RowCount()), defaultRowHeight_);
}

void TStringGrid::ShowTable(std::shared_ptr<TCellTable> table) {
  // A null table is replaced by a fresh one, so table_ is never null.
  if (!table) table = std::make_shared<TCellTable>();
  table_ = std::move(table);
  TableChanged();
}

void TStringGrid::TableChanged() {
  // Which counts changed is judged by comparing the stored lists with the table before resizing;
  // kept lines keep their sizes, new ones get the defaults, and the cells are reported changed
  // every time.
  const bool cols = colWidths_.size() != static_cast<size_t>(ColCount()),
             rows = rowHeights_.size() != static_cast<size_t>(RowCount());
  colWidths_.resize(static_cast<size_t>(ColCount()), defaultColWidth_);
  rowHeights_.resize(static_cast<size_t>(RowCount()), defaultRowHeight_);
  ClampFixed();
  if (cols) Changed("ColCount");
  if (rows) Changed("RowCount");
  Invalidate();
}

void TStringGrid::ClampFixed() {
  // Keeps at least one unfixed line: with 3 rows, FixedRows 5 becomes 2.
  if (fixedCols_ >= ColCount()) fixedCols_ = ColCount() - 1;
  if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
  ClampScroll();
}

void TStringGrid::SetColCount(int n) {
  // Counts below one become one; an unchanged count reports nothing.
  n = std::max(n, 1);
  if (n == ColCount()) return;
  table_->SetColCount(n);
  colWidths_.resize(static_cast<size_t>(n), defaultColWidth_);
  ClampFixed();
  Changed("ColCount");
}

void TStringGrid::SetRowCount(int n) {
  n = std::max(n, 1);
  if (n == RowCount()) return;
  table_->SetRowCount(n);
  rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
  ClampFixed();
  Changed("RowCount");
}

void TStringGrid::SetFixedCols(int n) {
  // Clamped to 0 .. count - 1 and reported even when unchanged.
  fixedCols_ = std::clamp(n, 0, ColCount() - 1);
  ClampScroll();
  Changed("FixedCols");
}

void TStringGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, RowCount() - 1);
  ClampScroll();
  Changed("FixedRows");
}

void TStringGrid::AssignRows(const std::vector<std::vector<std::string>>& rows) {
  const int cols = ColCount();
  // The new table has the current column count and at least one row, so an empty list leaves one
  // empty row.
  TCellTable table(cols, static_cast<int>(std::max<size_t>(rows.size(), 1)));
  for (size_t r = 0; r < rows.size(); ++r) table.SetRowCells(static_cast<int>(r), rows[r]);
  AssignTable(std::move(table));
}

void TStringGrid::AssignTable(TCellTable&& table) {
  // The old table is replaced, never widened: every text is new.
  const bool widthChanged = table.ColCount() != ColCount();
  *table_ = std::move(table);
  // widthChanged was taken before the move, as ColCount() reads the new table afterwards; a table
  // of the same width keeps its column widths, while heights are always reset and the row count
  // always reported.
  if (widthChanged) colWidths_.resize(static_cast<size_t>(ColCount()), defaultColWidth_);
  rowHeights_.assign(static_cast<size_t>(RowCount()), defaultRowHeight_);
  ClampFixed();
  if (widthChanged) Changed("ColCount");
  Changed("RowCount");
}

void TStringGrid::AssignCells(const std::vector<std::string>& cells, int cols) {
  TCellTable table;
  table.AssignCells(cells, cols);
  AssignTable(std::move(table));
}

void TStringGrid::AssignCells(const std::vector<std::string>& cells) {
  AssignCells(cells, ColCount());
}

std::vector<std::string> TStringGrid::TakeCells() {
  return table_->TakeCells();
}

std::vector<std::string> TStringGrid::TakeTransposed() {
  std::vector<std::string> out = table_->TakeTransposed();
  // The grid is left with one cell, so widths, heights and fixed lines shrink to match, and with
  // nothing fixed ClampScroll puts the scroll position at 0, 0.
  colWidths_.assign(1, defaultColWidth_);
  rowHeights_.assign(1, defaultRowHeight_);
  fixedCols_ = fixedRows_ = 0;
  ClampScroll();
  Changed("ColCount");
  Changed("RowCount");
  return out;
}

void TStringGrid::PermuteRows(int first, const std::vector<int>& order) {
  // A refused order changes nothing and reports nothing.
  if (!table_->PermuteRows(first, order)) return;
  // The heights follow the rows.
  std::vector<int> heights(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    heights[i] = rowHeights_[static_cast<size_t>(first + order[i])];
  std::copy(heights.begin(), heights.end(), rowHeights_.begin() + first);
  Changed("RowHeights");
}

void TStringGrid::SetDefaultColWidth(int w) {
  defaultColWidth_ = w;
  colWidths_.assign(static_cast<size_t>(ColCount()), w);
  Changed("ColWidths");
}

void TStringGrid::SetColWidths(const std::vector<int>& widths) {
  // A list of the wrong length is ignored, and an equal one reports nothing.
  if (widths.size() != colWidths_.size() || widths == colWidths_) return;
  colWidths_ = widths;
  Changed("ColWidths");
}

void TStringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = h;
  rowHeights_.assign(static_cast<size_t>(RowCount()), h);
  Changed("RowHeights");
}

int TStringGrid::ColWidths(int col) const {
  return col >= 0 && col < ColCount() ? colWidths_[static_cast<size_t>(col)] : defaultColWidth_;
}

int TStringGrid::RowHeights(int row) const {
  return row >= 0 && row < RowCount() ? rowHeights_[static_cast<size_t>(row)] : defaultRowHeight_;
}

void TStringGrid::SetColWidth(int col, int w) {
  if (col < 0 || col >= ColCount() || colWidths_[static_cast<size_t>(col)] == w) return;
  colWidths_[static_cast<size_t>(col)] = w;
  Changed("ColWidths");
}

void TStringGrid::SetRowHeight(int row, int h) {
  if (row < 0 || row >= RowCount() || rowHeights_[static_cast<size_t>(row)] == h) return;
  rowHeights_[static_cast<size_t>(row)] = h;
  Changed("RowHeights");
}

void TStringGrid::SetSelection(const TGridRect& r) {
  // Example: current (1, 1) and selection {2, 2, 4, 5} make (4, 5) current; the rectangle itself
  // is not checked against the grid.
  selection_ = r;
  // The current cell is a corner of the selection: one left outside moves to
  // its bottom right, as the class library keeps it.
  if (col_ < r.Left || col_ > r.Right || row_ < r.Top || row_ > r.Bottom)
    col_ = r.Right, row_ = r.Bottom;
  Changed("Selection");
  // Only this setter runs OnSelectionChange; FocusCell and the mouse only report the change.
  if (OnSelectionChange) OnSelectionChange(this);
}

void TStringGrid::FocusCell(int col, int row) {
  col_ = col, row_ = row;
  selection_ = {col, row, col, row};
  Changed("Selection");
}

void TStringGrid::ClampScroll() {
  // std::max keeps the upper bound at least the lower one, as std::clamp requires.
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, ColCount() - 1));
}

void TStringGrid::SetTopRow(int r) {
  topRow_ = r;
  ClampScroll();
  Changed("TopRow");
}

void TStringGrid::SetLeftCol(int c) {
  leftCol_ = c;
  ClampScroll();
  Changed("LeftCol");
}

int TStringGrid::VisibleColCount() const {
  // Fixed columns are counted in first; scrolled columns then count while they start left of
  // Width, so a partly shown one counts. Example: Width 320, widths 64 plus a line each, one
  // fixed: columns start at 65, 130, 195 and 260, giving 4.
  int x = 0;
  for (int c = 0; c < fixedCols_; ++c) x += ColWidths(c) + GridLineWidth();
  int n = 0;
  for (int c = leftCol_; c < ColCount() && x < Width; ++c, ++n) x += ColWidths(c) + GridLineWidth();
  return n;
}

// Rows work as columns do: Height 120 with rows of 24 pixels plus a line gives 4.
int TStringGrid::VisibleRowCount() const {
  int y = 0;
  for (int r = 0; r < fixedRows_; ++r) y += RowHeights(r) + GridLineWidth();
  int n = 0;
  for (int r = topRow_; r < RowCount() && y < Height; ++r, ++n)
    y += RowHeights(r) + GridLineWidth();
  return n;
}

void TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
  col = row = -1;
  int px = 0;
  for (int c = 0; c < ColCount(); ++c) {
    // After the fixed columns the walk jumps to leftCol_, skipping scrolled-away ones; each cell
    // owns the grid line after it, and the walk does not stop at the control's width.
    if (c == fixedCols_) c = leftCol_;
    if (c >= ColCount()) break;
    int w = ColWidths(c) + GridLineWidth();
    if (x >= px && x < px + w) {
      col = c;
      break;
    }
    px += w;
  }
  int py = 0;
  for (int r = 0; r < RowCount(); ++r) {
    if (r == fixedRows_) r = topRow_;
    if (r >= RowCount()) break;
    int h = RowHeights(r) + GridLineWidth();
    if (y >= py && y < py + h) {
      row = r;
      break;
    }
    py += h;
  }
}

TRect TStringGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  // Cells scrolled away get an empty rectangle; cells past the control's edge still get one.
  if ((col >= fixedCols_ && col < leftCol_) || (row >= fixedRows_ && row < topRow_)) return {};
  int x = 0;
  for (int c = 0; c < col; ++c) {
    if (c == fixedCols_) c = leftCol_;
    if (c >= col) break;
    // x sums cells and lines left of col along the same walk as MouseToCell: one fixed column,
    // leftCol_ 3 and widths 64 put column 4 at 65 + 65 = 130.
    x += ColWidths(c) + GridLineWidth();
  }
  int y = 0;
  for (int r = 0; r < row; ++r) {
    if (r == fixedRows_) r = topRow_;
    if (r >= row) break;
    y += RowHeights(r) + GridLineWidth();
  }
  return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only a single left press on an unfixed cell moves the selection; a point outside every cell
  // gives -1 and fails the test.
  if (button == TMouseButton::mbLeft && !(shift & ssDouble)) {
    int c, r;
    MouseToCell(x, y, c, r);
    if (c >= fixedCols_ && r >= fixedRows_) {
      if ((shift & ssShift) && (Options() & goRangeSelect)) {
        // Shift with range selection spans from the current cell, which stays put as the anchor.
        selection_ = {std::min(col_, c), std::min(row_, r), std::max(col_, c), std::max(row_, r)};
        Changed("Selection");
      } else {
        FocusCell(c, r);
      }
      // Later moves extend the selection until MouseUp.
      mouseSelecting_ = true;
    }
  }
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  // The event runs for every press; a double press then runs DblClick.
  if (shift & ssDouble) DblClick();
}

void TStringGrid::MouseMove(TShiftState shift, int x, int y) {
  if (mouseSelecting_ && (Options() & goRangeSelect)) {
    int c, r;
    MouseToCell(x, y, c, r);
    if (c >= fixedCols_ && r >= fixedRows_) {
      // Moves off the cells leave the last selection as it was.
      selection_ = {std::min(col_, c), std::min(row_, r), std::max(col_, c), std::max(row_, r)};
      Changed("Selection");
    }
  }
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TStringGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  mouseSelecting_ = false;
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  // Every left release clicks, wherever the press was.
  if (button == TMouseButton::mbLeft) Click();
}

void TStringGrid::DeleteRow(int row) {
  if (row < 0 || row >= RowCount() || RowCount() <= 1) return;
  DeleteRows({row});
}

void TStringGrid::DeleteColumn(int col) {
  if (col < 0 || col >= ColCount() || ColCount() <= 1) return;
  DeleteColumns({col});
}

namespace {
template <class T>
void EraseFlagged(std::vector<T>& v, const std::vector<char>& gone) {
  // Moves kept items forward in order and cuts the tail; gone needs an entry for each item.
  size_t out = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (!gone[i]) {
      if (out != i) v[out] = std::move(v[i]);
      ++out;
    }
  v.resize(out);
}
}  // namespace

void TStringGrid::DeleteRows(const std::vector<int>& rows) {
  const std::vector<char> gone = table_->DeleteRows(rows);
  // No flags means nothing was deleted, so nothing is reported; otherwise the heights drop by the
  // same flags and stay aligned with the rows.
  if (gone.empty()) return;
  EraseFlagged(rowHeights_, gone);
  ClampFixed();
  Changed("RowCount");
}

void TStringGrid::DeleteColumns(const std::vector<int>& cols) {
  const std::vector<char> gone = table_->DeleteColumns(cols);
  if (gone.empty()) return;
  EraseFlagged(colWidths_, gone);
  ClampFixed();
  Changed("ColCount");
}

TGridDrawState TStringGrid::CellState(int col, int row) const {
  if (col < fixedCols_ || row < fixedRows_) return gdFixed;
  TGridDrawState s = 0;
  const TGridRect& sel = selection_;
  if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom) s |= gdSelected;
  if (col == col_ && row == row_) s |= gdFocused;
  return s;
}

void TStringGrid::PaintCell(TCanvas& canvas, int col, int row) {
  PaintCellAt(canvas, col, row, CellRect(col, row));
}

TRect TStringGrid::CellRectUnscrolled(int col, int row) const {
  int x = 0, y = 0;
  // Sums every earlier line, scrolled or not, with no range check.
  for (int c = 0; c < col; ++c) x += ColWidths(c) + GridLineWidth();
  for (int r = 0; r < row; ++r) y += RowHeights(r) + GridLineWidth();
  return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

void TStringGrid::PaintCellAt(TCanvas& canvas, int col, int row, const TRect& rect) {
  TGridDrawState state = CellState(col, row);
  // The grid's font is copied in for each cell, so a change DrawCell makes does not reach the next
  // cell.
  canvas.Font.Assign(Font);
  canvas.Brush.Color =
      (state & gdFixed) ? FixedColor()
      : (state & gdSelected) && !(state == gdFocused && !(Options() & goDrawFocusSelected))
          ? clHighlight
          : Color();
  // Unfixed cells that are selected or focused draw their text in the highlight colour.
  if ((state & (gdSelected | gdFocused)) && !(state & gdFixed))
    canvas.Font.SetColor(clHighlightText);
  DrawCell(canvas, col, row, rect, state);
}

void TStringGrid::Paint(TCanvas& canvas) {
  int cols = VisibleColCount(), rows = VisibleRowCount();
  // Fixed rows come first, then scrolled ones; in each row fixed columns come before the visible
  // scrolled ones, so the corner cells are painted too.
  auto each = [&](auto f) {
    for (int r = 0; r < fixedRows_; ++r) {
      for (int c = 0; c < fixedCols_; ++c) f(c, r);
      for (int c = leftCol_; c < leftCol_ + cols; ++c) f(c, r);
    }
    for (int r = topRow_; r < topRow_ + rows; ++r) {
      for (int c = 0; c < fixedCols_; ++c) f(c, r);
      for (int c = leftCol_; c < leftCol_ + cols; ++c) f(c, r);
    }
  };
  each([&](int c, int r) { PaintCell(canvas, c, r); });
}

void TStringGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState) {
  canvas.FillRect(rect);
  // The text is neither clipped nor wrapped to the cell.
  canvas.TextOut(rect.Left + 2, rect.Top + 2, std::string(Cell(col, row)));
}

void TStringGrid::BeginDrag(bool) {
  // The argument is ignored; dragging starts at once.
  dragging_ = true;
  Changed("BeginDrag");
}

}  // namespace kestrin
