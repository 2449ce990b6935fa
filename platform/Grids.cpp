// The string grid.
#include "platform/Grids.h"

#include "platform/LargeBlocks.h"

#include <algorithm>
#include <stdexcept>

namespace kestrin {

namespace {
const std::string kEmpty;
}  // namespace

TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner) {
  Color = clWindow;
  Width = 320;
  Height = 120;
  cells_.resize(static_cast<size_t>(rowCount_) * colCount_);
  colWidths_.assign(static_cast<size_t>(colCount_), defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
}

void TStringGrid::SetColCount(int n) {
  n = std::max(n, 1);
  if (n == colCount_) return;
  // Each row moves to its new place, in the order shown; the texts are
  // moved, not copied.
  std::vector<std::string> cells;
  cells.reserve(static_cast<size_t>(rowCount_) * n);
  AdviseHugePages(cells.data(), cells.capacity() * sizeof(std::string));
  cells.resize(static_cast<size_t>(rowCount_) * n);
  const int keep = std::min(n, colCount_);
  for (int r = 0; r < rowCount_; ++r) {
    const size_t from = RowStart(r);
    for (int c = 0; c < keep; ++c)
      cells[static_cast<size_t>(r) * n + c] = std::move(cells_[from + static_cast<size_t>(c)]);
  }
  cells_ = std::move(cells);
  rowAt_.clear();
  colCount_ = n;
  colWidths_.resize(static_cast<size_t>(n), defaultColWidth_);
  if (fixedCols_ >= n) fixedCols_ = n - 1;
  ClampScroll();
  Changed("ColCount");
}

void TStringGrid::SetRowCount(int n) {
  n = std::max(n, 1);
  if (n == RowCount()) return;
  SettleRows();
  rowCount_ = n;
  cells_.resize(static_cast<size_t>(n) * colCount_);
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
  return cells_[RowStart(row) + static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, std::string text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return;
  cells_[RowStart(row) + static_cast<size_t>(col)] = std::move(text);
}

void TStringGrid::SetRowCells(int row, std::vector<std::string> cells) {
  if (row < 0 || row >= RowCount()) return;
  cells.resize(static_cast<size_t>(colCount_));
  std::move(cells.begin(), cells.end(), cells_.begin() + static_cast<ptrdiff_t>(RowStart(row)));
}

std::span<std::string> TStringGrid::RowCells(int row) {
  if (row < 0 || row >= rowCount_) throw std::out_of_range("grid row " + std::to_string(row));
  return {cells_.data() + RowStart(row), static_cast<size_t>(colCount_)};
}

std::span<const std::string> TStringGrid::RowCells(int row) const {
  if (row < 0 || row >= rowCount_) throw std::out_of_range("grid row " + std::to_string(row));
  return {cells_.data() + RowStart(row), static_cast<size_t>(colCount_)};
}

const std::vector<std::string>& TStringGrid::Cells() const {
  SettleRows();
  return cells_;
}

std::vector<std::vector<std::string>> TStringGrid::Rows() const {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<size_t>(rowCount_));
  for (int r = 0; r < rowCount_; ++r) {
    auto cells = RowCells(r);
    rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}

void TStringGrid::AssignRows(std::vector<std::vector<std::string>> rows) {
  if (rows.empty()) rows.emplace_back();
  std::vector<std::string> cells(rows.size() * static_cast<size_t>(colCount_));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size() && c < static_cast<size_t>(colCount_); ++c)
      cells[r * colCount_ + c] = std::move(rows[r][c]);
  AssignCells(std::move(cells));
}

void TStringGrid::AssignCells(std::vector<std::string> cells, int cols) {
  cols = std::max(cols, 1);
  // The old block is replaced, never widened: every text is new.
  const bool widthChanged = cols != colCount_;
  if (widthChanged) {
    colCount_ = cols;
    colWidths_.resize(static_cast<size_t>(cols), defaultColWidth_);
    if (fixedCols_ >= cols) fixedCols_ = cols - 1;
  }
  AssignCells(std::move(cells));
  if (widthChanged) Changed("ColCount");
}

void TStringGrid::AssignCells(std::vector<std::string> cells) {
  const size_t cols = static_cast<size_t>(colCount_);
  const size_t rows = std::max<size_t>(1, (cells.size() + cols - 1) / cols);
  cells.resize(rows * cols);
  cells_ = std::move(cells);
  rowAt_.clear();
  rowCount_ = static_cast<int>(rows);
  rowHeights_.assign(rows, defaultRowHeight_);
  if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
  ClampScroll();
  Changed("RowCount");
}

std::vector<std::string> TStringGrid::TakeCells() {
  SettleRows();
  std::vector<std::string> out = std::move(cells_);
  cells_.assign(static_cast<size_t>(rowCount_) * colCount_, std::string());
  return out;
}

std::vector<std::string> TStringGrid::TakeTransposed() {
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
  colWidths_.assign(1, defaultColWidth_);
  rowHeights_.assign(1, defaultRowHeight_);
  fixedCols_ = fixedRows_ = 0;
  ClampScroll();
  Changed("ColCount");
  Changed("RowCount");
  return out;
}

void TStringGrid::PermuteRows(int first, const std::vector<int>& order) {
  const int n = std::max(rowCount_ - first, 0);
  if (first < 0 || static_cast<int>(order.size()) != n) return;
  std::vector<char> seen(static_cast<size_t>(n), 0);
  for (int i : order) {  // anything but a permutation is refused
    if (i < 0 || i >= n || seen[static_cast<size_t>(i)]) return;
    seen[static_cast<size_t>(i)] = 1;
  }
  // The texts stay where they are: the rows' places in storage and their
  // heights follow the order.
  if (rowAt_.empty()) {
    rowAt_.resize(static_cast<size_t>(rowCount_));
    for (int r = 0; r < rowCount_; ++r) rowAt_[static_cast<size_t>(r)] = r;
  }
  std::vector<int> at(static_cast<size_t>(n)), heights(static_cast<size_t>(n));
  for (size_t i = 0; i < order.size(); ++i) {
    const size_t from = static_cast<size_t>(first + order[i]);
    at[i] = rowAt_[from];
    heights[i] = rowHeights_[from];
  }
  std::copy(at.begin(), at.end(), rowAt_.begin() + first);
  std::copy(heights.begin(), heights.end(), rowHeights_.begin() + first);
  Changed("RowHeights");
}

void TStringGrid::SettleRows() const {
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
      std::swap_ranges(cells_.begin() + static_cast<ptrdiff_t>(at * cols),
                       cells_.begin() + static_cast<ptrdiff_t>((at + 1) * cols),
                       cells_.begin() + static_cast<ptrdiff_t>(from * cols));
      at = from;
    }
  }
  rowAt_.clear();
}

