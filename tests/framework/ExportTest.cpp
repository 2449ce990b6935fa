// Taking the table out, on a master grid filled by the test: the text file's
// name, content and failed writes; the texts a print request hands over; the
// tool-menu catalogue; the spreadsheet's cells when an error stops it half-way;
// and the cell addresses of the spreadsheet application.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "Fixture.h"
#include "framework/Export.h"
#include "framework/ModuleForm.h"
#include "modules/corp/CorpView.h"
#include "modules/quote/QuoteView.h"
#include "platform/Desktop.h"
#include "platform/automation/Automation.h"
#include "platform/automation/Spreadsheet.h"

namespace kestrin::testing {
namespace {

// Row 0: option script and column scripts; rows 1-2 the Chinese and English
// titles; column 0 the row scripts, columns 1-2 the row titles.
std::vector<std::vector<std::string>> Sample() {
  // The raw numbers carry no separators and the 600004 row's volume is empty, so any comma in an
  // expected text comes from the table's formatting and every export shows how it treats a blank
  // cell.
  return {
      {"", "", "", "FTN;", "FTC;", "FTN;"},
      {"", "代號", "", "收盤價", "名稱", "成交量"},
      {"", "", "Code", "Close", "Name", "Volume"},
      {"FTN;", "600000", "600000", "1234.5", "浦發", "1234567"},
      {"FTC;", "600004", "600004", "9", "白雲機場", ""},
      {"FTD;", "600009", "600009", "100.25", "上海機場", "42"},
  };
}

class ExportTest : public EnvFixture {
 protected:
  // After this, root_ holds the client, data and windows entries that the whole-file test's
  // directory listing expects.
  void SetUp() override {
    EnvFixture::SetUp();
    WriteStandard();
  }
  // Builds a form of the given type and replaces its master grid's contents with the test's rows,
  // so each test controls every title, script and cell the exports read.
  template <class Form = TfrmSgp>
  Form* Shown(const std::vector<std::vector<std::string>>& rows = Sample()) {
    auto* f = new Form(Application());
    f->Query.FmtDateHeaders = false;
    f->CreateMGrid();
    // SetRowCells for row 0 overwrites cell (0,0) with the rows' own first cell, so the option
    // script the form set up is saved here and put back after the copy.
    std::string opt(f->MGrid->Cell(0, 0));
    // The grid is sized before the rows are copied so every SetRowCells call has its row and
    // columns.
    f->MGrid->SetRowCount(static_cast<int>(rows.size()));
    f->MGrid->SetColCount(static_cast<int>(rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r) f->MGrid->SetRowCells(static_cast<int>(r), rows[r]);
    f->MGrid->SetCell(0, 0, opt);
    // The shown grid FdGRID is rebuilt from the master grid here, and the tests' selections then
    // refer to its cells.
    f->RefreshTable(true);
    return f;
  }
  // Keeps only the texts, so a test can compare the whole list in order, and an empty list proves
  // that nothing was shown.
  std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& m : Presenter().Messages()) texts.push_back(m.Text);
    return texts;
  }
};

// The filter is the 1-based index into the dialog's three choices: 1 adds .txt, 2 adds .prn, and 3
// (All) adds nothing. A name whose last part already has a full stop is written as chosen.
TEST(TextFileName, FilterAddsTheExtensionOnlyToANameWithoutAFullStop) {
  struct Case {
    const char* chosen;
    int filter;
    const char* written;
  } cases[] = {
      {"/tmp/report", 1, "/tmp/report.txt"},
      {"/tmp/report", 2, "/tmp/report.prn"},
      {"/tmp/report", 3, "/tmp/report"},
      {"/tmp/report.csv", 1, "/tmp/report.csv"},
      {"/tmp/report.csv", 2, "/tmp/report.csv"},
      // A full stop in a folder name does not count: the file still gets one.
      {"/home/a.b/report", 1, "/home/a.b/report.txt"},
  };
  // For example, "/tmp/report" with filter 2 gives "/tmp/report.prn", while "/tmp/report.csv" with
  // the same filter stays unchanged.
  for (const auto& c : cases) EXPECT_EQ(TextFileName(c.chosen, c.filter), c.written) << c.chosen;
}

// The old text is longer than the new one, so any leftover tail would show in the read-back, and
// the listings check that a failed write leaves no extra file in the folder.
TEST_F(ExportTest, WholeFileReplacesTheOldOneAndAFailureLeavesNothing) {
  std::string path = (root_ / "out.txt").string();
  WriteText(path, "an old and much longer text that must go entirely");
  WriteWholeFile(path, "new\r\n");
  EXPECT_EQ(ReadText(path), "new\r\n");
  // The names are sorted so the comparison does not depend on the order in which the directory is
  // read, and any file left by a failed write appears as an extra name.
  auto entries = [this] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(entries(), (std::vector<std::string>{"client", "data", "out.txt", "windows"}));

  // A name that cannot be replaced: the reason, and nothing left beside it.
  std::filesystem::create_directory(root_ / "folder");
  // A directory at the target path cannot be replaced by a file, and the listing afterwards
  // differs from the first only by that directory.
  EXPECT_THROW(WriteWholeFile((root_ / "folder").string(), "x"), EInOutError);
  EXPECT_EQ(entries(),
            (std::vector<std::string>{"client", "data", "folder", "out.txt", "windows"}));

  // The message is "Cannot create file", the quoted path and a full stop, followed by the system's
  // text for the missing folder.
  std::string missing = (root_ / "no-such-folder" / "out.txt").string();
  try {
    WriteWholeFile(missing, "x");
    FAIL() << "a file in a missing folder was written";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + missing + "\". No such file or directory");
  }
}

