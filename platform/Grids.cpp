// The string grid.
#include "platform/Grids.h"

#include <algorithm>

namespace kestrin {

namespace {
const std::string kEmpty;
}

TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner) {
  Color = clWindow;
  Width = 320;
  Height = 120;
  rows_.assign(5, std::vector<std::string>(static_cast<size_t>(colCount_)));
  colWidths_.assign(static_cast<size_t>(colCount_), defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
}

void TStringGrid::SetColCount(int n) {
  n = std::max(n, 1);
  if (n == colCount_) return;
  colCount_ = n;
  for (auto& r : rows_) r.resize(static_cast<size_t>(n));
  colWidths_.resize(static_cast<size_t>(n), defaultColWidth_);
  if (fixedCols_ >= n) fixedCols_ = n - 1;
  ClampScroll();
  Changed("ColCount");
}

void TStringGrid::SetRowCount(int n) {
  n = std::max(n, 1);
  if (n == RowCount()) return;
  rows_.resize(static_cast<size_t>(n), std::vector<std::string>(static_cast<size_t>(colCount_)));
  rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
  if (fixedRows_ >= n) fixedRows_ = n - 1;
  ClampScroll();
  Changed("RowCount");
}

void TStringGrid::SetFixedCols(int n) {
  fixedCols_ = std::clamp(n, 0, colCount_ - 1);
  ClampScroll();
  Changed("FixedCols");
}

void TStringGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, RowCount() - 1);
  ClampScroll();
  Changed("FixedRows");
}

const std::string& TStringGrid::Cell(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return kEmpty;
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, std::string text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return;
  rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
}

void TStringGrid::SetRowCells(int row, std::vector<std::string> cells) {
  if (row < 0 || row >= RowCount()) return;
  cells.resize(static_cast<size_t>(colCount_));
  rows_[static_cast<size_t>(row)] = std::move(cells);
}

void TStringGrid::AssignRows(std::vector<std::vector<std::string>> rows) {
  if (rows.empty()) rows.emplace_back();
  for (auto& r : rows) r.resize(static_cast<size_t>(colCount_));
  rows_ = std::move(rows);
  rowHeights_.assign(rows_.size(), defaultRowHeight_);
  if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
  ClampScroll();
  Changed("RowCount");
}

std::vector<std::string> TStringGrid::Col(int col) const {
  std::vector<std::string> v;
  v.reserve(rows_.size());
  for (int r = 0; r < RowCount(); ++r) v.push_back(Cell(col, r));
  return v;
}

void TStringGrid::SetCol(int col, const std::vector<std::string>& texts) {
  for (int r = 0; r < RowCount(); ++r)
    SetCell(col, r,
            static_cast<size_t>(r) < texts.size() ? texts[static_cast<size_t>(r)] : std::string());
}

void TStringGrid::SetDefaultColWidth(int w) {
  defaultColWidth_ = w;
  colWidths_.assign(static_cast<size_t>(colCount_), w);
  Changed("ColWidths");
}

void TStringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = h;
  rowHeights_.assign(rows_.size(), h);
  Changed("RowHeights");
}

int TStringGrid::ColWidths(int col) const {
  return col >= 0 && col < colCount_ ? colWidths_[static_cast<size_t>(col)] : defaultColWidth_;
}

int TStringGrid::RowHeights(int row) const {
  return row >= 0 && row < RowCount() ? rowHeights_[static_cast<size_t>(row)] : defaultRowHeight_;
}

void TStringGrid::SetColWidth(int col, int w) {
  if (col < 0 || col >= colCount_ || colWidths_[static_cast<size_t>(col)] == w) return;
  colWidths_[static_cast<size_t>(col)] = w;
  Changed("ColWidths");
}

void TStringGrid::SetRowHeight(int row, int h) {
  if (row < 0 || row >= RowCount() || rowHeights_[static_cast<size_t>(row)] == h) return;
  rowHeights_[static_cast<size_t>(row)] = h;
  Changed("RowHeights");
}

void TStringGrid::SetSelection(const TGridRect& r) {
  selection_ = r;
  // The current cell is a corner of the selection: one left outside moves to
  // its bottom right, as the class library keeps it.
  if (col_ < r.Left || col_ > r.Right || row_ < r.Top || row_ > r.Bottom)
    col_ = r.Right, row_ = r.Bottom;
  Changed("Selection");
  if (OnSelectionChange) OnSelectionChange(this);
}

void TStringGrid::FocusCell(int col, int row) {
  col_ = col, row_ = row;
  selection_ = {col, row, col, row};
  Changed("Selection");
}

