// The spreadsheet application object ("Excel.Application") and the .xlsx
// files behind its workbooks (libxlsxwriter).
//
// Application: WorkBooks (the workbook collection), WorkSheets (the sheets of
// the active workbook), Range(address) (a cell of the active sheet), Visible,
// Quit (ends without saving: every workbook is dropped, none is shown).
// WorkBooks.Add opens a workbook with one sheet, "Sheet1"; WorkSheets.Add puts
// a new sheet before the active one and makes it active. A cell's Value is
// kept as it is given: a text stays a text (also one that reads as a number,
// so "000001" keeps its zeros), a number is a number. A cell's NumberFormat
// ("#,##0.00", "yyyy/mm/dd"; "General" until set) decides how a number shows;
// a date is a number of days (1 is 1900-01-01) under a date format. A text
// holds at most 32,767 characters (counted as the workbook counts them, see
// CellTextLength). Cell addresses are column letters and a row number
// ("B12"), inside A1..XFD1048576.
//
// Made visible, the application keeps its workbooks for the user: when the
// last reference to it goes, each workbook is written to an .xlsx file and
// opened in the desktop's spreadsheet program; where the front end has none,
// the user chooses a file through the save dialog and is told where it went.
// What was written before an error stays in the workbook.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrin {

class TAutoObject;

std::shared_ptr<TAutoObject> NewSpreadsheetApplication();

// The most characters a worksheet cell holds.
inline constexpr size_t kCellTextLimit = 32767;

// The length of a text as a worksheet cell counts it: in UTF-16 units, so a
// character beyond the basic plane counts twice.
size_t CellTextLength(const std::string& text);
// Cuts a text to the characters a cell holds (never inside a character);
// true when it was cut.
bool CutToCellLimit(std::string& text);

// One cell as written: a text, or a number shown through its number format.
struct TCellData {
  std::string Text;
  double Number = 0;
  bool IsNumber = false;
  std::string NumberFormat;  // empty: General
  bool operator==(const TCellData&) const = default;
};

// One sheet as written: its name and its cells by (row, column), from 1.
struct TSheetData {
  std::string Name;
  std::map<std::pair<int, int>, TCellData> Cells;
};

// Column and row (from 1) of a cell address such as "B12"; false when the
// text is not a cell address inside the sheet's limits.
bool ParseCellAddress(const std::string& address, int& col, int& row);

// Writes the sheets, in order, to an .xlsx file with the sheet activeSheet
// (from 0) active. The file is written beside its name and renamed into place,
// so an existing file is replaced only by a complete workbook. Throws
// EOleError naming the file and the system's reason.
void WriteWorkbookFile(const std::vector<TSheetData>& sheets, int activeSheet,
                       const std::string& path);

}  // namespace kestrin
