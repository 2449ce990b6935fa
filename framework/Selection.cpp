// Selection, clipboard copy and search on the view grid: whole columns and
// rows with the mouse, select all, the two copies, the text search, the hand
// pointer over linked cells, the double-click hook and the title-row drag.
#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

// Selection, copy and search on the view grid FdGRID, with per-cell facts (placeholders, links,
// copy texts, find) taken from Table. A mouse down on the title row selects a whole column and
// sets SelMode 1, one on the left column selects a whole row and sets SelMode 2, and the corner
// selects all. Mouse moves widen that selection while SelMode is set, and mouse up clears it. A
// right click on the title row starts a drag tagged with the period and date format. Search keeps
// SearchText, SearchRow and SearchCol between calls so that a find-next continues.
bool TModuleForm::IsPlaceholder(int col, int row) const {
  return Table.IsPlaceholder(col, row);
}

// The arguments come top, left, bottom, right but the rectangle is left, top, right, bottom:
// SetSelection(1, 3, 9, 3) selects column 3, rows 1 to 9.
void TModuleForm::SetSelection(int top, int left, int bottom, int right) {
  FdGRID->SetSelection({left, top, right, bottom});
}

bool TModuleForm::Linked(int col, int row) const {
  return Table.Linked(col, row);
}

void TModuleForm::FdGRIDMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TNewGrid& g = *FdGRID;
  int col, row;
  g.MouseToCell(X, Y, col, row);
  // The right button never changes the selection; it only starts a drag, from the title row, when
  // dragging is on.
  if (Button == TMouseButton::mbRight) {
    if (row == 0 && Query.DragEnabled) StartGridDrag();
    return;
  }
  if (Button == TMouseButton::mbLeft && (Shift & ssDouble)) {
    if (GridDblClickHook) GridDblClickHook(&g, col, row);
    return;
  }
  int lastRow = g.RowCount() - 1, lastCol = g.ColCount() - 1;
  // A left click in a body cell is left to the grid's own selection.
  if (col == 0 && row == 0) {
    M_SELALLClick(nullptr);
  } else if (row == 0 && col >= 1) {
    SelMode = 1;
    g.Cursor = crHandPoint;
    SetSelection(1, col, lastRow, col);
  } else if (col == 0 && row >= 1) {
    SelMode = 2;
    g.Cursor = crHandPoint;
    SetSelection(row, 1, row, lastCol);
  }
}

void TModuleForm::FdGRIDMouseMove(TObject*, TShiftState, int X, int Y) {
  TNewGrid& g = *FdGRID;
  int col, row;
  g.MouseToCell(X, Y, col, row);
  const TGridRect s = g.Selection();
  if (SelMode == 1) {
    if (col < 0) return;
    int L = s.Left, R = s.Right;
    // Moving right of the right edge stretches it to the mouse; moving left moves the left edge,
    // held at 1 so the fixed column stays out. With columns 3 to 5 selected, column 7 gives 3 to 7
    // and column 0 gives 1 to 5.
    if (col >= R)
      SetSelection(1, L, g.RowCount() - 1, col);
    else
      SetSelection(1, std::max(col, 1), g.RowCount() - 1, R);
    return;
  }
  if (SelMode == 2) {
    if (row < 0) return;
    int T = s.Top, B = s.Bottom;
    if (row >= B)
      SetSelection(T, 1, row, g.ColCount() - 1);
    else
      SetSelection(std::max(row, 1), 1, B, g.ColCount() - 1);
    return;
  }
  if (col < 0 && X >= 0) return;  // right of the last column: unchanged
  // Without a row or column drag, the hand shows only over linked cells; a point left of the grid
  // (X < 0) gets the default cursor.
  g.Cursor = col >= 0 && row >= 0 && Linked(col, row) ? crHandPoint : crDefault;
}

void TModuleForm::FdGRIDMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  SelMode = 0;
  FdGRID->Cursor = crDefault;
}

