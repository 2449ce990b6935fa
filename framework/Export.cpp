// Taking the table out: the selection as a text file, into the spreadsheet
// application, or to the report plug-in for printing; and the tool-menu
// editor, which chooses the commands the grid's pop-up menu mirrors.
#include "framework/Export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "framework/ModuleForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "platform/automation/Automation.h"
#include "platform/automation/Spreadsheet.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"

namespace kestrin {

std::string TextFileName(const std::string& chosen, int filterIndex) {
  if (ExtractFileName(chosen).find('.') != std::string::npos) return chosen;
  if (filterIndex == 1) return chosen + ".txt";
  if (filterIndex == 2) return chosen + ".prn";
  return chosen;
}

void WriteWholeFile(const std::string& path, const std::string& text) {
  auto fail = [&path](int error) {
    throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(error));
  };
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) fail(errno);
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n < 0 ? errno : EIO;
      close(fd);
      unlink(temp.c_str());
      fail(error);
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    unlink(temp.c_str());
    fail(error);
  }
}

// ---- the text file ----------------------------------------------------------

std::string TModuleForm::SelectionText() const {
  std::string out = TextFileField(pnlCaption->Caption()) + "\r\n";
  if (cmb_Key1->Showing()) out += TextFileField(cmb_Key1->Text());
  out += "\r\n\r\n";
  return out + Table.TextFileLines(FdGRID->Selection());
}

void TModuleForm::M_SaveTxtClick(TObject*) {
  const TGridRect s = FdGRID->Selection();
  if (!ResultShown() || s.Right - s.Left <= 0 || s.Bottom - s.Top <= 0) {
    MessageDlg(Txt("請選擇儲存文字檔之選取範圍!", "No HighLight Area!"), TMsgDlgType::mtWarning,
               mbOK);
    return;
  }
  SaveDialog1->Filter = "Text  File|*.txt|Excel File|.prn|All|*.*";
  SaveDialog1->Title = MenuItem("M_SaveTxt")->Caption();
  if (!SaveDialog1->Execute()) return;
  std::string error;
  {
    TBusyCursor busy;
    try {
      WriteWholeFile(TextFileName(SaveDialog1->FileName, SaveDialog1->FilterIndex),
                     SelectionText());
    } catch (const EInOutError& e) {
      error = e.what();
    }
  }
  if (!error.empty()) MessageDlg(error, TMsgDlgType::mtError, mbOK);
}

// ---- long table work: progress and cancel -----------------------------------

namespace {

// A long piece of work on the table (writing it into the spreadsheet,
// printing it) counts at most this many steps; between two steps the window
// repaints and the user may stop it. A step is at least one row.
constexpr int kWorkSteps = 100;

int RowsPerStep(int rows) {
  return std::max(1, (rows + kWorkSteps - 1) / kWorkSteps);
}

}  // namespace

// The form while long work on its table runs: the gauge counts the work's
// steps, the status line says them in the work's words, the Cancel button
// shows, and the rest of the form takes no input, so the table cannot change
// under the work. The work reports through TApplication::WorkProgress (also
// from a plug-in); the form shows nothing until the first report, so a
// dialog the work opens first appears on the form as it was, and it is
// itself again as soon as the work ends, before any message about it.
class TModuleForm::TTableWork {
 public:
  using TWords = std::function<std::string(const std::string& done, const std::string& all)>;

  TTableWork(TModuleForm& form, TWords words) : form_(form), words_(std::move(words)) {
    TApplication& app = *Application();
    progressBefore_ = std::move(app.OnWorkProgress);
    endBefore_ = std::move(app.OnWorkEnd);
    app.OnWorkProgress = [this](int done, int total) { Show(done, total); };
    app.OnWorkEnd = [this] { PutBack(); };
  }
  ~TTableWork() {
    TApplication& app = *Application();
    app.OnWorkProgress = std::move(progressBefore_);
    app.OnWorkEnd = std::move(endBefore_);
    PutBack();
  }
  TTableWork(const TTableWork&) = delete;
  TTableWork& operator=(const TTableWork&) = delete;

