// Lays a printed report out on pages: a title naming the table and its page,
// and the period of its dates, at the top of every page, then the table with its column titles
// repeated on every page and its row titles in the first column of every page, numbers
// right-aligned, and the page number at the foot. A table too wide for a page
// goes on across further pages; pages run down the rows first, then across.
// Everything is measured with the canvas it will be drawn on.
#pragma once

#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace kestrin::report {

// The texts a module hands to the report plug-in.
struct TReportText {
  int Layout = 0;         // layout code of the table
  std::string DimCode;    // dimension code of the entry
  std::string Title;      // report title
  std::string Heading;    // heading lines, each ended by CR LF
  std::string CellTypes;  // "C", then one cell-type letter per column or per row
  std::string Table;      // lines ended by CR LF, cells separated by one tab
  bool Chinese = true;    // texts of the page (page numbers) in Chinese
};

// The printable page in device pixels.
struct TPageGeometry {
  int Width = 0;
  int Height = 0;
  int Dpi = 300;
};

// One text on a page: drawn from Rect's left edge and clipped to Rect.
struct TPageText {
  TRect Rect;
  std::string Text;
  int Size = 9;  // points
  bool Bold = false;
};

struct TReportPage {
  std::vector<TPageText> Texts;
  std::vector<TRect> Rules;  // thin black lines
};

// Lines of a text ended by CR LF (or LF); a last line without an ending counts too.
std::vector<std::string> SplitLines(const std::string& text);
// What a report's page says it is, from the module's heading lines (caption,
// page selector, start date, end date): the big title is the caption with the
// page on show; the period names the dates; the key is the title the module
// handed over (its picker or fetcher code), printed small in the footer.
struct TReportHeading {
  std::string Title;   // "價格行情(大陸)-指數日行情 — 上證綜合指數"
  std::string Period;  // "期間 2026/12/09 至 2026/12/15", empty without dates
  std::string Key;     // the module's report title
};
TReportHeading HeadingOf(const TReportText& report);
// The table's cells, every row as wide as the widest.
std::vector<std::vector<std::string>> SplitTable(const std::string& table);
// Whether the cell-type letters run along the columns (one per column) or down
// the rows (one per row), by dimension code and layout code.
bool TypesRunAcrossColumns(int layout, const std::string& dimCode);

std::vector<TReportPage> LayoutReport(const TReportText& report, TCanvas& measure,
                                      const TPageGeometry& page);
void DrawReportPage(const TReportPage& page, TCanvas& canvas);

}  // namespace kestrin::report