void TStringGrid::ClampScroll() {
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, colCount_ - 1));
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
  int x = 0;
  for (int c = 0; c < fixedCols_; ++c) x += ColWidths(c) + GridLineWidth();
  int n = 0;
  for (int c = leftCol_; c < colCount_ && x < Width; ++c, ++n) x += ColWidths(c) + GridLineWidth();
  return n;
}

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
  for (int c = 0; c < colCount_; ++c) {
    if (c == fixedCols_) c = leftCol_;
    if (c >= colCount_) break;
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
  if (col < 0 || row < 0 || col >= colCount_ || row >= RowCount()) return {};
  if ((col >= fixedCols_ && col < leftCol_) || (row >= fixedRows_ && row < topRow_)) return {};
  int x = 0;
  for (int c = 0; c < col; ++c) {
    if (c == fixedCols_) c = leftCol_;
    if (c >= col) break;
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
  if (button == TMouseButton::mbLeft && !(shift & ssDouble)) {
    int c, r;
    MouseToCell(x, y, c, r);
    if (c >= fixedCols_ && r >= fixedRows_) {
      if ((shift & ssShift) && (Options() & goRangeSelect)) {
        selection_ = {std::min(col_, c), std::min(row_, r), std::max(col_, c), std::max(row_, r)};
        Changed("Selection");
      } else {
        FocusCell(c, r);
      }
      mouseSelecting_ = true;
    }
  }
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  if (shift & ssDouble) DblClick();
}

void TStringGrid::MouseMove(TShiftState shift, int x, int y) {
  if (mouseSelecting_ && (Options() & goRangeSelect)) {
    int c, r;
    MouseToCell(x, y, c, r);
    if (c >= fixedCols_ && r >= fixedRows_) {
      selection_ = {std::min(col_, c), std::min(row_, r), std::max(col_, c), std::max(row_, r)};
      Changed("Selection");
    }
  }
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TStringGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  mouseSelecting_ = false;
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  if (button == TMouseButton::mbLeft) Click();
}

void TStringGrid::DeleteRow(int row) {
  if (row < 0 || row >= RowCount() || RowCount() <= 1) return;
  rows_.erase(rows_.begin() + row);
  rowHeights_.erase(rowHeights_.begin() + row);
  if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
  ClampScroll();
  Changed("RowCount");
}

void TStringGrid::DeleteColumn(int col) {
  if (col < 0 || col >= colCount_ || colCount_ <= 1) return;
  for (auto& r : rows_) r.erase(r.begin() + col);
  colWidths_.erase(colWidths_.begin() + col);
  --colCount_;
  if (fixedCols_ >= colCount_) fixedCols_ = colCount_ - 1;
  ClampScroll();
  Changed("ColCount");
}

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

template <class T>
void EraseFlagged(std::vector<T>& v, const std::vector<char>& gone) {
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
  int left = 0;
  const std::vector<char> gone = DeleteFlags(rows, RowCount(), left);
  if (left == RowCount()) return;
  EraseFlagged(rows_, gone);
  EraseFlagged(rowHeights_, gone);
  if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
  ClampScroll();
  Changed("RowCount");
}

void TStringGrid::DeleteColumns(const std::vector<int>& cols) {
  int left = 0;
  const std::vector<char> gone = DeleteFlags(cols, colCount_, left);
  if (left == colCount_) return;
  // Each row is rebuilt from its kept texts: moving into fresh places is
  // cheaper than shifting texts along a row.
  for (auto& r : rows_) {
    std::vector<std::string> kept;
    kept.reserve(static_cast<size_t>(left));
    for (size_t c = 0; c < r.size(); ++c)
      if (!gone[c]) kept.push_back(std::move(r[c]));
    r = std::move(kept);
  }
  EraseFlagged(colWidths_, gone);
  colCount_ = left;
  if (fixedCols_ >= colCount_) fixedCols_ = colCount_ - 1;
  ClampScroll();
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
  for (int c = 0; c < col; ++c) x += ColWidths(c) + GridLineWidth();
  for (int r = 0; r < row; ++r) y += RowHeights(r) + GridLineWidth();
  return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

void TStringGrid::PaintCellAt(TCanvas& canvas, int col, int row, const TRect& rect) {
  TGridDrawState state = CellState(col, row);
  canvas.Font.Assign(Font);
  canvas.Brush.Color =
      (state & gdFixed) ? FixedColor()
      : (state & gdSelected) && !(state == gdFocused && !(Options() & goDrawFocusSelected))
          ? clHighlight
          : Color();
  if ((state & (gdSelected | gdFocused)) && !(state & gdFixed))
    canvas.Font.SetColor(clHighlightText);
  DrawCell(canvas, col, row, rect, state);
}

void TStringGrid::Paint(TCanvas& canvas) {
  int cols = VisibleColCount(), rows = VisibleRowCount();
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
  canvas.TextOut(rect.Left + 2, rect.Top + 2, Cell(col, row));
}

void TStringGrid::BeginDrag(bool) {
  dragging_ = true;
  Changed("BeginDrag");
}

}  // namespace kestrin
