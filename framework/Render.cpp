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

// A right-aligned text is drawn 2 pixels inside each edge of its cell.
bool FitsIn(int textWidth, int cellWidth) {
  // With 2 pixels on each side, a cell 60 pixels wide takes a text up to 56 pixels.
  return textWidth <= cellWidth - 4;
}

const char* const kTooNarrow = "###";

}  // namespace

std::string TModuleForm::CheckCellType(int col, int row) const {
  return Table.CellType(col, row);
}

TNumberLines TModuleForm::NumberLines(const TGridRect& block) const {
  // No result on show, or no MGrid, gives an empty set.
  if (!ResultShown() || !MGrid) return {};
  return Table.NumberLines(block);
}

void TModuleForm::FdGRIDGetCellColor(TObject*, int ARow, int ACol, TGridDrawState State,
                                     TBrush& ABrush, TFont& AFont) {
  // Selected or focused cells get white text. A linked data cell turns green when lit and cyan
  // with black text otherwise, while a linked row title is cyan whatever its state. The title row
  // keeps only the font colour.
  bool lit = State == gdSelected || State == gdFocused || State == (gdSelected | gdFocused);
  AFont.SetColor(lit ? clWhite : GridFont->Color());
  if (ARow >= 1 && ACol >= 1) {
    if (Table.Linked(ACol, ARow)) {
      if (lit) {
        AFont.SetColor(clWhite);
        ABrush.Color = RGB(0, 128, 0);
      } else {
        AFont.SetColor(clBlack);
        ABrush.Color = RGB(0, 255, 255);
      }
    }
  } else if (ARow >= 1 && ACol == 0) {
    if (Table.Linked(ACol, ARow)) {
      AFont.SetColor(clBlack);
      ABrush.Color = RGB(0, 255, 255);
    }
  }
}

void TModuleForm::FdGRIDGetCellFormat(TObject*, int Col, int Row, TGridDrawState,
                                      TFormatOptions& fmt) {
  // Titles are left-aligned, and a data cell is right-aligned only when the cell type rule says N.
  // That alignment is what makes the draw handler treat the cell as a number.
  if (Row == 0 || Col == 0)
    fmt.HorAlign = 0;
  else
    fmt.HorAlign = CheckCellType(Col, Row) == "N" ? 1 : 0;
}

std::string TModuleForm::ShownText(int Col, int Row, bool number) const {
  return Table.ShownText(Col, Row, number);
}

void TModuleForm::FdGRIDAfDrawCell(TObject*, int Col, int Row, const TRect& Rect,
                                   TGridDrawState State, const TFormatOptions& fmt) {
  TNewGrid& g = *FdGRID;
  TCanvas& cv = *g.Canvas();
  bool fixed = Row < g.FixedRows() || Col < g.FixedCols();
  // Fixed cells never count as numbers, even when right-aligned.
  bool number = fmt.HorAlign == 1 && !fixed;
  std::string text = ShownText(Col, Row, number);
  int tw = cv.TextWidth(text), th = cv.TextHeight(text);
  // A number is never shown with digits cut off: a column too narrow for it
  // shows "###", and the cell's hint carries the number.
  if (number && !FitsIn(tw, Rect.Width())) tw = cv.TextWidth(text = kTooNarrow);
  // Right alignment leaves 2 pixels at the right edge, 2 centres, and anything else starts 2
  // pixels in. The clamp keeps a text wider than its cell from starting left of the edge.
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
  // The row grows to the drawn line count times the font height plus 4: with a 12-pixel font and
  // 36 pixels drawn, 3 lines make the row 48.
  if (fh > 0 && h > g.RowHeights(Row)) g.SetRowHeight(Row, (h / fh) * (fh + 4));
}

void TModuleForm::FdGRIDFitShownText(TObject*, TCanvas& measure, std::vector<int>& widths) {
  // Titles are measured here as well, unlike in FitViewColumns.
  WidenToShownTexts(measure, widths, true);
}

void TModuleForm::FitViewColumns() {
  const TNewGrid& g = *FdGRID;
  TCanvas measure;
  measure.Font.Assign(g.Font);
  measure.Recording = false;
  // Body widths are measured from the cell texts and kept, so ApplyColumnWidths can reapply them
  // later without measuring the body again.
  BodyWidths.assign(static_cast<size_t>(g.ColCount()), 0);
  measure.Metrics().WidestInColumns(measure.Font, g.CellTable(), 1, BodyWidths);
  WidenToShownTexts(measure, BodyWidths, false);
  ApplyColumnWidths();
}

