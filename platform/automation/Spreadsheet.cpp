// The spreadsheet application object and its workbooks, sheets and cells, kept
// as texts until the application is handed to the user; then each workbook
// becomes an .xlsx file (libxlsxwriter).
#include "platform/automation/Spreadsheet.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "platform/automation/Automation.h"

namespace kestrin {

namespace {

constexpr int kMaxColumns = 16384;  // XFD
constexpr int kMaxRows = 1048576;
// Sheets are kept in tab order and Active indexes the active one. SheetsMade only grows, so each
// new sheet gets the next number.
struct TBook {
  std::string Name;
  std::vector<std::shared_ptr<TSheetData>> Sheets;
  int Active = 0;
  int SheetsMade = 0;

  // Inserting at Active shifts the active sheet right, so the new sheet takes its index and
  // becomes active while Active stays unchanged. [Sheet1] with Active 0 becomes [Sheet2, Sheet1],
  // with Sheet2 active.
  std::shared_ptr<TSheetData> AddSheet() {
    auto sheet = std::make_shared<TSheetData>();
    sheet->Name = "Sheet" + std::to_string(++SheetsMade);
    Sheets.insert(Sheets.begin() + Active, sheet);
    return sheet;
  }
};

void PresentBook(const TBook& book);

// What the application holds; it goes with the last reference to any of its
// objects. A visible application leaves its workbooks with the user then.
struct TExcelState {
  bool Visible = false;
  std::vector<std::shared_ptr<TBook>> Books;
  // This is -1 while no workbook is open: before the first WorkBooks.Add and after Quit.
  int ActiveBook = -1;
  int BooksMade = 0;

  // Runs when the last automation object holding this state goes. Each book is caught on its own,
  // so one failing book is reported, the rest are still presented, and no exception leaves the
  // destructor.
  ~TExcelState() {
    if (!Visible) return;
    for (const auto& book : Books) {
      try {
        PresentBook(*book);
      } catch (const std::exception& e) {
        MessageDlg(e.what(), TMsgDlgType::mtWarning, mbOK);
      }
    }
  }

  TBook& ActiveWorkbook(const std::string& name) {
    if (ActiveBook < 0) throw EOleError(name + ": no workbook is open");
    return *Books[static_cast<size_t>(ActiveBook)];
  }
};

using TState = std::shared_ptr<TExcelState>;

// Marked noreturn so the Invoke methods may end on this call without a return.
[[noreturn]] void UnknownName(const char* object, const std::string& name) {
  throw EOleError(std::string(object) + " has no property or method \"" + name + "\"");
}

// A number argument is turned into text, so Range(5) reaches address parsing as "5" and fails
// there.
std::string OneText(const std::string& name, const std::vector<TOleVariant>& args) {
  if (args.size() != 1) throw EOleError(name + " takes one argument");
  return args[0].AsString();
}

class TRangeObject : public TAutoObject {
 public:
  TRangeObject(TState state, std::shared_ptr<TSheetData> sheet, const std::string& address)
      : state_(std::move(state)), sheet_(std::move(sheet)) {
    // The address is parsed here, so a bad address fails at the Range call itself rather than at a
    // later Value.
    if (!ParseCellAddress(address, col_, row_))
      throw EOleError("Range: \"" + address + "\" is not a cell address");
  }
  TOleVariant Invoke(const std::string& name, const std::vector<TOleVariant>&) override {
    // Uses find, not operator[], so reading never creates a cell.
    auto it = sheet_->Cells.find({row_, col_});
    const TCellData* cell = it == sheet_->Cells.end() ? nullptr : &it->second;
    if (SameText(name, "NumberFormat"))
      return cell && !cell->NumberFormat.empty() ? cell->NumberFormat : "General";
    if (!SameText(name, "Value")) UnknownName("Range", name);
    // A missing cell and a text cell with empty text both read as an empty value.
    if (!cell || (!cell->IsNumber && cell->Text.empty())) return {};
    return cell->IsNumber ? TOleVariant(cell->Number) : TOleVariant(cell->Text);
  }
  void Put(const std::string& name, const std::vector<TOleVariant>&,
           const TOleVariant& value) override {
    if (SameText(name, "NumberFormat")) {
      std::string format = value.AsString();
      // General is stored as the empty text, so it reads back as "General" and FormatOf gives the
      // cell no format.
      sheet_->Cells[{row_, col_}].NumberFormat = SameText(format, "General") ? "" : format;
      return;
    }
    if (!SameText(name, "Value")) UnknownName("Range", name);
    // operator[] creates the cell if needed, so a write that then throws leaves an empty cell
    // behind.
    TCellData& cell = sheet_->Cells[{row_, col_}];
    // Only a real number takes this path. The text "000001" goes down the text path and keeps its
    // zeros.
    if (value.IsNumber()) {
      const double number = value.AsNumber();
      if (!std::isfinite(number)) throw EOleError("Range.Value: a number must be finite");
      cell.IsNumber = true;
      cell.Number = number;
      cell.Text.clear();
      return;
    }
    std::string text = value.AsString();
    // The length is counted in UTF-16 units and checked before the cell changes, so a refused text
    // leaves the old value.
    if (CellTextLength(text) > kCellTextLimit)
      throw EOleError("Range.Value: a cell holds at most 32767 characters");
    cell.IsNumber = false;
    cell.Number = 0;
    cell.Text = std::move(text);
  }