  int Done() const { return done_; }
  int Total() const { return total_; }

 private:
  void Show(int done, int total) {
    if (!shown_) {
      shown_ = true;
      busy_.emplace();
      form_.BitCancel->Caption = form_.Txt("取消", "Cancel");
      form_.BitCancel->Visible = true;
      resting_ = {form_.Panel1, form_.ToolBar1, form_.ToolBar2, form_.FdGRID};
      for (TControl* c : resting_) {
        enabledBefore_.push_back(c->Enabled);
        c->Enabled = false;
      }
      form_.Gauge1->Visible = true;
    }
    done_ = done;
    total_ = total;
    form_.Gauge1->MaxValue = std::max(1, total);
    form_.Gauge1->Progress = done;
    Application()->WorkStatus = words_(std::to_string(done), std::to_string(total));
  }

  // The form as it was before the work; the pointer is normal again.
  void PutBack() {
    if (!shown_) return;
    shown_ = false;
    for (size_t i = 0; i < resting_.size(); ++i) resting_[i]->Enabled = enabledBefore_[i];
    resting_.clear();
    enabledBefore_.clear();
    form_.BitCancel->Visible = false;
    form_.Gauge1->Visible = false;
    busy_.reset();
  }

  TModuleForm& form_;
  TWords words_;
  std::function<void(int, int)> progressBefore_;
  std::function<void()> endBefore_;
  bool shown_ = false;
  std::optional<TBusyCursor> busy_;
  std::vector<TControl*> resting_;  // owned by the form
  std::vector<bool> enabledBefore_;
  int done_ = 0, total_ = 0;
};

// ---- the spreadsheet --------------------------------------------------------

bool TModuleForm::WriteSelectionCells(const TOleVariant& excel, std::vector<std::string>& cut) {
  const TNewGrid& g = *FdGRID;
  const TGridRect s = g.Selection();
  const TDisplayOptions& options = Table.Options();
  const int cma = options.Thousands ? 1 : 0, dec = options.Decimals;
  const std::string& dt = options.DateFormat;
  // A text longer than a cell holds is cut to what it holds, and its cell noted.
  auto put = [&excel, &cut](const std::string& address, std::string_view shown) {
    std::string text(shown);
    if (CutToCellLimit(text)) cut.push_back(address);
    excel.Get("Range", {address}).Set("Value", text);
  };
  // Data cells: numbers and dates as values where the cell type says so.
  auto putData = [&](const std::string& address, int c, int r) {
    const std::string text(g.Cell(c, r));
    if (text.empty() || IsPlaceholder(c, r)) return;
    const std::string type = CheckCellType(c, r);
    double value = 0;
    std::string format;
    bool typed = false;
    if (type == "N") {
      typed = SpreadsheetNumber(text, cma, dec, value, format);
    } else if (type == "D") {
      // The view holds the date as shown; the master grid as stored.
      typed = SpreadsheetDate(MGrid->Cell(MasterCol(c), MasterRow(r)), dt, value, format);
    }
    if (!typed) {
      put(address, text);
      return;
    }
    TOleVariant cell = excel.Get("Range", {address});
    cell.Set("NumberFormat", format);
    cell.Set("Value", value);
  };
  auto column = [&s](int c) { return Z10toZ26(c - s.Left + 2); };  // column B for the first
  put("A1", pnlCaption->Caption());
  put("A2", cmb_Key1->Text());
  for (int c = s.Left; c <= s.Right; ++c) put(column(c) + "3", g.Cell(c, 0));
  const int rows = s.Bottom - s.Top + 1, perStep = RowsPerStep(rows);
  Application()->WorkProgress(0, rows);
  for (int r = s.Top; r <= s.Bottom; ++r) {
    std::string row = std::to_string(r - s.Top + 4);
    put("A" + row, g.Cell(0, r));
    for (int c = s.Left; c <= s.Right; ++c) putData(column(c) + row, c, r);
    const int done = r - s.Top + 1;
    if (done % perStep != 0 && done != rows) continue;
    Application()->WorkProgress(done, rows);
    // A stop asked for after the last row changes nothing: the sheet is whole.
    if (Application()->PollWork() && done < rows) return false;
  }
  return true;
}