void TModuleForm::ApplyColumnWidths() {
  TNewGrid& g = *FdGRID;
  // Widths kept for another column count are stale. FitViewColumns rebuilds them at the current
  // count and calls back here, where the sizes then match.
  if (BodyWidths.size() != static_cast<size_t>(g.ColCount())) {
    FitViewColumns();
    return;
  }
  TCanvas measure;
  measure.Font.Assign(g.Font);
  measure.Recording = false;
  // A title is painted as it is stored, except the sorted column's, which
  // carries the sort mark.
  const int sortedCol = Table.Options().SortColumn();
  std::vector<int> widths(static_cast<size_t>(g.ColCount()));
  for (int c = 0; c < g.ColCount(); ++c) {
    int w = BodyWidths[static_cast<size_t>(c)];
    const std::string_view title = g.Cell(c, 0);
    if (!title.empty()) w = std::max(w, measure.TextWidth(title));
    if (c >= 1 && g.RowCount() >= 2 && sortedCol >= 0 && MasterCol(c) == sortedCol)
      w = std::max(w, measure.TextWidth(ShownText(c, 0, false)));
    // Each column gets 8 pixels of padding, so a body 50 wide under a 70-pixel title becomes 78.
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
  const TDisplayOptions& options = Table.Options();
  // A non-empty cell-type setting, or a table typed by column, settles number cells by each
  // column's row 1; otherwise each row's column 1 decides.
  const bool uniform = !options.CellType.empty();
  const bool byColumn = Table.TypesByColumn();
  std::vector<char> colNumber(static_cast<size_t>(cols), 0),
      rowNumber(static_cast<size_t>(rows), 0);
  if (uniform || byColumn) {
    for (int c = 1; c < cols; ++c) colNumber[static_cast<size_t>(c)] = CheckCellType(c, 1) == "N";
  } else {
    for (int r = 1; r < rows; ++r) rowNumber[static_cast<size_t>(r)] = CheckCellType(1, r) == "N";
  }
  const int cma = options.Thousands ? 1 : 0, dec = options.Decimals;
  // With NA code "0 " no NA text is measured for empty cells.
  const bool naShown = options.NaCode != "0 ";
  const std::string naText = naShown ? GetNaSing(options.NaCode) : std::string();
  auto widen = [&](int c, const std::string& shown) {
    widths[static_cast<size_t>(c)] =
        std::max(widths[static_cast<size_t>(c)], measure.TextWidth(shown));
  };
  if (titles)
    for (int c = 1; c < cols; ++c) widen(c, ShownText(c, 0, false));
  for (int r = 1; r < rows; ++r) {
    const TRowTexts cells = g.RowTexts(r);
    for (int c = 1; c < cols && c < static_cast<int>(cells.size()); ++c) {
      const std::string_view cell = cells[static_cast<size_t>(c)];
      if (cell.empty()) {
        // Placeholder cells are left out of NA widening.
        if (naShown && !IsPlaceholder(c, r)) widen(c, naText);
      } else if (uniform || byColumn ? colNumber[static_cast<size_t>(c)]
                                     : rowNumber[static_cast<size_t>(r)]) {
        widen(c, AddCommas(cell, cma, dec));
      }
    }
  }
}

std::string TModuleForm::FdGRIDCellHint(TObject*, int Col, int Row) {
  // Only number data cells inside the grid get a hint, and only when their text fails the same
  // FitsIn test that made the draw handler show "###".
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
  // The default row height follows the grid font: a 12-pixel font gives rows 16 high.
  FdGRID->SetDefaultRowHeight(std::abs(GridFont->Height()) + 4);
}

void TModuleForm::GridAutoWith() {
  // With GAUTO set, the widths are left alone.
  if (GAUTO) return;
  TNewGrid& g = *FdGRID;
  // Each column is capped at an even share of the grid width, but never below GDEFW: 1200 pixels
  // over 6 columns caps at 200. With DEC above 1, a column then grows by font size times DEC, e.g.
  // 9 × 3 = 27.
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