// The selection is left 2, top 1, right 3, bottom 2: the name and volume columns of the first two
// data rows. The code column comes along as the row title. Lines end with a tab before CR LF,
// numbers keep their held form without separators, and the caption is followed by two empty lines.
TEST_F(ExportTest, TextFileHoldsCaptionKeyLineTitlesAndCellsAsHeld) {
  auto* f = Shown();
  f->NA = "1 ";  // NA text on screen, empty in the file
  f->EditOptions([](TDisplayOptions& o) { o.NaCode = "1 "; });
  f->FdGRID->SetSelection({2, 1, 3, 2});
  std::string path = (root_ / "sel").string();
  // The answer confirms the save dialog with filter 1, so the file is written as the chosen path
  // plus ".txt".
  Presenter().Queue({ScriptedPresenter::Answer::Save, mrOk, true, path, 1});
  f->MenuItem("M_SaveTxt")->Click();
  EXPECT_EQ(ReadText(path + ".txt"),
            "上市企業資料庫(大陸)\r\n\r\n\r\n代號\t名稱\t成交量\t\r\n"
            "600000\t浦發\t1234567\t\r\n600004\t白雲機場\t\t\r\n");
  EXPECT_EQ(f->SaveDialog1->Title, "存文字檔");
  EXPECT_EQ(f->SaveDialog1->Filter, "Text  File|*.txt|Excel File|.prn|All|*.*");
  EXPECT_TRUE(MessageTexts().empty());
}

// The selection covers one column over three rows. The text export refuses it before any dialog
// opens, while the spreadsheet export writes the same range.
TEST_F(ExportTest, TextExportRefusesOneColumnWhileTheSpreadsheetTakesIt) {
  auto* f = Shown();
  f->FdGRID->SetSelection({2, 1, 2, 3});
  f->M_SaveTxtClick(nullptr);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"請選擇儲存文字檔之選取範圍!"});
  EXPECT_TRUE(Presenter().ModalLog().empty()) << "no save dialog after a refusal";

  // The refusal is cleared so the next check sees only the spreadsheet's own message.
  Presenter().ClearMessages();
  std::string book = (root_ / "one-column.xlsx").string();
  Presenter().Queue({ScriptedPresenter::Answer::Save, mrOk, true, book, 1});
  f->M_SaveExcelClick(nullptr);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Book1 saved as " + book});
  EXPECT_TRUE(FileExists(book));
}