std::vector<std::string> TStringGrid::Col(int col) const {
  std::vector<std::string> v;
  v.reserve(static_cast<size_t>(rowCount_));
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

void TStringGrid::SetColWidths(const std::vector<int>& widths) {
  if (widths.size() != colWidths_.size() || widths == colWidths_) return;
  colWidths_ = widths;
  Changed("ColWidths");
}

void TStringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = h;
  rowHeights_.assign(static_cast<size_t>(rowCount_), h);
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
  SettleRows();
  cells_.erase(cells_.begin() + static_cast<ptrdiff_t>(row) * colCount_,
               cells_.begin() + static_cast<ptrdiff_t>(row + 1) * colCount_);
  --rowCount_;
  rowHeights_.erase(rowHeights_.begin() + row);
  if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
  ClampScroll();
  Changed("RowCount");
}

void TStringGrid::DeleteColumn(int col) {
  if (col < 0 || col >= colCount_ || colCount_ <= 1) return;
  DeleteColumns({col});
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
  EraseFlagged(rowHeights_, gone);
  if (fixedRows_ >= RowCount()) fixedRows_ = RowCount() - 1;
  ClampScroll();
  Changed("RowCount");
}

void TStringGrid::DeleteColumns(const std::vector<int>& cols) {
  int left = 0;
  const std::vector<char> gone = DeleteFlags(cols, colCount_, left);
  if (left == colCount_) return;
  // The kept texts move into a fresh block, row after row in the order shown.
  std::vector<std::string> kept;
  kept.reserve(static_cast<size_t>(rowCount_) * left);
  for (int r = 0; r < rowCount_; ++r) {
    const size_t from = RowStart(r);
    for (size_t c = 0; c < static_cast<size_t>(colCount_); ++c)
      if (!gone[c]) kept.push_back(std::move(cells_[from + c]));
  }
  cells_ = std::move(kept);
  rowAt_.clear();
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
