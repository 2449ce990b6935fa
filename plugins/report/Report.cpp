// pkReport: report printing. The print dialog chooses where the report goes —
// a PDF file (by default in the user's documents folder) or a CUPS printer —
// and the page orientation, showing how many pages the report takes; then the
// table is laid out on pages and printed through the platform printer. The
// module's printer setup dialog supplies the starting choice and keeps the
// user's last one.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "contracts/Plugins.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "platform/printer/Printer.h"
#include "plugins/report/ReportLayout.h"
#include "services/dialogkit/PluginDialog.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

// The user's documents folder: ~/Documents where it exists, else the home folder.
std::string DocumentsFolder() {
  const char* home = std::getenv("HOME");
  std::string base = home && *home ? home : fs::temp_directory_path().string();
  std::error_code ec;
  if (fs::is_directory(base + "/Documents", ec)) return base + "/Documents";
  return base;
}

// A file name made from the report's title: letters, digits, blanks, "-",
// "_", ".", ",", parentheses and non-ASCII characters stay; every other character
// (a "/" above all) becomes "_", and leading dots go, so the name stays
// inside its folder.
std::string SafeFileName(const std::string& title) {
  std::string s;
  for (unsigned char ch : Trim(title))
    s += (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == ' ' || ch == ',' ||
          ch == '(' || ch == ')' || ch >= 0x80)
             ? static_cast<char>(ch)
             : '_';
  size_t lead = s.find_first_not_of('.');
  s = lead == std::string::npos ? std::string() : s.substr(lead);
  return s.empty() ? "Report" : s;
}

class TPrintDialog : public dialogkit::TPluginDialog {
 public:
  using TPageCount = std::function<int(bool landscape)>;

  // setup may be null; it is owned by the module form.
  TPrintDialog(const std::string& lang, TPrinterSetupDialog* setup, const std::string& defaultFile,
               TPageCount pageCount)
      : TPluginDialog(lang),
        setup_(setup),
        defaultFile_(defaultFile),
        pageCount_(std::move(pageCount)) {
    Caption = Tr("列印", "Print");
    SetClientSize(460, 230);
    auto* labPrinter = Make<TLabel>(this, "labPrinter", 12, 16, 80, 20);
    labPrinter->Caption = Tr("印表機:", "Printer:");
    cmbPrinter = Make<TComboBox>(this, "cmbPrinter", 96, 12, 250, 24);
    cmbPrinter->Style = TComboBoxStyle::csDropDownList;
    cmbPrinter->Items.Add(Tr("PDF 檔案", "PDF file"));
    for (const std::string& name : PrinterNames()) cmbPrinter->Items.Add(name);
    cmbPrinter->OnClick = [this](TObject*) { edtFile->Enabled = cmbPrinter->ItemIndex <= 0; };
    BitSetup = Make<TButton>(this, "BitSetup", 356, 10, 92, 28);
    BitSetup->Caption = Tr("設定...", "Setup...");
    BitSetup->OnClick = [this](TObject*) {
      if (setup_ && setup_->Execute()) LoadSetup();
    };
    auto* labFile = Make<TLabel>(this, "labFile", 12, 52, 80, 20);
    labFile->Caption = Tr("檔案:", "File:");
    edtFile = Make<TEdit>(this, "edtFile", 96, 48, 352, 24);
    rdoOrient = Make<TRadioGroup>(this, "rdoOrient", 12, 84, 250, 56);
    rdoOrient->Caption = Tr("方向", "Orientation");
    rdoOrient->Columns = 2;
    rdoOrient->Items.Assign(Chinese() ? std::vector<std::string>{"直印", "橫印"}
                                      : std::vector<std::string>{"Portrait", "Landscape"});
    rdoOrient->OnClick = [this](TObject*) { CountPages(); };
    labPages = Make<TLabel>(this, "labPages", 280, 110, 168, 20);
    LoadSetup();
  }
  const char* ClassName() const override { return "TPrintDialog"; }

  // The choice after OK.
  std::string PrinterName;
  std::string OutputFile;
  bool Landscape = false;

  // Owned by the form.
  TComboBox* cmbPrinter;
  TButton* BitSetup;
  TEdit* edtFile;
  TRadioGroup* rdoOrient;
  TLabel* labPages;

 protected:
  bool Accept() override {
    Landscape = rdoOrient->ItemIndex() == 1;
    if (cmbPrinter->ItemIndex > 0) {
      PrinterName = cmbPrinter->Items[cmbPrinter->ItemIndex];
      OutputFile.clear();
      return true;
    }
    std::string file = Trim(edtFile->Text);
    if (file.empty()) {
      Refuse(Tr("請輸入報表的檔案名稱", "Please enter the file name of the report"));
      return false;
    }
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if ((!parent.empty() && !fs::is_directory(parent, ec)) || fs::is_directory(file, ec)) {
      Refuse(Tr("無法存檔的位置: ", "Cannot save the report as ") + file);
      return false;
    }
    PrinterName.clear();
    OutputFile = file;
    return true;
  }

 private:
  // The controls from the printer setup (or the defaults).
  void LoadSetup() {
    int printer =
        setup_ && !setup_->PrinterName.empty() ? cmbPrinter->Items.IndexOf(setup_->PrinterName) : 0;
    cmbPrinter->Choose(printer > 0 ? printer : 0);
    edtFile->Text = setup_ && !setup_->OutputFile.empty() ? setup_->OutputFile : defaultFile_;
    int orient = setup_ && setup_->Landscape ? 1 : 0;
    if (rdoOrient->ItemIndex() == orient) CountPages();
    rdoOrient->SetItemIndex(orient);
  }

