// Cell rendering of the view grid: colours, alignment, and the owner-drawn
// text with thousands separators, decimals, NA text, sort marks, word wrap
// and row growth; the cell type rule; capping column widths.
#include <cstdlib>

#include "framework/ModuleForm.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

std::string TModuleForm::CheckCellType(int col, int row) const {
  if (row == 0 || col == 0) return "C";
  std::string opt = OptionScript();
  auto typeIn = [](const std::string& script) {
    size_t p = script.find("FT");
    return p == std::string::npos || p + 2 >= script.size() ? std::string() : script.substr(p + 2, 1);
  };
  if (opt.find("FT") != std::string::npos) return typeIn(opt);
  int dim = StrToIntDef(Query.DimCode, 3);
  bool byColumn = dim >= 4
                      ? (Query.LayoutCode == 0 || Query.LayoutCode == 10 || Query.LayoutCode == 30)
                      : (Query.LayoutCode == 0 || Query.LayoutCode == 20);
  if (byColumn) {
    int mc = MasterCol(col);
    return mc < 0 ? std::string() : typeIn(MGrid->Cell(mc, 0));
  }
  int mr = MasterRow(row);
  return mr < 0 ? std::string() : typeIn(MGrid->Cell(0, mr));
}

void TModuleForm::FdGRIDGetCellColor(TObject*, int ARow, int ACol, TGridDrawState State,
                                     TBrush& ABrush, TFont& AFont) {
  bool lit = State == gdSelected || State == gdFocused || State == (gdSelected | gdFocused);
  AFont.SetColor(lit ? clWhite : GridFont->Color());
  const std::string& mark = module_.LinkMark;
  if (ARow >= 1 && ACol >= 1) {
    int mc = MasterCol(ACol), mr = MasterRow(ARow);
    bool linked = (mc >= 0 && MGrid->Cell(mc, 0).find(mark) != std::string::npos) ||
                  (mr >= 0 && MGrid->Cell(0, mr).find(mark) != std::string::npos);
    if (linked) {
      if (lit) {
        AFont.SetColor(clWhite);
        ABrush.Color = RGB(0, 128, 0);
      } else {
        AFont.SetColor(clBlack);
        ABrush.Color = RGB(0, 255, 255);
      }
    }
  } else if (ARow >= 1 && ACol == 0) {
    if (OptionScript().find(mark) != std::string::npos) {
      AFont.SetColor(clBlack);
      ABrush.Color = RGB(0, 255, 255);
    }
  }
}

void TModuleForm::FdGRIDGetCellFormat(TObject*, int Col, int Row, TGridDrawState,
                                      TFormatOptions& fmt) {
  if (Row == 0 || Col == 0)
    fmt.HorAlign = 0;
  else
    fmt.HorAlign = CheckCellType(Col, Row) == "N" ? 1 : 0;
}

void TModuleForm::FdGRIDAfDrawCell(TObject*, int Col, int Row, const TRect& Rect,
                                   TGridDrawState State, const TFormatOptions& fmt) {
  TNewGrid& g = *FdGRID;
  TCanvas& cv = *g.Canvas();
  std::string opt = OptionScript();
  int dec = StrToIntDef(PassScript(opt, "DEC"), -1);
  int cma = StrToIntDef(PassScript(opt, "CMA"), 1);
  std::string text = g.Cell(Col, Row);
  if (Row == 0 && Col >= g.FixedCols() && !Query.SortKey.empty() && Query.SortKey != "N0") {
    if (StrToIntDef(Query.SortKey.substr(1), -1) == MasterCol(Col) && MasterCol(Col) >= 0)
      text = (Query.SortKey[0] == 'A' ? "↑" : "↓") + text;
  }
  bool fixed = Row < g.FixedRows() || Col < g.FixedCols();
  if (fmt.HorAlign == 1 && !text.empty() && !fixed) text = AddCommas(text, cma, dec);
  if (Row != 0 && Col != 0 && text.empty() && NA != "0 " && !IsPlaceholder(Col, Row))
    text = GetNaSing(NA);
  int tw = cv.TextWidth(text), th = cv.TextHeight(text);
  int x = fmt.HorAlign == 1 ? Rect.Width() - tw - 2 : fmt.HorAlign == 2 ? (Rect.Width() - tw) / 2 : 2;
  int y = fmt.VerAlign == 1 ? Rect.Height() - th - 3 : fmt.VerAlign == 2 ? (Rect.Height() - th) / 2 : 2;
  if (x < 2) x = 2;
  if (y < 2) y = 2;
  cv.FillRect(Rect);
  TRect r{Rect.Left + x, Rect.Top + y, Rect.Right, Rect.Bottom};
  int h = cv.DrawText(text, r, dtWordBreak | dtNoPrefix);
  int fh = std::abs(GridFont->Height());
  if (fh > 0 && h > g.RowHeights(Row)) g.SetRowHeight(Row, (h / fh) * (fh + 4));
}

void TModuleForm::FdGRIDColumnWidthsChanged(TObject*) {
  FdGRID->SetDefaultRowHeight(std::abs(GridFont->Height()) + 4);
}

void TModuleForm::GridAutoWith() {
  if (GAUTO) return;
  TNewGrid& g = *FdGRID;
  int cap = g.Width / std::max(1, g.ColCount());
  if (cap < GDEFW) cap = GDEFW;
  for (int c = 0; c < g.ColCount(); ++c) {
    if (g.ColWidths(c) > cap) g.SetColWidth(c, cap);
    if (DEC > 1) g.SetColWidth(c, g.ColWidths(c) + GridFont->Size() * DEC);
  }
}

}  // namespace kestrin