// The folder in the path does not exist, so the write fails and the system's reason is shown with
// the ".txt" added. The cursor is back to crDefault after the failure.
TEST_F(ExportTest, AFailedTextWriteShowsTheSystemsMessage) {
  auto* f = Shown();
  f->FdGRID->SetSelection({1, 1, 3, 3});
  std::string path = (root_ / "missing" / "t").string();
  Presenter().Queue({ScriptedPresenter::Answer::Save, mrOk, true, path, 1});
  f->M_SaveTxtClick(nullptr);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Cannot create file \"" + path +
                                                     ".txt\". No such file or directory"});
  EXPECT_EQ(Screen()->Cursor(), crDefault);
}

// Runs the command through the shell and returns everything it printed to standard output, or an
// empty text if it cannot be started. Its exit status is not checked.
std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The first long cell holds 40,000 characters and is cut to 32,767. The second has exactly 32,767
// characters, one of them a multi-byte character, so the limit counts characters rather than
// bytes, and that cell is neither cut nor listed.
TEST_F(ExportTest, AnOverLongCellIsCutAndTheExportFinishesSayingWhichCells) {
  auto rows = Sample();
  rows[4][4] = std::string(40000, 'x');         // more than a cell holds
  rows[5][4] = "名" + std::string(32766, 'y');  // exactly what a cell holds
  auto* f = Shown(rows);
  f->FdGRID->SetSelection({1, 1, 3, 3});
  std::string book = (root_ / "cut.xlsx").string();
  Presenter().Queue({ScriptedPresenter::Answer::Save, mrOk, true, book, 1});
  f->M_SaveExcelClick(nullptr);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                "Book1 saved as " + book,
                                "下列儲存格超過一格可容納的 32,767 字元, 已截斷: C5 (共 1 格)"}));
  // Every row is there; the long cell holds the first 32,767 characters.
  const std::string cells =
      CommandOutput("/usr/bin/python3 " KESTRIN_SOURCE_DIR "/tests/scripts/xlsx_cells.py " + book);
  // The reader prints address, type and value separated by tabs. Type "s" is a text cell and "n" a
  // number cell, so the numeric 42 in D6 stays a number next to the cut text.
  EXPECT_NE(cells.find("C5\ts\t" + std::string(32767, 'x') + "\n"), std::string::npos);
  EXPECT_NE(cells.find("C6\ts\t名" + std::string(32766, 'y') + "\n"), std::string::npos);
  EXPECT_NE(cells.find("D6\tn\t42\n"), std::string::npos);
}

// The first three columns hold row scripts and titles, so 16,385 data columns reach one past XFD,
// the last column a sheet has. The last data cell falls on XFE, which the cell-address parser
// refuses.
TEST_F(ExportTest, AWorkbookThatCannotBeFinishedIsDroppedNeverSavedAsWhole) {
  // One column more than a worksheet has: the last cell has no address.
  std::vector<std::vector<std::string>> rows(4, std::vector<std::string>(3 + 16385));
  rows[0][3] = "FTN;";
  for (size_t c = 3; c < rows[3].size(); ++c) rows[3][c] = std::to_string(c);
  auto* f = Shown(rows);
  f->M_SELALLClick(nullptr);
  const std::string book = (root_ / "wide.xlsx").string();
  Presenter().Queue({ScriptedPresenter::Answer::Save, mrOk, true, book, 1});
  f->M_SaveExcelClick(nullptr);
  // The spreadsheet application's own reason follows on the second line.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"EXCEL 開啟失敗!\n未產生活頁簿: Range: "
                                                     "\"XFE3\" is not a cell address"});
  // The queued save answer is still pending, which shows the error stopped the export before the
  // save dialog opened.
  EXPECT_EQ(Presenter().Pending(), 1u) << "no save dialog for a workbook half made";
  EXPECT_FALSE(FileExists(book));
}

