// Cell rendering of the view grid: colours, alignment, and the owner-drawn
// text with thousands separators, decimals, NA text, sort marks, word wrap
// and row growth; the cell type rule; capping column widths.
#include <algorithm>
#include <cstdlib>

#include "framework/ModuleForm.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

namespace {

// Whether a data cell's type comes from its column's script (else its row's).
bool TypeByColumn(const std::string& dimCode, int layout) {
  int dim = StrToIntDef(dimCode, 3);
  return dim >= 4 ? (layout == 0 || layout == 10 || layout == 30) : (layout == 0 || layout == 20);
}

// A right-aligned text is drawn 2 pixels inside each edge of its cell.
bool FitsIn(int textWidth, int cellWidth) {
  return textWidth <= cellWidth - 4;
}

const char* const kTooNarrow = "###";

}  // namespace

std::string TModuleForm::CheckCellType(int col, int row) const {
  if (row == 0 || col == 0) return "C";
  std::string opt = OptionScript();
  auto typeIn = [](const std::string& script) {
    size_t p = script.find("FT");
    return p == std::string::npos || p + 2 >= script.size() ? std::string()
                                                            : script.substr(p + 2, 1);
  };
  if (opt.find("FT") != std::string::npos) return typeIn(opt);
  if (TypeByColumn(Query.DimCode, Query.LayoutCode)) {
    int mc = MasterCol(col);
    return mc < 0 ? std::string() : typeIn(MGrid->Cell(mc, 0));
  }
  int mr = MasterRow(row);
  return mr < 0 ? std::string() : typeIn(MGrid->Cell(0, mr));
}