 private:
  TState state_;  // keeps the application while the cell is referenced
  std::shared_ptr<TSheetData> sheet_;
  int col_ = 0, row_ = 0;
};

class TSheetObject : public TAutoObject {
 public:
  TSheetObject(TState state, std::shared_ptr<TSheetData> sheet)
      : state_(std::move(state)), sheet_(std::move(sheet)) {}
  TOleVariant Invoke(const std::string& name, const std::vector<TOleVariant>& args) override {
    if (SameText(name, "Name")) return sheet_->Name;
    if (SameText(name, "Range"))
      return std::make_shared<TRangeObject>(state_, sheet_, OneText(name, args));
    UnknownName("Worksheet", name);
  }
  void Put(const std::string& name, const std::vector<TOleVariant>&, const TOleVariant&) override {
    UnknownName("Worksheet", name);
  }

 private:
  TState state_;
  std::shared_ptr<TSheetData> sheet_;
};

class TSheetsObject : public TAutoObject {
 public:
  TSheetsObject(TState state, std::shared_ptr<TBook> book)
      : state_(std::move(state)), book_(std::move(book)) {}
  TOleVariant Invoke(const std::string& name, const std::vector<TOleVariant>&) override {
    if (SameText(name, "Count")) return static_cast<int>(book_->Sheets.size());
    // Uses TBook::AddSheet, so the new sheet lands before the active one and becomes active.
    if (SameText(name, "Add")) return std::make_shared<TSheetObject>(state_, book_->AddSheet());
    UnknownName("Worksheets", name);
  }
  void Put(const std::string& name, const std::vector<TOleVariant>&, const TOleVariant&) override {
    UnknownName("Worksheets", name);
  }

 private:
  TState state_;
  std::shared_ptr<TBook> book_;
};

class TBookObject : public TAutoObject {
 public:
  TBookObject(TState state, std::shared_ptr<TBook> book)
      : state_(std::move(state)), book_(std::move(book)) {}
  TOleVariant Invoke(const std::string& name, const std::vector<TOleVariant>&) override {
    if (SameText(name, "Name")) return book_->Name;
    if (SameText(name, "WorkSheets") || SameText(name, "Sheets"))
      return std::make_shared<TSheetsObject>(state_, book_);
    UnknownName("Workbook", name);
  }
  void Put(const std::string& name, const std::vector<TOleVariant>&, const TOleVariant&) override {
    UnknownName("Workbook", name);
  }

 private:
  TState state_;
  std::shared_ptr<TBook> book_;
};

class TBooksObject : public TAutoObject {
 public:
  explicit TBooksObject(TState state) : state_(std::move(state)) {}
  TOleVariant Invoke(const std::string& name, const std::vector<TOleVariant>&) override {
    if (SameText(name, "Count")) return static_cast<int>(state_->Books.size());
    if (SameText(name, "Add")) {
      auto book = std::make_shared<TBook>();
      // Quit does not reset BooksMade, so numbering continues after it.
      book->Name = "Book" + std::to_string(++state_->BooksMade);
      // Each new book starts with Sheet1, so an active-sheet index of 0 is valid.
      book->AddSheet();
      state_->Books.push_back(book);
      state_->ActiveBook = static_cast<int>(state_->Books.size()) - 1;
      return std::make_shared<TBookObject>(state_, book);
    }
    UnknownName("Workbooks", name);
  }
  void Put(const std::string& name, const std::vector<TOleVariant>&, const TOleVariant&) override {
    UnknownName("Workbooks", name);
  }