// A field starting with =, +, - or @ gets an apostrophe unless the whole field reads as a number,
// so "-0.73" and "-1.5E+3" stay unchanged while "-" and "-abc" get one. A tab, a line break or a
// leading quote wraps the field in quotes and doubles the quotes inside it, and the apostrophe
// then goes inside the quotes, as "=a\tb" shows.
TEST(TextFileField, FormulaStartsGetAnApostropheAndLineBreaksAndTabsAreQuoted) {
  struct Case {
    const char* cell;
    const char* written;
  } cases[] = {
      {"浦發銀行", "浦發銀行"},
      {"-0.73", "-0.73"},
      {"+5", "+5"},
      {"-1.5E+3", "-1.5E+3"},
      {"=1+1", "'=1+1"},
      {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
      {"+A1", "'+A1"},
      {"-abc", "'-abc"},
      {"-", "'-"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"x\ty", "\"x\ty\""},
      {"a\r\nb", "\"a\r\nb\""},
      {"line\n=1+1", "\"line\n=1+1\""},
      {"=a\tb", "\"'=a\tb\""},
      {"\"quoted\" start", "\"\"\"quoted\"\" start\""},
      {"says \"hi\"", "says \"hi\""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextFileField(c.cell), c.written) << c.cell;
}

// Runs the LibreOffice reader over the files (one start for all of them) and
// gives its lines by "file address"; empty, with the reason, when LibreOffice
// cannot be started.
struct TCalcCells {
  // The key is the file name, a space and the cell address, and the value holds the last four of
  // the five fields on a reader line. A non-empty Skipped means nothing was read, and Output keeps
  // the reader's whole text for traces.
  std::map<std::string, std::vector<std::string>> Cells;  // kind, format, shown, content
  std::string Skipped, Output;
};

// Each path is put in single quotes so names with spaces reach the script whole, and standard
// error joins standard output so a reason for skipping is captured as well.
TCalcCells ReadWithCalc(const std::vector<std::string>& files) {
  std::string command = "/usr/bin/python3 " KESTRIN_SOURCE_DIR "/tests/scripts/calc_cells.py";
  for (const std::string& f : files) command += " '" + f + "'";
  TCalcCells out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    out.Skipped = "the reader could not be run";
    return out;
  }
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.Output.append(buf, n);
  const int status = pclose(p);
  // Exit status 77 from the script marks a skip, and its whole output becomes the reason.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    out.Skipped = out.Output;
    return out;
  }
  // A "file" line sets the name for the lines after it, and "sheet" lines are passed over. For
  // example, "file table.xlsx" followed by "B4", a tab and four fields is stored under "table.xlsx
  // B4". Lines without exactly five fields are dropped, and so is text after the last line break.
  std::string file;
  size_t from = 0;
  for (size_t nl = out.Output.find('\n'); nl != std::string::npos;
       from = nl + 1, nl = out.Output.find('\n', from)) {
    const std::string line = out.Output.substr(from, nl - from);
    if (line.rfind("file ", 0) == 0) file = line.substr(5);
    if (line.rfind("file ", 0) == 0 || line.rfind("sheet ", 0) == 0) continue;
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', at)) {
      fields.push_back(line.substr(at, tab - at));
      at = tab + 1;
    }
    fields.push_back(line.substr(at));
    if (fields.size() != 5) continue;
    out.Cells[file + " " + fields[0]] = {fields.begin() + 1, fields.end()};
  }
  return out;
}

