// The result table without a window: the master cells a fetch writes, the
// view built from them (the rows and columns shown, in the language, dates
// in the chosen format, blank and deleted lines left out, sorted), the maps
// from view lines to master lines, and everything the form's commands read
// or change in it: sorting, swapping rows and columns, deleting lines and
// bringing them back, the cell type rule, the texts cells are shown, copied,
// searched and exported as, and the numeric lines of a block.
//
// The master: corner titles at (1, 1) Chinese and (2, 2) English; column
// titles in rows 1 and 2, row titles in columns 1 and 2; data from (3, 3) on;
// the line scripts in row 0 (columns) and column 0 (rows); the option script
// at (0, 0). The scripts stay texts there because the fetch writes them and
// peers read them; the table reads them once into typed values (Load) and
// writes back what its commands change.
//
// The view: (0, 0) the corner title, row 0 the column titles, column 0 the
// row titles, data from (1, 1) on. View line i >= 1 shows master line
// map[i - 1]; a view left with no data line keeps one blank placeholder line,
// which has no map entry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/Records.h"
#include "platform/CellTable.h"
#include "platform/Chart.h"
#include "platform/Types.h"

namespace kestrin {

// How the table's cells are shown: the option script as a typed value.
struct TDisplayOptions {
  std::string NaCode = "0 ";      // NA: an empty data cell's text ("0 " shows it empty)
  std::string DateFormat = "00";  // DT: the date format code
  bool DropBlankRows = false;     // SR: rows without a value are left out
  bool DropBlankCols = false;     // SC: columns without a value are left out
  std::string SortKey = "N0";     // SORT: N0 fetched order, A<n> / D<n> by master column n
  int Decimals = -1;              // DEC: decimals shown, -1 as stored
  bool Thousands = true;          // CMA: thousands separators
  std::string CellType;           // FT: the type every data cell has; empty when lines differ
  std::string Other;              // pieces this table does not read, kept for peers

  // The option script peers read (the plug-ins, the setup record, the
  // master's corner): "NA0 ;DT00;SR0;SC0;SORTN0;DEC-1;CMA1;" and FT when set.
  std::string Script() const;
  static TDisplayOptions FromScript(std::string_view script);
  // The master column the sort key names, -1 for none (or the fetched order).
  int SortColumn() const;
  bool SortDescending() const { return !SortKey.empty() && SortKey[0] != 'A'; }
};

// The facts a line script states.
struct TLineFacts {
  char Type = 0;         // FT: the type all its data cells have ('N', 'D', …), 0 when none
  bool Link = false;     // its cells lead to a further text
  bool Deleted = false;  // DEL1: the user deleted it
};

// What the table was fetched as.
struct TTableShape {
  std::string LangCode = "C";  // "C" Chinese titles, else English
  int LayoutCode = 0;
  std::string DimCode = "3";
  bool FmtDateHeaders = true;  // date titles follow the date format
  std::string LinkMark;        // the module's mark for cells that lead further
};

// What a table was fetched for: the page, codes, items and dates its cells
// were read against, whatever the query panel has been set to since.
struct TFetchedFor {
  int Page = -1;
  int LayoutCode = 0;
  TCorList Codes;
  TEdbList Items;
  TDateList Dates;
};

// Which data cells of a block of the view hold numbers by the cell type
// rule: one flag per column of the block when the types run by column, else
// one per row.
struct TNumberLines {
  bool ByColumn = true;
  std::vector<char> Number;  // from the block's first column (row) on
  bool IsNumber(int col, int row, const TGridRect& block) const {
    const int i = ByColumn ? col - block.Left : row - block.Top;
    return i >= 0 && i < static_cast<int>(Number.size()) && Number[static_cast<size_t>(i)];
  }
};

// One field of the text file in the form a spreadsheet's import reads back
// as the same text and never as a formula: a text that begins with "=", "+",
// "-" or "@" and does not read as a number gets an apostrophe in front; a
// field that holds a tab, a carriage return or a line feed, or begins with a
// double quote, is written between double quotes with each double quote in it
// doubled. Everything else (numbers such as -0.73 among it) stays as it is.
std::string TextFileField(std::string_view text);

// Where a search stands: the next cell to look at.
struct TFindState {
  std::string Text;
  int Row = 0, Col = 0;
};

// The sort rule: two texts that both read as decimal numbers compare as
// numbers, any other pair as texts byte by byte; -1, 0 or 1.
int SortCompare(std::string_view a, std::string_view b);
// The number reading of that rule: leading blanks, then a decimal number
// (sign, digits, point, exponent) that uses the whole rest of the text.
bool ReadSortNumber(std::string_view text, double& value);

class TResultTable {
 public:
  TResultTable();