namespace {

// The cells named in a message: the first few, then how many in all.
std::string CellList(const std::vector<std::string>& cells) {
  constexpr size_t kNamed = 10;
  std::string out;
  for (size_t i = 0; i < cells.size() && i < kNamed; ++i) out += (i ? ", " : "") + cells[i];
  if (cells.size() > kNamed) out += ", …";
  return out;
}

}  // namespace

void TModuleForm::M_SaveExcelClick(TObject*) {
  // The table's keys reach here while other work runs; that work finishes first.
  if (Application()->WorkRunning()) return;
  const TGridRect s = FdGRID->Selection();
  if (!ResultShown() || s.Right < s.Left || s.Bottom < s.Top) {
    MessageDlg(Txt("請選擇儲存文字檔之選取範圍!", "No HighLight Area!"), TMsgDlgType::mtWarning,
               mbOK);
    return;
  }
  TOleVariant excel;
  bool whole = true, failed = false;
  std::string done, all;
  std::vector<std::string> cut;
  std::string cause;  // what the spreadsheet application said went wrong
  try {
    excel = CreateOleObject("Excel.Application");
    excel.Get("WorkBooks").Get("Add");
    excel.Get("WorkSheets").Get("Add");
    excel.Set("Visible", true);
    TTableWork work(*this, [this](const std::string& d, const std::string& n) {
      return Txt("匯出中: " + d + " / " + n + " 列", "exporting: " + d + " of " + n + " rows");
    });
    TCancellableWork cancellable;
    whole = WriteSelectionCells(excel, cut);
    done = std::to_string(work.Done());
    all = std::to_string(work.Total());
  } catch (const std::exception& e) {
    failed = true;
    cause = e.what();
  }
  // Stopped by the user or by an error: the workbook goes unsaved and
  // unshown, so no file holds part of the table as though it were all of it.
  if ((!whole || failed) && excel.IsObject()) {
    try {
      excel.Get("Quit");
    } catch (const std::exception&) {
      // The application refused to end: the failure below is said either way,
      // and the module lets go of the application right after.
      failed = true;
    }
  }
  // The module keeps no reference: the visible workbook, with what was
  // written, is the user's from here on.
  excel = TOleVariant();
  if (failed)
    MessageDlg(Txt("EXCEL 開啟失敗!\n未產生活頁簿", "EXCEL Execute Error!\nNo workbook was made") +
                   (cause.empty() ? "" : ": " + cause),
               TMsgDlgType::mtWarning, mbOK);
  else if (!whole)
    MessageDlg(Txt("匯出至 Excel 已取消: 已寫入 " + done + " / " + all + " 列, 未產生活頁簿",
                   "Export to Excel cancelled after " + done + " of " + all +
                       " rows: no workbook was made"),
               TMsgDlgType::mtInformation, mbOK);
  else if (!cut.empty())
    MessageDlg(Txt("下列儲存格超過一格可容納的 32,767 字元, 已截斷: " + CellList(cut) + " (共 " +
                       std::to_string(cut.size()) + " 格)",
                   "These cells held more than the 32,767 characters a worksheet cell takes and "
                   "were cut: " +
                       CellList(cut) + " (" + std::to_string(cut.size()) + " in all)"),
               TMsgDlgType::mtInformation, mbOK);
}

// ---- printing ---------------------------------------------------------------