// The table mixes numbers, dates and texts that look like formulas or hold tabs, quotes and line
// breaks. Both exports are written from it and read back in one run, and the test is skipped when
// the reader cannot start.
TEST_F(ExportTest, WorkbookAndTextFileReadBackInLibreOfficeAsTheTableShowsThem) {
  const std::string longText(40000, 'x');
  auto* f = new TfrmSgp(Application());
  f->Query.FmtDateHeaders = false;
  // Two decimals give the workbook's number format "#,##0.00" checked below.
  f->DEC = 2;
  f->NA = "1 ";  // "NA" on screen, nothing in the files
  f->EditOptions([](TDisplayOptions& o) { o.NaCode = "1 "; });
  f->CreateMGrid();
  const std::string opt(f->MGrid->Cell(0, 0));
  const std::vector<std::vector<std::string>> rows = {
      {"", "", "", "FTN;", "FTD;", "FTC;", "FTC;"},
      {"", "代號", "", "收盤價", "日期", "名稱", "備註"},
      {"", "", "Code", "Close", "Date", "Name", "Note"},
      {"", "000001", "000001", "2719.94", "20261104", "=1+1", "x\ty"},
      {"", "600000", "600000", "1234567", "20261105", "-abc", "a\r\nb"},
      {"", "600004", "600004", "-0.73", "", "@SUM(A1)", "\"quoted\" start"},
      {"", "600009", "600009", "", "20261106", longText, "-"},
  };
  f->MGrid->SetRowCount(static_cast<int>(rows.size()));
  f->MGrid->SetColCount(static_cast<int>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); ++r) f->MGrid->SetRowCells(static_cast<int>(r), rows[r]);
  f->MGrid->SetCell(0, 0, opt);
  f->RefreshTable(true);
  // Everything is selected so both files hold every row and column, and the rows and columns of
  // the two files can be compared.
  f->M_SELALLClick(nullptr);
  const std::string book = (root_ / "table.xlsx").string(), text = (root_ / "table.txt").string();
  Presenter().Queue({ScriptedPresenter::Answer::Save, mrOk, true, book, 1});
  f->M_SaveExcelClick(nullptr);
  Presenter().Queue({ScriptedPresenter::Answer::Save, mrOk, true, text, 1});
  f->M_SaveTxtClick(nullptr);
  ASSERT_TRUE(FileExists(book));
  ASSERT_TRUE(FileExists(text));

  const TCalcCells calc = ReadWithCalc({book, text});
  if (!calc.Skipped.empty()) GTEST_SKIP() << calc.Skipped;
  // A missing address gives an empty vector, which is how the checks prove a blank cell stayed
  // empty.
  auto cell = [&](const std::string& file, const std::string& address) {
    auto it = calc.Cells.find(file + " " + address);
    return it == calc.Cells.end() ? std::vector<std::string>{} : it->second;
  };
  using V = std::vector<std::string>;
  // The first 4,000 characters of the reader's output are attached to any failing check below.
  SCOPED_TRACE(calc.Output.substr(0, 4000));

  // The workbook: numbers as numbers in the table's separators and decimals,
  // dates as dates in its date format, codes and names as text, blanks empty.
  EXPECT_EQ(cell("table.xlsx", "B4"), (V{"VALUE", "#,##0.00", "2,719.94", "2719.94"}));
  EXPECT_EQ(cell("table.xlsx", "B5"), (V{"VALUE", "#,##0.00", "1,234,567.00", "1234567.0"}));
  EXPECT_EQ(cell("table.xlsx", "B6"), (V{"VALUE", "#,##0.00", "-0.73", "-0.73"}));
  EXPECT_EQ(cell("table.xlsx", "B7"), V{}) << "a blank cell stays empty";
  // The grid's "20261104" becomes the date serial 46330, shown through the table's date format as
  // 2026/11/04.
  EXPECT_EQ(cell("table.xlsx", "C4"), (V{"VALUE", "YYYY\"/\"MM\"/\"DD", "2026/11/04", "46330.0"}));
  EXPECT_EQ(cell("table.xlsx", "C7").at(2), "2026/11/06");
  EXPECT_EQ(cell("table.xlsx", "C6"), V{});
  EXPECT_EQ(cell("table.xlsx", "A4"), (V{"TEXT", "General", "000001", "000001"}));
  EXPECT_EQ(cell("table.xlsx", "D4"), (V{"TEXT", "General", "=1+1", "=1+1"}));
  // The 40,000-character name is cut to 32,767 characters. The reader reports its length rather
  // than the text.
  EXPECT_EQ(cell("table.xlsx", "D7"),
            (V{"TEXT", "General", "xxxxxxxxxxxxxxxxxxxx...", "32767 characters"}));
  EXPECT_EQ(cell("table.xlsx", "B3"), (V{"TEXT", "General", "收盤價", "收盤價"}));

  // The text file: a formula start reads back as text, never as a formula; a
  // tab or a line break stays inside its cell, so the columns and rows stay.
  for (const auto& [key, fields] : calc.Cells)
    if (key.rfind("table.txt", 0) == 0) {
      // No cell in the text file may read back as a formula, whatever its text starts with.
      EXPECT_NE(fields[0], "FORMULA") << key;
    }
  // In the text file, the caption and two empty lines come before the header line on row 4, so the
  // data start on row 5, one row lower than in the workbook.
  EXPECT_EQ(cell("table.txt", "D5"), (V{"TEXT", "General", "'=1+1", "'=1+1"}));
  // The reader writes the tab escaped as \t, which shows that the tab stayed inside its cell
  // instead of splitting the row into another column.
  EXPECT_EQ(cell("table.txt", "E5"), (V{"TEXT", "General", "x\\ty", "x\\ty"}));
  EXPECT_EQ(cell("table.txt", "D6"), (V{"TEXT", "General", "'-abc", "'-abc"}));
  EXPECT_EQ(cell("table.txt", "E6").at(3), "a\\nb");
  EXPECT_EQ(cell("table.txt", "B7"), (V{"VALUE", "General", "-0.73", "-0.73"}));
  EXPECT_EQ(cell("table.txt", "D7"), (V{"TEXT", "General", "'@SUM(A1)", "'@SUM(A1)"}));
  EXPECT_EQ(cell("table.txt", "E7"),
            (V{"TEXT", "General", "\"quoted\" start", "\"quoted\" start"}));
  // The text file does not cut long cells, so all 40,000 characters arrive.
  EXPECT_EQ(cell("table.txt", "D8").at(3), "40000 characters");
  EXPECT_EQ(cell("table.txt", "E8"), (V{"TEXT", "General", "'-", "'-"}));
  EXPECT_EQ(cell("table.txt", "A9"), V{}) << "no row split in two";
}

