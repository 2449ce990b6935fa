// The page layout of printed reports.
#include "plugins/report/ReportLayout.h"

#include <algorithm>

#include "platform/SysUtils.h"

namespace kestrin::report {

namespace {

constexpr int kTitleSize = 14;
constexpr int kHeadingSize = 10;
constexpr int kTableSize = 9;
constexpr int kFooterSize = 8;

// Sets the canvas font as a side effect, then measures a sample with a Chinese glyph, a capital
// and a descender so the height covers all three, and adds a quarter for spacing. A measured
// height of 40 gives 50.
int LineHeight(TCanvas& c, int size, bool bold) {
  c.Font.SetSize(size);
  c.Font.SetStyle(bold ? fsBold : 0);
  return c.TextHeight("中Wg") * 5 / 4;
}

// Leaves the canvas font at this size and style. Every measurement here sets the font first, so
// none depends on an earlier call.
int Width(TCanvas& c, const std::string& text, int size, bool bold) {
  c.Font.SetSize(size);
  c.Font.SetStyle(bold ? fsBold : 0);
  return c.TextWidth(text);
}

// A text in a cell: left or right inside the padding, clipped to the cell.
TPageText CellText(TCanvas& c, const std::string& text, const TRect& cell, int pad, bool right) {
  int w = Width(c, text, kTableSize, false);
  TRect r{cell.Left + pad, cell.Top, cell.Right - pad, cell.Bottom};
  // Right alignment happens only when the text fits inside the padding. With a 100-wide cell and
  // pad 5, the inner span is 90, and a 30-wide text starts 30 before its right edge. A wider text
  // stays left and is clipped.
  if (right && w < r.Width()) r.Left = r.Right - w;
  return {r, text, kTableSize, false};
}

}  // namespace

// Empty text gives no lines, and a final line ending adds no empty line: "a\r\nb" gives {"a","b"},
// "a\n" gives {"a"}, and "\n\n" gives {"",""}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < text.size()) {
    size_t nl = text.find('\n', p);
    std::string line = text.substr(p, nl == std::string::npos ? std::string::npos : nl - p);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    p = nl + 1;
  }
  return lines;
}

std::vector<std::vector<std::string>> SplitTable(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  size_t width = 0;
  for (const std::string& line : SplitLines(table)) {
    std::vector<std::string> cells;
    size_t p = 0;
    // Each tab ends a cell, so adjacent tabs or a trailing tab give empty cells. "x\t\ty" gives
    // {"x","","y"}.
    while (true) {
      size_t tab = line.find('\t', p);
      cells.push_back(line.substr(p, tab == std::string::npos ? std::string::npos : tab - p));
      if (tab == std::string::npos) break;
      p = tab + 1;
    }
    width = std::max(width, cells.size());
    rows.push_back(std::move(cells));
  }
  // Short rows are padded with empty cells, so every row can be indexed up to the first row's
  // width.
  for (auto& r : rows) r.resize(width);
  return rows;
}

