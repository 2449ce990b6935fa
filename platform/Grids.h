// The string grid of the class library: cells of text in columns and rows,
// fixed title rows and columns, per-column widths and per-row heights, a
// selection rectangle, scrolling and painting through a canvas. Cell texts are
// plain storage (no change report per cell; Invalidate() tells the front end)
// in a table of cell texts, which the grid may share with its owner: an owner
// that changes the shared table calls TableChanged().
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CellTable.h"
#include "platform/Controls.h"
#include "platform/Export.h"

namespace kestrin {

enum TGridOption {
  goFixedVertLine = 1 << 0,
  goFixedHorzLine = 1 << 1,
  goVertLine = 1 << 2,
  goHorzLine = 1 << 3,
  goRangeSelect = 1 << 4,
  goDrawFocusSelected = 1 << 5,
  goRowSizing = 1 << 6,
  goColSizing = 1 << 7,
  goRowMoving = 1 << 8,
  goColMoving = 1 << 9,
  goEditing = 1 << 10,
  goTabs = 1 << 11,
  goRowSelect = 1 << 12,
};
using TGridOptions = int;

class KESTRIN_EXPORT TStringGrid : public TWinControl {
 public:
  explicit TStringGrid(TComponent* owner);
  const char* ClassName() const override { return "TStringGrid"; }

  int ColCount() const { return table_->ColCount(); }
  int RowCount() const { return table_->RowCount(); }
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int n);
  void SetFixedRows(int n);

  // The texts the grid shows.
  const TCellTable& CellTable() const { return *table_; }
  // Shows a table the owner keeps (and may change, calling TableChanged()).
  void ShowTable(std::shared_ptr<TCellTable> table);
  // The table's size changed behind the grid's back: widths and heights,
  // fixed lines and scrolling follow it (new lines get the defaults).
  void TableChanged();

  // Out-of-range reads give an empty text; out-of-range writes are ignored.
  // A text read stays valid as the table's texts say (platform/CellTable.h).
  std::string_view Cell(int col, int row) const { return table_->Cell(col, row); }
  void SetCell(int col, int row, std::string_view text) { table_->SetCell(col, row, text); }
  // Writes a whole row of texts (missing ones read as empty).
  void SetRowCells(int row, const std::vector<std::string>& cells) {
    table_->SetRowCells(row, cells);
  }
  std::vector<std::string> Col(int col) const { return table_->Col(col); }
  // Replaces a whole column from a list (missing rows read as empty).
  void SetCol(int col, const std::vector<std::string>& texts) { table_->SetCol(col, texts); }
  // The texts of a row, read in place (throws std::out_of_range outside the grid).
  TRowTexts RowTexts(int row) const { return table_->RowTexts(row); }
  // A copy of every row.
  std::vector<std::vector<std::string>> Rows() const { return table_->Rows(); }
  // Replaces every row at once: the row count becomes rows.size() (at least
  // one) and each row is resized to the column count; heights are reset.
  void AssignRows(const std::vector<std::vector<std::string>>& rows);
  // The same from texts row after row (ColCount() texts a row; a short last
  // row is filled with empty texts).
  void AssignCells(const std::vector<std::string>& cells);
  // The same with cols texts a row: the column count becomes cols (at least
  // one) without filling a block of the new width first.
  void AssignCells(const std::vector<std::string>& cells, int cols);
  // Takes a whole table over (a fetch's): its size, texts and store.
  void AssignTable(TCellTable&& table);
  // Copies every text out, row after row; the grid keeps empty texts.
  std::vector<std::string> TakeCells();
  // The same turned over: column after column (RowCount() texts a column),
  // i.e. the rows of the transposed table; the grid is left with one empty
  // cell.
  std::vector<std::string> TakeTransposed();
  // Puts the rows from first on in order: row first + i becomes the old row
  // first + order[i] (order is a permutation of 0 .. RowCount() - first - 1),
  // heights included. Only row numbers move; anything else is refused.
  void PermuteRows(int first, const std::vector<int>& order);

  int DefaultColWidth() const { return defaultColWidth_; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  // Setting a default resets every column (row) to it.
  void SetDefaultColWidth(int w);
  void SetDefaultRowHeight(int h);
  int ColWidths(int col) const;
  int RowHeights(int row) const;
  void SetColWidth(int col, int w);
  // Every column's width at once (a list of ColCount() widths; one change
  // report instead of one a column).
  void SetColWidths(const std::vector<int>& widths);
  void SetRowHeight(int row, int h);
  int GridLineWidth() const { return 1; }

  Prop<TGridOptions> Options{
      this, "Options", goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect};
  Prop<TColor> FixedColor{this, "FixedColor", clBtnFace};
  Prop<bool> Ctl3D{this, "Ctl3D", true};

  // The selection: columns Left..Right, rows Top..Bottom. Setting it moves a
  // current cell that lies outside it to its bottom-right corner.
  const TGridRect& Selection() const { return selection_; }
  void SetSelection(const TGridRect& r);
  // Runs after every change of the selection.
  TNotifyEvent OnSelectionChange;
  int Col() const { return col_; }
  int Row() const { return row_; }
  // Makes (col, row) the current cell and the selection (range anchor).
  void FocusCell(int col, int row);
  int TopRow() const { return topRow_; }
  int LeftCol() const { return leftCol_; }
  void SetTopRow(int r);
  void SetLeftCol(int c);
  int VisibleColCount() const;  // data columns wholly or partly on screen
  int VisibleRowCount() const;

  // The cell under a point (client pixels), -1 for each coordinate outside.
  void MouseToCell(int x, int y, int& col, int& row) const;
  // The rectangle of a cell on screen (empty when scrolled away).
  TRect CellRect(int col, int row) const;

  // What the mouse does: the grid's own selection handling, then the event.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

  void DeleteRow(int row);
  void DeleteColumn(int col);
  // Deletes several rows (columns) in one pass; indices outside the grid are
  // ignored, and at least one row (column) always remains.
  void DeleteRows(const std::vector<int>& rows);
  void DeleteColumns(const std::vector<int>& cols);

  // Paints every cell on screen through DrawCell.
  void Paint(TCanvas& canvas);
  // Paints one cell (fixed, selected and focused states worked out here).
  void PaintCell(TCanvas& canvas, int col, int row);
  // Paints one cell into the given rectangle, wherever the cell is scrolled.
  void PaintCellAt(TCanvas& canvas, int col, int row, const TRect& rect);
  // The rectangle a cell would have with nothing scrolled away.
  TRect CellRectUnscrolled(int col, int row) const;
  TGridDrawState CellState(int col, int row) const;

  // Tells the front end that cell texts changed.
  void Invalidate() { Changed("Cells"); }

  // Starts dragging the grid (immediately, no movement threshold).
  void BeginDrag(bool immediate);
  bool Dragging() const { return dragging_; }
  void EndDrag() { dragging_ = false; }

 protected:
  // Draws one cell: the default fills with the brush and draws the text at (2, 2).
  virtual void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state);

 private:
  void ClampScroll();
  // Fixed lines inside the table, and the scroll position inside the lines.
  void ClampFixed();
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  std::shared_ptr<TCellTable> table_;
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  TGridRect selection_{1, 1, 1, 1};
  int col_ = 1, row_ = 1;
  int topRow_ = 1, leftCol_ = 1;
  bool mouseSelecting_ = false;
  bool dragging_ = false;
};

}  // namespace kestrin