// The cell types give one letter per column of the selection, the row-title column included: code
// C, close N, name C, volume N. With a blank PickerCode the title falls back to FetcherCode, and a
// set PickerCode takes over.
TEST_F(ExportTest, PrintTextsHeadingTypesTableAndTitle) {
  auto* f = Shown();
  f->PickerCode = "   ";
  f->FetcherCode = "SGPBDE";
  f->FdGRID->SetSelection({1, 1, 3, 2});
  TModuleForm::TPrintTexts t = f->PrintTexts();
  EXPECT_EQ(t.Heading, "上市企業資料庫(大陸)\r\n\r\n\r\n\r\n");
  EXPECT_EQ(t.CellTypes, "CNCN");
  // Numbers as copied (separators), an empty cell with NA "0 " stays empty,
  // every line ends with CR LF and has no tab at its end.
  EXPECT_EQ(t.Table,
            "代號\t收盤價\t名稱\t成交量\r\n600000\t1,234.5\t浦發\t1,234,567\r\n"
            "600004\t9\t白雲機場\t\r\n");
  EXPECT_EQ(t.Title, "SGPBDE");
  f->PickerCode = "SGPSTOCK";
  f->FdGRID->SetSelection({1, 1, 1, 1});
  t = f->PrintTexts();
  EXPECT_EQ(t.Table, "代號\t收盤價\r\n600000\t1,234.5\r\n");
  EXPECT_EQ(t.Title, "SGPSTOCK");
}

