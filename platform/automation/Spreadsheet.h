// The spreadsheet application object ("Excel.Application") and the .xlsx
// files behind its workbooks (libxlsxwriter).
//
// Application: WorkBooks (the workbook collection), WorkSheets (the sheets of
// the active workbook), Range(address) (a cell of the active sheet), Visible,
// Quit (ends without saving: every workbook is dropped, none is shown).
// WorkBooks.Add opens a workbook with one sheet, "Sheet1"; WorkSheets.Add puts
// a new sheet before the active one and makes it active. A cell's Value is
// kept as text. Cell addresses are column letters and a row number ("B12"),
// inside A1..XFD1048576.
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

// One sheet as written: its name and its text cells by (row, column), from 1.
struct TSheetData {
  std::string Name;
  std::map<std::pair<int, int>, std::string> Cells;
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