TReportHeading HeadingOf(const TReportText& report) {
  std::vector<std::string> lines = SplitLines(report.Heading);
  // Padding to four lines lets the caption, page selector, start date and end date be read even
  // when the module sends fewer.
  lines.resize(std::max<size_t>(lines.size(), 4));
  for (auto& l : lines) l = Trim(l);
  TReportHeading h;
  h.Title = lines[0];
  // The caption starts with the module's title, which is Chinese in either
  // language; an English report is titled by the entry's own English caption.
  if (!report.Chinese) {
    // Only the part before the first "-" is tested for non-ASCII bytes. "價格行情-Index" becomes
    // "Index", while "A-B" stays unchanged.
    const size_t dash = h.Title.find('-');
    if (dash != std::string::npos && dash + 1 < h.Title.size() &&
        std::any_of(h.Title.begin(), h.Title.begin() + static_cast<std::ptrdiff_t>(dash),
                    [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
      h.Title = Trim(h.Title.substr(dash + 1));
  }
  if (!lines[1].empty()) h.Title += (h.Title.empty() ? "" : " — ") + lines[1];
  if (h.Title.empty()) h.Title = Trim(report.Title);
  const std::string& start = lines[2];
  const std::string& end = lines[3];
  // When only one date is present, the two are concatenated, so the empty one adds nothing.
  if (!start.empty() && !end.empty())
    h.Period = report.Chinese ? "期間 " + start + " 至 " + end : "Period " + start + " to " + end;
  else if (!start.empty() || !end.empty())
    h.Period = (report.Chinese ? "日期 " : "Date ") + start + end;
  // Beyond the four lines the module hands over, any further line is a heading of its own.
  for (size_t i = 4; i < lines.size(); ++i)
    if (!lines[i].empty()) h.Period += (h.Period.empty() ? "" : "  ") + lines[i];
  h.Key = Trim(report.Title);
  return h;
}

bool TypesRunAcrossColumns(int layout, const std::string& dimCode) {
  // An unreadable dimension code counts as 0, so it takes the second rule.
  if (StrToIntDef(dimCode, 0) >= 4) return layout == 0 || layout == 10 || layout == 30;
  return layout == 0 || layout == 20;
}

std::vector<TReportPage> LayoutReport(const TReportText& report, TCanvas& c,
                                      const TPageGeometry& page) {
  // At 300 dpi this gives a 150-pixel margin, 15-pixel padding and 2-pixel rules.
  const int dpi = page.Dpi;
  const int margin = dpi / 2;
  const int pad = std::max(2, dpi / 20);
  const int ruleHeight = std::max(1, dpi / 150);
  const int left = margin, right = page.Width - margin, top = margin, bottom = page.Height - margin;
  const int contentWidth = right - left;

  auto rows = SplitTable(report.Table);
  // Row 0 gives the column count, because every row has the same width.
  const size_t nCols = rows.empty() ? 0 : rows[0].size();
  const bool across = TypesRunAcrossColumns(report.Layout, report.DimCode);
  // Letter 0 of CellTypes belongs to the title column or title row, so neither is ever numeric. A
  // type string that runs short leaves the remaining cells left-aligned.
  auto numeric = [&](size_t row, size_t col) {
    size_t i = across ? col : row;
    return col > 0 && i > 0 && i < report.CellTypes.size() && report.CellTypes[i] == 'N';
  };

  // Column widths: the widest text plus padding; the title column takes at
  // most two fifths of the page, a data column at most what is left beside it.
  std::vector<int> widths(nCols, 0);
  for (size_t col = 0; col < nCols; ++col) {
    // Starting from the width of "0" keeps an all-empty column from having zero width.
    int w = Width(c, "0", kTableSize, false);
    for (const auto& r : rows) w = std::max(w, Width(c, r[col], kTableSize, false));
    widths[col] = w + 2 * pad;
  }
  // Data columns are capped at the space left beside the title column, so each one always fits on
  // a page with it.
  if (nCols > 0) widths[0] = std::min(widths[0], contentWidth * 2 / 5);
  const int firstWidth = nCols > 0 ? widths[0] : 0;
  for (size_t col = 1; col < nCols; ++col)
    widths[col] = std::min(widths[col], contentWidth - firstWidth);

  // Columns that share a page beside the title column.
  std::vector<std::pair<size_t, size_t>> colBands;  // [first, last)
  for (size_t col = 1; col < nCols;) {
    size_t end = col;
    int used = firstWidth;
    while (end < nCols && (end == col || used + widths[end] <= contentWidth)) used += widths[end++];
    colBands.emplace_back(col, end);
    col = end;
  }
  // A table with no data columns still gets one empty band, so its title column is printed.
  if (colBands.empty()) colBands.emplace_back(nCols, nCols);

  // The top of every page: the title, then the period.
  const TReportHeading heading = HeadingOf(report);
  std::vector<std::string> headings;
  if (!heading.Period.empty()) headings.push_back(heading.Period);
  const int titleHeight = LineHeight(c, kTitleSize, true);
  const int headingHeight = LineHeight(c, kHeadingSize, false);
  const int rowHeight = LineHeight(c, kTableSize, false);
  const int footerHeight = LineHeight(c, kFooterSize, false);
  const int tableTop = top + (heading.Title.empty() ? 0 : titleHeight) +
                       static_cast<int>(headings.size()) * headingHeight + rowHeight / 2;
  const int gap = rowHeight / 5;
  const int dataTop = tableTop + rowHeight + ruleHeight + gap;
  const int dataBottom = bottom - footerHeight - rowHeight / 2;
  // The count is at least one row per page, even when the headings leave no room.
  const size_t perPage = static_cast<size_t>(std::max(1, (dataBottom - dataTop) / rowHeight));

  std::vector<std::pair<size_t, size_t>> rowBands;  // data rows [first, last)
  // Row 0 holds the column titles, so data rows start at 1. With 100 data rows and 40 per page,
  // the bands are [1,41), [41,81) and [81,101).
  for (size_t r = 1; r < rows.size(); r += perPage)
    rowBands.emplace_back(r, std::min(rows.size(), r + perPage));
  // A table without data rows still yields one page showing its headings and column titles.
  if (rowBands.empty()) rowBands.emplace_back(rows.size(), rows.size());

  // The column bands form the outer loop, so pages run down the rows before moving across. This
  // total is the one printed in every footer.
  const size_t total = colBands.size() * rowBands.size();
  std::vector<TReportPage> pages;
  for (const auto& [firstCol, endCol] : colBands) {
    for (const auto& [firstRow, endRow] : rowBands) {
      TReportPage p;
      int y = top;
      if (!heading.Title.empty()) {
        int w = Width(c, heading.Title, kTitleSize, true);
        // A title wider than the content starts at the left margin and is clipped at the right.
        int x = left + std::max(0, (contentWidth - w) / 2);
        p.Texts.push_back({{x, y, right, y + titleHeight}, heading.Title, kTitleSize, true});
        y += titleHeight;
      }
      for (const std::string& h : headings) {
        int w = Width(c, h, kHeadingSize, false);
        int x = left + std::max(0, (contentWidth - w) / 2);
        p.Texts.push_back({{x, y, right, y + headingHeight}, h, kHeadingSize, false});
        y += headingHeight;
      }
      // The columns of this page: the title column, then the band.
      std::vector<std::pair<size_t, TRect>> cols;  // table column, its span
      int x = left;
      auto addCol = [&](size_t col) {
        cols.emplace_back(col, TRect{x, 0, x + widths[col], 0});
        x += widths[col];
      };
      if (nCols > 0) addCol(0);
      for (size_t col = firstCol; col < endCol; ++col) addCol(col);

      // Rules stop at x, the right edge of the page's last column, rather than at the margin.
      p.Rules.push_back({left, tableTop - gap - ruleHeight, x, tableTop - gap});
      for (const auto& [col, span] : cols) {
        TRect cell{span.Left, tableTop, span.Right, tableTop + rowHeight};
        // A column title is right-aligned only when the types run across columns, to match the
        // numbers below it. numeric(1,col) then reads the letter for the column.
        p.Texts.push_back(CellText(c, rows[0][col], cell, pad, across && numeric(1, col)));
      }
      p.Rules.push_back({left, tableTop + rowHeight, x, tableTop + rowHeight + ruleHeight});
      int rowY = dataTop;
      for (size_t r = firstRow; r < endRow; ++r, rowY += rowHeight)
        for (const auto& [col, span] : cols) {
          if (rows[r][col].empty()) continue;
          TRect cell{span.Left, rowY, span.Right, rowY + rowHeight};
          p.Texts.push_back(CellText(c, rows[r][col], cell, pad, numeric(r, col)));
        }
      // The closing rule is drawn only when the page has data rows.
      if (firstRow < endRow) p.Rules.push_back({left, rowY + gap, x, rowY + gap + ruleHeight});

      // Page numbers follow the order in which pages are made, which is also the order they are
      // printed.
      std::string number = IntToStr(static_cast<long long>(pages.size() + 1));
      std::string footer =
          report.Chinese
              ? "第 " + number + " 頁 / 共 " + IntToStr(static_cast<long long>(total)) + " 頁"
              : "Page " + number + " of " + IntToStr(static_cast<long long>(total));
      // The module's own report title, small, beside the page number.
      if (!heading.Key.empty() && heading.Key != heading.Title)
        footer = heading.Key + "    " + footer;
      int fw = Width(c, footer, kFooterSize, false);
      int fx = left + std::max(0, (contentWidth - fw) / 2);
      p.Texts.push_back({{fx, bottom - footerHeight, right, bottom}, footer, kFooterSize, false});
      pages.push_back(std::move(p));
    }
  }
  return pages;
}

void DrawReportPage(const TReportPage& page, TCanvas& canvas) {
  // Rules are filled before the texts. dtNoPrefix makes an "&" print as written.
  canvas.Brush.Color = clBlack;
  for (const TRect& r : page.Rules) canvas.FillRect(r);
  canvas.Font.SetColor(clBlack);
  for (const TPageText& t : page.Texts) {
    canvas.Font.SetSize(t.Size);
    canvas.Font.SetStyle(t.Bold ? fsBold : 0);
    canvas.DrawText(t.Text, t.Rect, dtNoPrefix);
  }
}

}  // namespace kestrin::report