// Read by column, the letters are C for the title and then the FTN and FTC column scripts give
// "CNC". Read by row, they are C and then the FTN, FTC and FTD row scripts give "CNCD". The
// dimension and layout codes alone decide which of the two is used.
TEST_F(ExportTest, PrintTypeLettersRunByColumnOrByRowWithDimensionAndLayout) {
  struct Case {
    const char* dim;
    int layout;
    const char* types;
  } cases[] = {
      {"3", 0, "CNC"}, {"3", 20, "CNC"}, {"3", 1, "CNCD"}, {"3", 10, "CNCD"}, {"3", 30, "CNCD"},
      {"4", 0, "CNC"}, {"4", 10, "CNC"}, {"4", 30, "CNC"}, {"4", 20, "CNCD"}, {"5", 21, "CNCD"},
  };
  auto* f = Shown();
  f->FdGRID->SetSelection({1, 1, 2, 3});
  for (const auto& c : cases) {
    // The current shape is copied and only the two codes are changed, so the other fields keep the
    // table's values in every case.
    TTableShape shape = f->Table.Shape();
    shape.DimCode = c.dim;
    shape.LayoutCode = c.layout;
    f->Table.SetShape(shape);
    // The test's scripts carry a type in both directions, so the rule alone
    // decides which one is read.
    EXPECT_EQ(f->PrintTexts().CellTypes, c.types)
        << "dimension " << c.dim << " layout " << c.layout;
  }
}

TEST_F(ExportTest, EmptySelectionRefusesPrintingWithoutLoadingTheReport) {
  auto* f = Shown();
  // A left of 2 past a right of 1 makes the selection empty.
  f->FdGRID->SetSelection({2, 1, 1, 1});
  f->M_PrintClick(nullptr);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"請先選取列印的範圍 !"});
  EXPECT_TRUE(Presenter().ModalLog().empty());
}

// Menus are separated by tabs, and each entry is a caption, a comma, a code and a semicolon. A
// menu heading has 9999, and an item has its menu number times 100 plus its position. Gaps such as
// 0102 and 0206 show that positions count items the catalogue leaves out.
TEST_F(ExportTest, CatalogueListsTheFourMenusWithCountedPositions) {
  auto* corp = new TfrmSgp(Application());
  const std::string corpCatalogue =
      "檔案,9999;開啟舊檔,0100;儲存檔案,0101;列印,0103;存文字檔,0104;貼至Excel,0105;\t"
      "編輯,9999;全選,0200;複製(含表頭),0201;複製(僅資料),0202;編輯群組Code,0204;"
      "編輯群組Item,0205;搜尋...,0207;下一筆,0208;排序,0209;統計分析,0210;\t"
      "格式,9999;欄寬設定,0300;字型設定,0301;日期格式,0304;設定日期期間,0305;NA格式,0306;"
      "資料格式,0307;\t"
      "表格,9999;行列交換,0400;表格轉置,0401;自動表格轉置,0402;空白列處理,0404;"
      "空白行處理,0405;刪除選擇列,0406;刪除選擇行,0407;復原刪除,0408;繪製圖表,0410;\t";
  EXPECT_EQ(corp->MenuCatalogue(), corpCatalogue);
  // The price-quote module has no item-group editor; the code is skipped, not reused.
  auto* quote = new TfrmCei(Application());
  // Removing the one item-group entry must give the quote module's catalogue exactly, so the
  // following 0207 keeps its number.
  std::string quoteCatalogue = corpCatalogue;
  quoteCatalogue.erase(quoteCatalogue.find("編輯群組Item,0205;"),
                       std::string("編輯群組Item,0205;").size());
  EXPECT_EQ(quote->MenuCatalogue(), quoteCatalogue);
}

// Letters are read case-blind in base 26 with A as 1, so AA is 27 and XFD is 16384, and rows run
// from 1 to 1048576. Row 0, a leading zero, a row before the letters, a missing row, an empty text
// and a range are all refused. Column and row are checked only when the parse succeeds.
TEST(CellAddress, ColumnsLettersAndRowsInsideTheSheet) {
  struct Case {
    const char* address;
    bool ok;
    int col, row;
  } cases[] = {{"A1", true, 1, 1},    {"b12", true, 2, 12},
               {"AA3", true, 27, 3},  {"XFD1048576", true, 16384, 1048576},
               {"XFE1", false, 0, 0}, {"A1048577", false, 0, 0},
               {"A0", false, 0, 0},   {"A01", false, 0, 0},
               {"1A", false, 0, 0},   {"A", false, 0, 0},
               {"", false, 0, 0},     {"A1:B2", false, 0, 0}};
  for (const auto& c : cases) {
    int col = 0, row = 0;
    EXPECT_EQ(ParseCellAddress(c.address, col, row), c.ok) << c.address;
    if (c.ok) {
      EXPECT_EQ(std::make_pair(col, row), std::make_pair(c.col, c.row)) << c.address;
    }
  }
}

