// The master grid and the view grid: creation.
#include <cstdlib>

#include "framework/ModuleForm.h"

namespace kestrin {

// The option script is the text of the master table's top-left cell.
std::string TModuleForm::OptionScript() const {
  return std::string(Table.Master().Cell(0, 0));
}

// Every call resets Table with options taken from the form's current fields. SROW or SCOL equal to
// 1 makes the table drop blank rows or columns.
void TModuleForm::CreateMGrid() {
  TDisplayOptions o;
  o.NaCode = NA;
  o.DateFormat = DATEFMT;
  o.DropBlankRows = SROW == 1;
  o.DropBlankCols = SCOL == 1;
  o.SortKey = Query.SortKey;
  o.Decimals = DEC;
  o.Thousands = COM != 0;
  Table.Reset(o);
  // The hidden master grid is created only once. Each call points it at the freshly reset shared
  // master table.
  if (!MGrid) {
    MGrid = new TStringGrid(this);
    MGrid->Name = "MGrid";
    MGrid->SetParent(TMPPan);
    MGrid->Visible = false;
  }
  MGrid->ShowTable(Table.SharedMaster());
}

void TModuleForm::CreateSGrid() {
  auto* g = new TNewGrid(this);
  g->Name = "FdGRID";
  g->SetParent(Panel2);
  g->Align = TAlign::alClient;
  // A 2-by-2 grid with one fixed row and one fixed column leaves a header row and a header column
  // around one data cell.
  g->SetColCount(2);
  g->SetRowCount(2);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  g->Ctl3D = true;
  g->SetProportionalScrollBars(false);
  g->FixedColor = clBtnFace;
  g->SetDefaultColWidth(GDEFW);
  // This uses the same row-height rule as a font change: the font height's magnitude plus 4.
  g->SetDefaultRowHeight(std::abs(GridFont->Height()) + 4);
  g->ParentFont = false;
  g->Font.Assign(*GridFont);
  g->Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
               goDrawFocusSelected | goRowSizing | goColSizing;
  g->PopupMenu = PopTools;
  g->TabOrder = 0;
  // Each grid event forwards its arguments unchanged to the form's handler of the same purpose.
  g->OnGetCellColor = [this](TObject* s, int r, int c, TGridDrawState st, TBrush& b, TFont& f) {
    FdGRIDGetCellColor(s, r, c, st, b, f);
  };
  // This handler takes the column before the row, as do the drawing and hint handlers.
  g->OnGetCellFormat = [this](TObject* s, int c, int r, TGridDrawState st, TFormatOptions& fo) {
    FdGRIDGetCellFormat(s, c, r, st, fo);
  };
  g->OnAfDrawCell = [this](TObject* s, int c, int r, const TRect& rc, TGridDrawState st,
                           const TFormatOptions& fo) { FdGRIDAfDrawCell(s, c, r, rc, st, fo); };
  g->OnColumnWidthsChanged = [this](TObject* s) { FdGRIDColumnWidthsChanged(s); };
  g->OnFitShownText = [this](TObject* s, TCanvas& m, std::vector<int>& w) {
    FdGRIDFitShownText(s, m, w);
  };
  // A number too wide for its column shows in full; a blank cell tells why it is blank.
  g->OnGetCellHint = [this](TObject* s, int c, int r) {
    // BlankReason is consulted only when FdGRIDCellHint returns no text.
    std::string hint = FdGRIDCellHint(s, c, r);
    return hint.empty() ? BlankReason(c, r) : hint;
  };
  g->OnSelectionChange = [this](TObject*) { UpdateChartItems(); };
  g->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    FdGRIDMouseDown(s, b, sh, x, y);
  };
  g->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
    FdGRIDMouseMove(s, sh, x, y);
  };
  g->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    FdGRIDMouseUp(s, b, sh, x, y);
  };
  g->ClickSorting = false;
  g->StockStyle = false;
  g->Visible = false;  // hidden last, so it was aligned to fill the panel
  // FdGRID is assigned only after all settings and handlers are in place.
  FdGRID = g;
}

}  // namespace kestrin