 private:
  TState state_;
};

class TApplicationObject : public TAutoObject {
 public:
  TApplicationObject() : state_(std::make_shared<TExcelState>()) {}
  TOleVariant Invoke(const std::string& name, const std::vector<TOleVariant>& args) override {
    if (SameText(name, "WorkBooks")) return std::make_shared<TBooksObject>(state_);
    if (SameText(name, "Visible")) return state_->Visible;
    if (SameText(name, "Quit")) {
      // Ends without saving: the workbooks go, and nothing is shown or written.
      state_->Visible = false;
      // With the books dropped and Visible false, the destructor presents nothing.
      state_->Books.clear();
      state_->ActiveBook = -1;
      return {};
    }
    bool sheets = SameText(name, "WorkSheets") || SameText(name, "Sheets");
    if (!sheets && !SameText(name, "Range")) UnknownName("Application", name);
    // Both work on the active workbook.
    TBook& book = state_->ActiveWorkbook(name);
    if (sheets)
      return std::make_shared<TSheetsObject>(
          state_, state_->Books[static_cast<size_t>(state_->ActiveBook)]);
    return std::make_shared<TRangeObject>(state_, book.Sheets[static_cast<size_t>(book.Active)],
                                          OneText(name, args));
  }
  void Put(const std::string& name, const std::vector<TOleVariant>&,
           const TOleVariant& value) override {
    if (!SameText(name, "Visible")) UnknownName("Application", name);
    // The text "True" makes the application visible and any other text hides it. An object value
    // throws.
    state_->Visible = value.AsBoolean();
  }

 private:
  TState state_;
};

std::vector<TSheetData> Snapshot(const TBook& book) {
  std::vector<TSheetData> sheets;
  for (const auto& s : book.Sheets) sheets.push_back(*s);
  return sheets;
}

// Opens the workbook in the desktop's spreadsheet program, on a copy in a
// folder of its own that the program keeps; true when one took it.
bool OpenOnDesktop(const TBook& book) {
  // mkdtemp replaces the trailing XXXXXX in place, which the writable data() of std::string
  // allows.
  std::string folder = (std::filesystem::temp_directory_path() / "kestrin-book-XXXXXX").string();
  if (!mkdtemp(folder.data())) return false;
  std::string path = folder + "/" + book.Name + ".xlsx";
  try {
    // A failed write is swallowed so that PresentBook falls back to the save dialog. The folder is
    // removed on any failure and kept once the desktop has taken the file.
    WriteWorkbookFile(Snapshot(book), book.Active, path);
    if (Application()->GetPresenter().OpenDocument(path)) return true;
  } catch (const EOleError&) {
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return false;
}

void PresentBook(const TBook& book) {
  if (OpenOnDesktop(book)) return;
  // No spreadsheet program to show it: the user keeps it as a file.
  TSaveDialog dialog(nullptr);
  dialog.Title = SystemText("儲存 ", "Save ") + book.Name;
  dialog.Filter = SystemText("Excel 活頁簿|*.xlsx|所有檔案|*.*", "Excel Workbook|*.xlsx|All|*.*");
  dialog.FilterIndex = 1;
  dialog.FileName = book.Name + ".xlsx";
  if (!dialog.Execute()) return;
  std::string path = dialog.FileName;
  // The extension is added only under the first filter and only when the name has no dot. "report"
  // becomes "report.xlsx", while "report.v2" stays as it is.
  if (dialog.FilterIndex == 1 && ExtractFileName(path).find('.') == std::string::npos)
    path += ".xlsx";
  // Errors from here reach the destructor, which shows them as a warning.
  WriteWorkbookFile(Snapshot(book), book.Active, path);
  MessageDlg(SystemText(book.Name + " 已存為 " + path, book.Name + " saved as " + path),
             TMsgDlgType::mtInformation, mbOK);
}

std::string SystemReason(int error) {
  return std::strerror(error);
}

// The workbook's format for a number format, made once per format; null for
// General.
lxw_format* FormatOf(lxw_workbook* workbook, std::map<std::string, lxw_format*>& formats,
                     const std::string& numberFormat) {
  if (numberFormat.empty()) return nullptr;
  // try_emplace inserts only the first time a format text is seen, so each distinct format is
  // added to the workbook once. A null result is cached too, and those cells are written without a
  // format.
  auto [it, made] = formats.try_emplace(numberFormat, nullptr);
  if (made) {
    it->second = workbook_add_format(workbook);
    if (it->second) format_set_num_format(it->second, numberFormat.c_str());
  }
  return it->second;
}

}  // namespace

// Counts every byte that is not a UTF-8 continuation byte, plus one more for each four-byte lead
// byte. "aé😀" gives 1 + 1 + 2 = 4.
size_t CellTextLength(const std::string& text) {
  size_t n = 0;
  for (unsigned char ch : text) {
    if ((ch & 0xC0) != 0x80) ++n;  // a character's first byte
    if (ch >= 0xF0) ++n;           // four bytes: two UTF-16 units
  }
  return n;
}

// Stops at the lead byte of the first character that would pass the limit and erases from there.
// 32,766 letters followed by an emoji would need 32,768 units, so the emoji goes.
bool CutToCellLimit(std::string& text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if ((ch & 0xC0) == 0x80) continue;
    const size_t width = ch >= 0xF0 ? 2 : 1;
    if (units + width > kCellTextLimit) {
      text.erase(i);
      return true;
    }
    units += width;
  }
  return false;
}

std::shared_ptr<TAutoObject> NewSpreadsheetApplication() {
  return std::make_shared<TApplicationObject>();
}

// Letters are read as a base-26 count from 1, in any case: "AB" is 1×26 + 2 = 28 and "XFD" is
// 16384. Checking the limit at each step keeps the long from overflowing.
bool ParseCellAddress(const std::string& address, int& col, int& row) {
  size_t i = 0;
  long c = 0, r = 0;
  for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i) {
    c = c * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
    if (c > kMaxColumns) return false;
  }
  // Rejects an address with no letters ("12"), no digits ("AB"), or a row starting with 0, which
  // rules out both "A0" and "A01". col and row are written only on success.
  if (i == 0 || i == address.size() || address[i] == '0') return false;
  for (; i < address.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(address[i]))) return false;
    r = r * 10 + (address[i] - '0');
    if (r > kMaxRows) return false;
  }
  col = static_cast<int>(c);
  row = static_cast<int>(r);
  return true;
}