void TModuleForm::StartGridDrag() {
  TNewGrid& g = *FdGRID;
  // Period digit from the first letter of FreqCode: W 1, M 2, Q or H 3, Y 4, anything else (an
  // empty code too) 0.
  std::string f = UpperCase(FreqCode.substr(0, 1));
  char period = f == "W"                 ? '1'
                : f == "M"               ? '2'
                : (f == "Q" || f == "H") ? '3'
                : f == "Y"               ? '4'
                                         : '0';
  std::string tag;
  // Layouts 0 and 10 lead the tag with 1, all others with 2: layout 10, frequency "M" and DATEFMT
  // "00" give "1200", so Tag is 1200.
  if (Query.LayoutCode == 0 || Query.LayoutCode == 10) {
    if (StrToIntDef(Query.DimCode, 0) < 3) {
      g.DragText.clear();
    } else {
      std::string page = cmb_Key1->Text;
      size_t dash = page.find('-');
      std::string rest = dash == std::string::npos ? page : page.substr(dash + 1);
      g.DragText = (Query.LayoutCode == 0 ? "+" : "-") + Trim(rest);
    }
    tag = std::string("1") + period + DATEFMT;
  } else {
    tag = std::string("2") + period + DATEFMT;
  }
  // A tag text that is not a number gives Tag 0.
  g.Tag = StrToIntDef(tag, 0);
  g.BeginDrag(true);
}

void TModuleForm::M_SELALLClick(TObject*) {
  if (!ResultShown()) return;
  TNewGrid& g = *FdGRID;
  // With one fixed row and column and 10 columns, left is 1 and right 9, the last column index.
  g.SetSelection(
      {g.FixedCols(), g.FixedRows(), g.ColCount() - g.FixedCols(), g.RowCount() - g.FixedRows()});
}

std::string TModuleForm::CopyCellText(int col, int row) const {
  return Table.CopyText(col, row);
}

bool TModuleForm::SelectionUsable() const {
  if (!ResultShown()) return false;
  const TGridRect& s = FdGRID->Selection();
  // A rectangle that is inverted or reaches the fixed row or column gives no copy.
  return s.Right >= s.Left && s.Bottom >= s.Top && s.Left >= 1 && s.Top >= 1;
}

void TModuleForm::M_GridCOPYHClick(TObject*) {
  if (!SelectionUsable()) return;
  TBusyCursor busy;
  // The heading copy adds the caption line and the page selector's line (empty when hidden) before
  // the block.
  std::string out = pnlCaption->Caption() + "\r\n";
  out += (cmb_Key1->Showing() ? cmb_Key1->Text() : std::string()) + "\r\n";
  out += Table.CopyBlock(FdGRID->Selection(), true);
  Clipboard()->SetAsText(out);
}

void TModuleForm::M_GridCOPYBClick(TObject*) {
  if (!SelectionUsable()) return;
  TBusyCursor busy;
  Clipboard()->SetAsText(Table.CopyBlock(FdGRID->Selection(), false));
}

void TModuleForm::SearchGrid(bool next) {
  const std::string& title = Txt("搜尋...", "Find...");
  const std::string& prompt = Txt("輸入字串:", "Text of find:");
  if (!ResultShown()) return;
  // Cancelling the prompt keeps the old text and position; a new text restarts the search at row
  // 0, column 0.
  if (!next) {
    std::string value = SearchText;
    if (!InputQuery(title, prompt, value)) return;
    SearchText = value;
    SearchRow = SearchCol = 0;
  }
  TFindState state{SearchText, SearchRow, SearchCol};
  int col = 0, row = 0;
  // The position is stored back even when nothing is found, so the next find-next starts from
  // where this one stopped.
  const bool found = Table.FindNext(state, col, row);
  SearchRow = state.Row;
  SearchCol = state.Col;
  if (!found) {
    ShowMessage("Not Found ! ");
    return;
  }
  TNewGrid& g = *FdGRID;
  g.SetLeftCol(col);
  g.SetTopRow(row);
  g.FocusCell(col, row);
}

}  // namespace kestrin
