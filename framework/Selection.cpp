// Selection, clipboard copy and search on the view grid: whole columns and
// rows with the mouse, select all, the two copies, the text search, the hand
// pointer over linked cells, the double-click hook and the title-row drag.
#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

bool TModuleForm::IsPlaceholder(int col, int row) const {
  return (row >= 1 && MasterRow(row) < 0) || (col >= 1 && MasterCol(col) < 0);
}

void TModuleForm::SetSelection(int top, int left, int bottom, int right) {
  FdGRID->SetSelection({left, top, right, bottom});
}

bool TModuleForm::Linked(int col, int row) const {
  const std::string& mark = module_.LinkMark;
  if (col >= 1 && row >= 1) {
    int mc = MasterCol(col), mr = MasterRow(row);
    return (mc >= 0 && MGrid->Cell(mc, 0).find(mark) != std::string::npos) ||
           (mr >= 0 && MGrid->Cell(0, mr).find(mark) != std::string::npos);
  }
  if (col == 0 && row >= 1) return OptionScript().find(mark) != std::string::npos;
  return false;
}

void TModuleForm::FdGRIDMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TNewGrid& g = *FdGRID;
  int col, row;
  g.MouseToCell(X, Y, col, row);
  if (Button == TMouseButton::mbRight) {
    if (row == 0 && Query.DragEnabled) StartGridDrag();
    return;
  }
  if (Button == TMouseButton::mbLeft && (Shift & ssDouble)) {
    if (GridDblClickHook) GridDblClickHook(&g, col, row);
    return;
  }
  int lastRow = g.RowCount() - 1, lastCol = g.ColCount() - 1;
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
  g.Cursor = col >= 0 && row >= 0 && Linked(col, row) ? crHandPoint : crDefault;
}

void TModuleForm::FdGRIDMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  SelMode = 0;
  FdGRID->Cursor = crDefault;
}

void TModuleForm::StartGridDrag() {
  TNewGrid& g = *FdGRID;
  std::string f = UpperCase(FreqCode.substr(0, 1));
  char period = f == "W"                 ? '1'
                : f == "M"               ? '2'
                : (f == "Q" || f == "H") ? '3'
                : f == "Y"               ? '4'
                                         : '0';
  std::string tag;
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
  g.Tag = StrToIntDef(tag, 0);
  g.BeginDrag(true);
}

void TModuleForm::M_SELALLClick(TObject*) {
  if (!ResultShown()) return;
  TNewGrid& g = *FdGRID;
  g.SetSelection(
      {g.FixedCols(), g.FixedRows(), g.ColCount() - g.FixedCols(), g.RowCount() - g.FixedRows()});
}

std::string TModuleForm::CopyCellText(int col, int row) const {
  if (IsPlaceholder(col, row)) return std::string();
  std::string text = FdGRID->Cell(col, row);
  if (!text.empty()) {
    if (CheckCellType(col, row) == "N") {
      std::string opt = OptionScript();
      text = AddCommas(text, StrToIntDef(PassScript(opt, "CMA"), 1),
                       StrToIntDef(PassScript(opt, "DEC"), -1));
    }
  } else if (NA != "0 ") {
    text = GetNaSing(NA);
  }
  return text;
}

bool TModuleForm::SelectionUsable() const {
  if (!ResultShown()) return false;
  const TGridRect& s = FdGRID->Selection();
  return s.Right >= s.Left && s.Bottom >= s.Top && s.Left >= 1 && s.Top >= 1;
}

void TModuleForm::M_GridCOPYHClick(TObject*) {
  if (!SelectionUsable()) return;
  TBusyCursor busy;
  const TNewGrid& g = *FdGRID;
  const TGridRect s = g.Selection();
  std::string out = pnlCaption->Caption() + "\r\n";
  out += (cmb_Key1->Showing() ? cmb_Key1->Text() : std::string()) + "\r\n";
  out += g.Cell(0, 0);
  for (int c = s.Left; c <= s.Right; ++c) out += "\t" + g.Cell(c, 0);
  out += "\r\n";
  for (int r = s.Top; r <= s.Bottom; ++r) {
    out += g.Cell(0, r);
    for (int c = s.Left; c <= s.Right; ++c) out += "\t" + CopyCellText(c, r);
    if (r < s.Bottom) out += "\r\n";
  }
  Clipboard()->SetAsText(out);
}

void TModuleForm::M_GridCOPYBClick(TObject*) {
  if (!SelectionUsable()) return;
  TBusyCursor busy;
  const TGridRect s = FdGRID->Selection();
  std::string out;
  for (int r = s.Top; r <= s.Bottom; ++r) {
    for (int c = s.Left; c <= s.Right; ++c) out += (c > s.Left ? "\t" : "") + CopyCellText(c, r);
    if (r < s.Bottom) out += "\r\n";
  }
  Clipboard()->SetAsText(out);
}

void TModuleForm::SearchGrid(bool next) {
  const std::string& title = Txt("搜尋...", "Find...");
  const std::string& prompt = Txt("輸入字串:", "Text of find:");
  if (!ResultShown()) return;
  TNewGrid& g = *FdGRID;
  if (!next) {
    std::string value = SearchText;
    if (!InputQuery(title, prompt, value)) return;
    SearchText = value;
    SearchRow = SearchCol = 0;
  }
  // A failed search leaves the start at the beginning of the last match's row,
  // so searching on walks that row again instead of failing for good.
  const int matchRow = SearchRow;
  if (SearchCol >= g.ColCount()) {
    SearchCol = 0;
    ++SearchRow;
  }
  if (SearchRow < g.RowCount() && !SearchText.empty()) {
    for (int r = SearchRow; r < g.RowCount(); ++r) {
      for (int c = r == SearchRow ? SearchCol : 0; c < g.ColCount(); ++c) {
        // Spaces are moved to the end of the text before matching.
        const std::string& cell = g.Cell(c, r);
        std::string text;
        size_t spaces = 0;
        for (char ch : cell) ch == ' ' ? ++spaces : (text += ch, 0);
        text.append(spaces, ' ');
        if (text.find(SearchText) == std::string::npos) continue;
        int col = c == 0 ? 1 : c, row = r == 0 ? 1 : r;
        g.SetLeftCol(col);
        g.SetTopRow(row);
        g.FocusCell(col, row);
        SearchCol = c + 1;
        SearchRow = r;
        return;
      }
    }
  }
  SearchRow = matchRow;
  SearchCol = 0;
  ShowMessage("Not Found ! ");
}

}  // namespace kestrin