  void CountPages() {
    int n = pageCount_(rdoOrient->ItemIndex() == 1);
    labPages->Caption =
        Chinese() ? "共 " + IntToStr(n) + " 頁" : IntToStr(n) + (n == 1 ? " page" : " pages");
  }

  TPrinterSetupDialog* setup_;  // owned by the module form, may be null
  std::string defaultFile_;
  TPageCount pageCount_;
};

class TFD_PrnClass : public TFD_PrnCls {
 public:
  using TFD_PrnCls::TFD_PrnCls;
  const char* ClassName() const override { return "TFD_PrnClass"; }

  // Page setup: the module's printer setup dialog.
  void PageSetup(TPrinterSetupDialog* setup) override {
    if (setup) setup->Execute();
  }

  void PrintChinese(int layout, const std::string& dimCode, const std::string& reportKey,
                    const std::string& heading, const std::string& cellTypes,
                    const std::string& table, TPrinterSetupDialog* setup) override {
    Print({layout, dimCode, reportKey, heading, cellTypes, table, true}, setup);
  }

  void PrintEnglish(int layout, const std::string& dimCode, const std::string& reportKey,
                    const std::string& heading, const std::string& cellTypes,
                    const std::string& table, TPrinterSetupDialog* setup) override {
    Print({layout, dimCode, reportKey, heading, cellTypes, table, false}, setup);
  }

 private:
  static std::vector<report::TReportPage> Pages(const report::TReportText& text,
                                                TPrinter& printer) {
    return report::LayoutReport(text, printer.Canvas(),
                                {printer.PageWidth(), printer.PageHeight(), TPrinter::kDpi});
  }

  // Draws the pages, then sends the document. Between pages the window
  // repaints and the user may stop the job (at most kSteps times a job, so a
  // long report spends its time printing); a stopped job is dropped before
  // anything reaches the file or the printer. Returns the pages drawn: all of
  // them, or fewer when the user stopped the job.
  static size_t PrintPages(const std::vector<report::TReportPage>& pages, TPrinter& printer) {
    constexpr size_t kSteps = 100;
    const size_t total = pages.size(), perStep = std::max<size_t>(1, (total + kSteps - 1) / kSteps);
    TCancellableWork work;
    TApplication& app = *Application();
    printer.BeginDoc();
    app.WorkProgress(0, static_cast<int>(total));
    for (size_t i = 0; i < total; ++i) {
      if (i > 0) printer.NewPage();
      report::DrawReportPage(pages[i], printer.Canvas());
      const size_t done = i + 1;
      if (done % perStep != 0 && done != total) continue;
      app.WorkProgress(static_cast<int>(done), static_cast<int>(total));
      // A stop asked for after the last page changes nothing: the job is whole.
      if (app.PollWork() && done < total) {
        printer.Abort();
        return done;
      }
    }
    printer.EndDoc();
    return total;
  }

  // What the user is told of a stopped job, in the report's language.
  static std::string Cancelled(bool chinese, const TPrinter& printer, size_t pagesDone,
                               size_t pages) {
    const std::string done = IntToStr(static_cast<long long>(pagesDone)),
                      all = IntToStr(static_cast<long long>(pages));
    if (chinese)
      return "列印已取消: 已處理 " + done + " / " + all + " 頁, " +
             (printer.PrinterName.empty() ? "未產生 PDF 檔" : "未送出任何頁面至印表機");
    return "Printing cancelled after " + done + " of " + all + " pages: " +
           (printer.PrinterName.empty() ? "no PDF file was written"
                                        : "nothing was sent to the printer");
  }

  void Print(const report::TReportText& text, TPrinterSetupDialog* setup) {
    TPrinter printer;
    printer.Title = report::HeadingOf(text).Title;
    // The pages of each orientation are laid out once: the dialog counts
    // them, and the print draws the ones chosen.
    std::map<bool, std::vector<report::TReportPage>> laidOut;
    auto pagesFor = [&](bool landscape) -> const std::vector<report::TReportPage>& {
      auto it = laidOut.find(landscape);
      if (it == laidOut.end()) {
        printer.Landscape = landscape;
        it = laidOut.emplace(landscape, Pages(text, printer)).first;
      }
      return it->second;
    };
    auto count = [&](bool landscape) { return static_cast<int>(pagesFor(landscape).size()); };
    // The file is named as the report's title names the table and its page.
    const report::TReportHeading heading = report::HeadingOf(text);
    const std::string dash = " — ";
    std::string name = heading.Title;
    for (size_t at = name.find(dash); at != std::string::npos; at = name.find(dash))
      name.replace(at, dash.size(), "-");
    TPrintDialog dialog(text.Chinese ? "C" : "E", setup,
                        DocumentsFolder() + "/" + SafeFileName(name) + ".pdf", count);
    if (dialog.ShowModal() != mrOk) return;

    printer.PrinterName = dialog.PrinterName;
    printer.OutputFile = dialog.OutputFile;
    const std::vector<report::TReportPage>& pages = pagesFor(dialog.Landscape);
    printer.Landscape = dialog.Landscape;
    if (size_t done = PrintPages(pages, printer); done < pages.size()) {
      // Stopped by the user: the document was dropped, nothing went out.
      MessageDlg(Cancelled(text.Chinese, printer, done, pages.size()), TMsgDlgType::mtInformation,
                 mbOK);
      return;
    }
    if (setup) {
      setup->PrinterName = dialog.PrinterName;
      if (!dialog.OutputFile.empty()) setup->OutputFile = dialog.OutputFile;
      setup->Landscape = dialog.Landscape;
    }
  }
};

KESTRIN_REGISTER_CLASS(TFD_PrnClass, "TFD_PrnClass")

}  // namespace
}  // namespace kestrin