void WriteWorkbookFile(const std::vector<TSheetData>& sheets, int activeSheet,
                       const std::string& path) {
  auto fail = [&path](const std::string& why) {
    throw EOleError("Cannot write " + path + ": " + why);
  };
  // A name of our own beside the file; the system says why when the folder
  // cannot take it.
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) fail(SystemReason(errno));
  // mkstemp creates the file with mode 0600. The umask can be read only by setting it, so it is
  // set and restored at once, and the file then gets 0666 less the mask.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);

  // Cleared so that errno afterwards holds only a reason set during the library calls.
  errno = 0;
  lxw_workbook* workbook = workbook_new(temp.c_str());
  if (!workbook) {
    unlink(temp.c_str());
    fail("the workbook could not be made");
  }
  lxw_error error = LXW_NO_ERROR;
  std::map<std::string, lxw_format*> formats;  // the workbook owns them
  for (size_t i = 0; i < sheets.size() && error == LXW_NO_ERROR; ++i) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheets[i].Name.c_str());
    if (!sheet) {
      // A sheet that cannot be added is reported as a duplicate name.
      error = LXW_ERROR_SHEETNAME_ALREADY_USED;
      break;
    }
    if (static_cast<int>(i) == activeSheet) worksheet_activate(sheet);
    for (const auto& [at, cell] : sheets[i].Cells) {
      // Stored rows and columns count from 1 and the library's from 0, so cell (1, 1) becomes A1
      // at (0, 0).
      const auto row = static_cast<lxw_row_t>(at.first - 1);
      const auto col = static_cast<lxw_col_t>(at.second - 1);
      // A text cell with empty text is not written, for example one that only had a NumberFormat
      // set.
      if (cell.IsNumber)
        error = worksheet_write_number(sheet, row, col, cell.Number,
                                       FormatOf(workbook, formats, cell.NumberFormat));
      else if (!cell.Text.empty())
        error = worksheet_write_string(sheet, row, col, cell.Text.c_str(), nullptr);
      if (error != LXW_NO_ERROR) break;
    }
  }
  // The workbook is closed even after an error so that it is freed. Its own error counts only when
  // nothing failed before.
  lxw_error closed = workbook_close(workbook);
  if (error == LXW_NO_ERROR) error = closed;
  if (error != LXW_NO_ERROR) {
    int why = errno;
    unlink(temp.c_str());
    fail(std::string(lxw_strerror(error)) + (why ? " (" + SystemReason(why) + ")" : ""));
  }
  // The temporary file sits in the same folder, so rename puts the complete workbook in place in
  // one step.
  if (rename(temp.c_str(), path.c_str()) != 0) {
    int why = errno;
    unlink(temp.c_str());
    fail(SystemReason(why));
  }
}

}  // namespace kestrin