  // ---- the master ----
  TCellTable& Master() { return *master_; }
  const TCellTable& Master() const { return *master_; }
  // The master, shared with whatever writes it in place (the fetch's grid).
  const std::shared_ptr<TCellTable>& SharedMaster() const { return master_; }
  // An empty master (4 × 4) with the options' script in its corner, and an
  // empty view.
  void Reset(const TDisplayOptions& options);
  // Reads the options and the line scripts from the master after it was
  // written (a fetch, a restore).
  void Load();
  const TDisplayOptions& Options() const { return options_; }
  // New options; the master's corner script follows.
  void SetOptions(const TDisplayOptions& options);
  const TTableShape& Shape() const { return shape_; }
  void SetShape(const TTableShape& shape) { shape_ = shape; }
  void SetFetchedFor(TFetchedFor fetched) { fetched_ = std::move(fetched); }
  const TFetchedFor& FetchedFor() const { return fetched_; }
  const TLineFacts& RowFacts(int masterRow) const;
  const TLineFacts& ColFacts(int masterCol) const;

  // ---- the view ----
  // The view's texts, shared with the grid that shows them.
  const std::shared_ptr<TCellTable>& View() const { return view_; }
  // Builds the view from the master: the lines shown, the titles in the
  // language, dates in the date format, deleted lines away, sorted. The
  // view refers to the master's texts (it borrows its store); only the
  // texts it rewrites, the dates, are its own. The
  // options are read again from the master's corner first (a fetch adds the
  // cell type there), and the line scripts when the master is new.
  void Refresh();
  // Master line of a view line through the maps; -1 for the placeholder and
  // for lines outside the view.
  int MasterRow(int viewRow) const;
  int MasterCol(int viewCol) const;
  const std::vector<int>& RowMap() const { return rowMap_; }
  const std::vector<int>& ColMap() const { return colMap_; }
  // The view's data lines are exactly the mapped ones (no placeholder).
  bool Mapped() const;
  bool IsPlaceholder(int col, int row) const;

  // ---- commands ----
  // Orders the view's rows by the sort key (ties, and every row without a
  // key, in the master's order); the view column sorted, -1 for none.
  int Sort();
  // Turns the master over (rows become columns) and builds the view again.
  void Swap();
  // Deletes the view's rows (columns) first..last, marking their master
  // lines deleted; a view left without data rows (columns) keeps a blank
  // placeholder. Deleting columns drops the sort.
  void DeleteRows(int first, int last);
  void DeleteCols(int first, int last);
  // Brings every deleted line back and builds the view again.
  void UndoDeletes();

  // ---- reading cells ----
  // The type of a view cell: "C" for titles, else the data cell's type by
  // the cell type rule ("N" numbers, "D" dates, …), empty when unknown.
  std::string CellType(int col, int row) const;
  // Whether the types of data cells run by column (else by row).
  bool TypesByColumn() const;
  TNumberLines NumberLines(const TGridRect& block) const;
  // A view cell as painted: the sort mark before the sorted title,
  // separators and decimals on numbers, the NA text in empty data cells.
  std::string ShownText(int col, int row, bool number) const;
  // A data cell as copied, printed and exported: separators and decimals for
  // numbers, the NA text for empty cells; the placeholder stays blank.
  std::string CopyText(int col, int row) const;
  // The block's cells as copied, tab-separated, rows joined by CR LF; with
  // titles, the corner and column titles first and each row's title before it.
  std::string CopyBlock(const TGridRect& block, bool titles) const;
  // The block as the text file holds it below its heading: the title line,
  // then a line per row, each field as the view holds it followed by a tab,
  // each line by CR LF.
  std::string TextFileLines(const TGridRect& block) const;
  // The report's type letters: "C", then the type of each column of the
  // block when types run by column, else of each row.
  std::string CellTypeLetters(const TGridRect& block) const;
  // A chart of the block: the categories along the x axis (the block's span
  // of lines across the series, or every line when that span is one line)
  // and a series per line of numbers in the block, named by its title, with
  // each cell that reads as a finite number as a point. Series run down the
  // columns with byColumn, else along the rows.
  void ChartLines(const TGridRect& block, bool byColumn, std::vector<std::string>& categories,
                  std::vector<TChartSeries>& series) const;
  // The block holds at least one number to chart.
  bool HasChartNumber(const TGridRect& block, bool byColumn) const;
  // The code and date a blank data cell of the view was read for, by the
  // layout the master is in (a date line carries its date as stored in its
  // title); false for a cell that is not a blank data cell, or that has no
  // code or date.
  bool BlankCellKey(int col, int row, std::string& code, std::string& date) const;
  // The cell leads further (its line scripts carry the link mark).
  bool Linked(int col, int row) const;
  // The next view cell from where the search stands that holds its text
  // (spaces moved to the end of the cell's text before matching); the state
  // moves past it. False, with the state back at the start of the row of the
  // last match, when there is none.
  bool FindNext(TFindState& state, int& col, int& row) const;

 private:
  void ReadLineFacts();
  // The master lines the view shows, blank ones left out as the options say.
  void ShownLines(std::vector<int>& rows, std::vector<int>& cols) const;
  void FormatDates();
  void DropDeleted();
  void MarkDeleted(int masterRow, int masterCol, bool deleted);

  std::shared_ptr<TCellTable> master_;
  std::shared_ptr<TCellTable> view_;
  std::vector<int> rowMap_, colMap_;
  TDisplayOptions options_;
  TTableShape shape_;
  TFetchedFor fetched_;
  std::vector<TLineFacts> rowFacts_, colFacts_;
};

}  // namespace kestrin