TNumberLines TModuleForm::NumberLines(const TGridRect& block) const {
  TNumberLines lines;
  if (!ResultShown() || !MGrid) return lines;
  // One script gives the type of a whole column or row (or the option
  // script of every cell), so one look per line of the block settles it.
  const int left = std::max(block.Left, 1), top = std::max(block.Top, 1);
  lines.ByColumn = OptionScript().find("FT") != std::string::npos ||
                   TypeByColumn(Query.DimCode, Query.LayoutCode);
  const int from = lines.ByColumn ? block.Left : block.Top;
  const int to = lines.ByColumn ? std::min(block.Right, FdGRID->ColCount() - 1)
                                : std::min(block.Bottom, FdGRID->RowCount() - 1);
  for (int i = from; i <= to; ++i)
    lines.Number.push_back(
        i >= 1 && CheckCellType(lines.ByColumn ? i : left, lines.ByColumn ? top : i) == "N");
  return lines;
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

std::string TModuleForm::ShownText(int Col, int Row, bool number) const {
  const TNewGrid& g = *FdGRID;
  std::string text = g.Cell(Col, Row);
  if (Row == 0 && Col >= g.FixedCols() && !Query.SortKey.empty() && Query.SortKey != "N0") {
    if (StrToIntDef(Query.SortKey.substr(1), -1) == MasterCol(Col) && MasterCol(Col) >= 0)
      text = (Query.SortKey[0] == 'A' ? "↑" : "↓") + text;
  }
  if (number && !text.empty()) {
    std::string opt = OptionScript();
    text = AddCommas(text, StrToIntDef(PassScript(opt, "CMA"), 1),
                     StrToIntDef(PassScript(opt, "DEC"), -1));
  }
  if (Row != 0 && Col != 0 && text.empty() && NA != "0 " && !IsPlaceholder(Col, Row))
    text = GetNaSing(NA);
  return text;
}

void TModuleForm::FdGRIDAfDrawCell(TObject*, int Col, int Row, const TRect& Rect,
                                   TGridDrawState State, const TFormatOptions& fmt) {
  TNewGrid& g = *FdGRID;
  TCanvas& cv = *g.Canvas();
  bool fixed = Row < g.FixedRows() || Col < g.FixedCols();
  bool number = fmt.HorAlign == 1 && !fixed;
  std::string text = ShownText(Col, Row, number);
  int tw = cv.TextWidth(text), th = cv.TextHeight(text);
  // A number is never shown with digits cut off: a column too narrow for it
  // shows "###", and the cell's hint carries the number.
  if (number && !FitsIn(tw, Rect.Width())) tw = cv.TextWidth(text = kTooNarrow);
  int x = fmt.HorAlign == 1   ? Rect.Width() - tw - 2
          : fmt.HorAlign == 2 ? (Rect.Width() - tw) / 2
                              : 2;
  int y = fmt.VerAlign == 1   ? Rect.Height() - th - 3
          : fmt.VerAlign == 2 ? (Rect.Height() - th) / 2
                              : 2;
  if (x < 2) x = 2;
  if (y < 2) y = 2;
  cv.FillRect(Rect);
  TRect r{Rect.Left + x, Rect.Top + y, Rect.Right, Rect.Bottom};
  int h = cv.DrawText(text, r, dtWordBreak | dtNoPrefix);
  int fh = std::abs(GridFont->Height());
  if (fh > 0 && h > g.RowHeights(Row)) g.SetRowHeight(Row, (h / fh) * (fh + 4));
}

void TModuleForm::FdGRIDFitShownText(TObject*, TCanvas& measure, std::vector<int>& widths) {
  WidenToShownTexts(measure, widths, true);
}

void TModuleForm::FitViewColumns() {
  const TNewGrid& g = *FdGRID;
  TCanvas measure;
  measure.Font.Assign(g.Font);
  measure.Recording = false;
  BodyWidths.assign(static_cast<size_t>(g.ColCount()), 0);
  measure.Metrics().WidestInColumns(measure.Font, g.Cells(), static_cast<size_t>(g.ColCount()), 1,
                                    BodyWidths);
  WidenToShownTexts(measure, BodyWidths, false);
  ApplyColumnWidths();
}

void TModuleForm::ApplyColumnWidths() {
  TNewGrid& g = *FdGRID;
  if (BodyWidths.size() != static_cast<size_t>(g.ColCount())) {
    FitViewColumns();
    return;
  }
  TCanvas measure;
  measure.Font.Assign(g.Font);
  measure.Recording = false;
  // A title is painted as it is stored, except the sorted column's, which
  // carries the sort mark.
  const int sortedCol = Query.SortKey.empty() || Query.SortKey == "N0"
                            ? -1
                            : StrToIntDef(Query.SortKey.substr(1), -1);
  std::vector<int> widths(static_cast<size_t>(g.ColCount()));
  for (int c = 0; c < g.ColCount(); ++c) {
    int w = BodyWidths[static_cast<size_t>(c)];
    const std::string& title = g.Cell(c, 0);
    if (!title.empty()) w = std::max(w, measure.TextWidth(title));
    if (c >= 1 && g.RowCount() >= 2 && sortedCol >= 0 && MasterCol(c) == sortedCol)
      w = std::max(w, measure.TextWidth(ShownText(c, 0, false)));
    widths[static_cast<size_t>(c)] = std::max(w + 8, 8);
  }
  g.SetColWidths(widths);
}

void TModuleForm::WidenToShownTexts(TCanvas& measure, std::vector<int>& widths, bool titles) {
  // Only the texts painting changes are measured again: the sorted title,
  // numbers (separators and decimals) and empty data cells (the NA text).
  // Which cells are numbers is settled once per column or row, as the cell
  // type rule reads one script for a whole column or row.
  const TNewGrid& g = *FdGRID;
  const int cols = std::min(g.ColCount(), static_cast<int>(widths.size())), rows = g.RowCount();
  if (cols < 2 || rows < 2) return;
  const bool uniform = OptionScript().find("FT") != std::string::npos;
  const bool byColumn = TypeByColumn(Query.DimCode, Query.LayoutCode);
  std::vector<char> colNumber(static_cast<size_t>(cols), 0),
      rowNumber(static_cast<size_t>(rows), 0);
  if (uniform || byColumn) {
    for (int c = 1; c < cols; ++c) colNumber[static_cast<size_t>(c)] = CheckCellType(c, 1) == "N";
  } else {
    for (int r = 1; r < rows; ++r) rowNumber[static_cast<size_t>(r)] = CheckCellType(1, r) == "N";
  }
  const std::string opt = OptionScript();
  const int cma = StrToIntDef(PassScript(opt, "CMA"), 1),
            dec = StrToIntDef(PassScript(opt, "DEC"), -1);
  const bool naShown = NA != "0 ";
  const std::string naText = naShown ? GetNaSing(NA) : std::string();
  auto widen = [&](int c, const std::string& shown) {
    widths[static_cast<size_t>(c)] =
        std::max(widths[static_cast<size_t>(c)], measure.TextWidth(shown));
  };
  if (titles)
    for (int c = 1; c < cols; ++c) widen(c, ShownText(c, 0, false));
  for (int r = 1; r < rows; ++r) {
    const std::span<const std::string> cells = g.RowCells(r);
    for (int c = 1; c < cols && c < static_cast<int>(cells.size()); ++c) {
      const std::string& cell = cells[static_cast<size_t>(c)];
      if (cell.empty()) {
        if (naShown && !IsPlaceholder(c, r)) widen(c, naText);
      } else if (uniform || byColumn ? colNumber[static_cast<size_t>(c)]
                                     : rowNumber[static_cast<size_t>(r)]) {
        widen(c, AddCommas(cell, cma, dec));
      }
    }
  }
}

std::string TModuleForm::FdGRIDCellHint(TObject*, int Col, int Row) {
  if (!FdGRID || Col < FdGRID->FixedCols() || Row < FdGRID->FixedRows() ||
      Col >= FdGRID->ColCount() || Row >= FdGRID->RowCount() || CheckCellType(Col, Row) != "N")
    return {};
  std::string text = ShownText(Col, Row, true);
  TCanvas measure;
  measure.Font.Assign(FdGRID->Font);
  measure.Recording = false;
  return FitsIn(measure.TextWidth(text), FdGRID->ColWidths(Col)) ? std::string() : text;
}

void TModuleForm::FdGRIDColumnWidthsChanged(TObject*) {
  FdGRID->SetDefaultRowHeight(std::abs(GridFont->Height()) + 4);
}

void TModuleForm::GridAutoWith() {
  if (GAUTO) return;
  TNewGrid& g = *FdGRID;
  int cap = g.Width / std::max(1, g.ColCount());
  if (cap < GDEFW) cap = GDEFW;
  std::vector<int> widths(static_cast<size_t>(g.ColCount()));
  for (int c = 0; c < g.ColCount(); ++c) {
    int& w = widths[static_cast<size_t>(c)];
    w = std::min(g.ColWidths(c), cap);
    if (DEC > 1) w += GridFont->Size() * DEC;
  }
  g.SetColWidths(widths);
}

}  // namespace kestrin