// Only the spreadsheet class can be created, Range needs an open workbook, and unknown names such
// as Charts throw. Names and addresses match case-blind, as "range", "c2" and "value" show. The
// application starts invisible, and releasing it shows no dialog or message.
TEST_F(ExportTest, AutomationRefusesUnknownClassesNamesAndAddresses) {
  EXPECT_THROW(CreateOleObject("Word.Application"), EOleError);
  TOleVariant excel = CreateOleObject("Excel.Application");
  EXPECT_THROW(excel.Get("Range", {"A1"}), EOleError) << "no workbook open yet";
  excel.Get("WorkBooks").Get("Add");
  EXPECT_THROW(excel.Get("Range", {"A0"}), EOleError);
  EXPECT_THROW(excel.Get("Charts"), EOleError);
  excel.Get("Range", {"C2"}).Set("Value", "kept");
  EXPECT_EQ(excel.Get("range", {"c2"}).Get("value").AsString(), "kept");
  EXPECT_FALSE(excel.Get("Visible").AsBoolean());
  excel = TOleVariant();  // invisible: nothing is saved or shown
  EXPECT_TRUE(Presenter().ModalLog().empty());
  EXPECT_TRUE(Presenter().Messages().empty());
}

// A stand-in program on PATH that writes each argument it gets on a line of
// its own, so the test sees the argument vector exactly as it arrived.
void WriteOpener(const std::filesystem::path& folder, const std::string& name,
                 const std::filesystem::path& log) {
  // The arguments are written to a ".part" file that is then moved into place, so the waiting test
  // never reads a log that is half written.
  WriteText(folder / name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                               log.string() + ".part && /bin/mv " + log.string() + ".part " +
                               log.string() + "\n");
  // owner_all includes the execute bit, which the PATH lookup needs.
  std::filesystem::permissions(folder / name, std::filesystem::perms::owner_all);
}

// PATH is narrowed to the test's own folder so only the scripts written here can be found.
// WAYLAND_DISPLAY is removed and DISPLAY is set so that a display counts as present. Once both
// scripts exist, the libreoffice one is chosen over xdg-open, with "--calc" added.
TEST_F(ExportTest, DesktopOpenerGetsTheFileAsOneArgumentWithoutAShell) {
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  auto bin = root_ / "bin";
  auto log = root_ / "args.txt";
  setenv("PATH", bin.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", ":99", 1);
  EXPECT_TRUE(SpreadsheetOpener().empty()) << "nothing installed";
  WriteOpener(bin, "xdg-open", log);
  EXPECT_EQ(SpreadsheetOpener(), std::vector<std::string>{(bin / "xdg-open").string()});
  WriteOpener(bin, "libreoffice", log);
  EXPECT_EQ(SpreadsheetOpener(),
            (std::vector<std::string>{(bin / "libreoffice").string(), "--calc"}));

  // The name holds spaces, a semicolon, a command substitution and single quotes. It must arrive
  // as one argument, and the command inside it must never run.
  const std::string book = (root_ / "a b; $(touch pwned) 'c'.xlsx").string();
  ASSERT_TRUE(OpenWithDesktop(book));
  // The opener runs detached; wait for what it wrote.
  for (int i = 0; i < 200 && !std::filesystem::exists(log); ++i) usleep(20000);
  EXPECT_EQ(ReadText(log), "--calc\n" + book + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "pwned"));

  // Without DISPLAY there is no opener at all. PATH and any earlier DISPLAY are put back
  // afterwards for the tests that follow.
  unsetenv("DISPLAY");
  EXPECT_TRUE(SpreadsheetOpener().empty()) << "no display to show it on";
  setenv("PATH", path.c_str(), 1);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
}  // namespace kestrin::testing