TModuleForm::TPrintTexts TModuleForm::PrintTexts() const {
  const TNewGrid& g = *FdGRID;
  const TGridRect s = g.Selection();
  TPrintTexts t;
  t.Heading = pnlCaption->Caption() + "\r\n";
  auto line = [](bool shown, const std::string& text) {
    return (shown ? text : std::string()) + "\r\n";
  };
  t.Heading += line(cmb_Key1->Showing(), cmb_Key1->Text());
  // The dates as the table shows dates.
  const std::string& dateFormat = Table.Options().DateFormat;
  t.Heading += line(Edit1->Showing(), GetDateFormat(Edit1->Text(), dateFormat));
  t.Heading += line(Edit2->Showing(), GetDateFormat(Edit2->Text(), dateFormat));

  t.CellTypes = Table.CellTypeLetters(s);
  t.Table = Table.CopyBlock(s, true) + "\r\n";
  t.Title = Trim(PickerCode).empty() ? FetcherCode : PickerCode;
  return t;
}

void TModuleForm::M_PrintClick(TObject*) {
  if (!ResultShown() || Application()->WorkRunning()) return;
  const TGridRect s = FdGRID->Selection();
  if (s.Right < s.Left || s.Bottom < s.Top) {
    MessageDlg(Txt("請先選取列印的範圍 !", "No HighLight Area to Printer !"),
               TMsgDlgType::mtWarning, mbOK);
    return;
  }
  TPrintTexts t;
  {
    TBusyCursor busy;
    t = PrintTexts();
  }
  // The normal pointer is back before the print dialog asks the user.
  bool chinese = Query.LangCode == "C";
  // The plug-in reports the pages it has printed; the form shows them.
  TTableWork work(*this, [this](const std::string& d, const std::string& n) {
    return Txt("列印中: " + d + " / " + n + " 頁", "printing: " + d + " of " + n + " pages");
  });
  CallPlugin<TFD_PrnCls>([&](TFD_PrnCls& report) {
    if (chinese)
      report.PrintChinese(Query.LayoutCode, Query.DimCode, t.Title, t.Heading, t.CellTypes, t.Table,
                          PrinterSetupDialog1);
    else
      report.PrintEnglish(Query.LayoutCode, Query.DimCode, t.Title, t.Heading, t.CellTypes, t.Table,
                          PrinterSetupDialog1);
  });
}

// ---- the tool-menu editor ---------------------------------------------------

std::string TModuleForm::MenuCatalogue() const {
  static const char* const kHeaders[] = {"檔案", "編輯", "格式", "表格"};
  std::string out;
  for (int m = 1; m <= 4; ++m) {
    out += std::string(kHeaders[m - 1]) + ",9999;";
    const TMenuItem* items = MenuOfNumber(m)->Items();
    for (int i = 0; i < items->Count(); ++i) {
      const TMenuItem* item = items->Items(i);
      const std::string& name = item->Name();
      // Left out, but counted: separators, the language switch, the recent
      // setups, and an item-group editor the module does not have.
      if (item->Caption() == "-" || name == "M_Language" || name.rfind("F0", 0) == 0 ||
          (module_.IsQuote && name == "M_DefItem"))
        continue;
      out += item->Caption() + "," + StrZero(m, 2) + StrZero(i, 2) + ";";
    }
    out += "\t";
  }
  return out;
}

void TModuleForm::TBEditToolsClick(TObject*) {
  const std::string catalogue = MenuCatalogue();
  // The editor works on a copy: the list changes only with a tool menu
  // rebuilt to match it, never half-way through a failed call.
  std::string edited = NENU;
  bool changed = false;
  CallPlugin<TUsrMu_Cls>(
      [&](TUsrMu_Cls& tools) { changed = tools.EditToolMenu(edited, Query.LangCode, catalogue); });
  if (!changed) return;
  NENU = edited;
  PutToolMenu();
}

}  // namespace kestrin
