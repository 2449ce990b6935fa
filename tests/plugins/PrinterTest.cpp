// The printer: real PDF files with CJK text, page sizes, measurement, and the
// failures a user sees (a folder that does not exist, a printer that is not
// set up, a dropped document).
#include "platform/printer/Printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/plugins/PdfCheck.h"
#include "tests/plugins/PluginTestSupport.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

// File names only; used to show that no temporary file is left beside the output.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(folder)) v.push_back(e.path().filename().string());
  return v;
}

// NewPage comes only between pages, so page p reports number p. Each page carries Chinese text, so
// a CJK font must be embedded.
void PrintPages(TPrinter& printer, int pages) {
  printer.BeginDoc();
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), p);
    printer.Canvas().TextOut(300, 300, "第 " + std::to_string(p) + " 頁 Page");
  }
  printer.EndDoc();
}

TEST(Printer, WritesARealPdfWithEveryPageAndAChineseFont) {
  TempFolder dir;
  TPrinter printer;
  printer.OutputFile = dir / "report.pdf";
  printer.Title = "報表";
  PrintPages(printer, 3);
  PdfFacts pdf = ReadPdf(dir / "report.pdf");
  EXPECT_TRUE(pdf.complete);
  EXPECT_EQ(pdf.pageObjects, 3);
  EXPECT_EQ(pdf.pageCount, 3);
  ASSERT_FALSE(pdf.fonts.empty());
  EXPECT_NE(pdf.fonts[0].find("WenQuanYi"), std::string::npos) << pdf.fonts[0];
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"report.pdf"})
      << "no temporary file left";
}

TEST(Printer, PageSizeFollowsTheOrientation) {
  TempFolder dir;
  for (bool landscape : {false, true}) {
    TPrinter printer;
    printer.Landscape = landscape;
    printer.OutputFile = dir / "page.pdf";
    // 300 pixels an inch: A4's 210 mm gives 2480 and its 297 mm gives 3507.
    EXPECT_EQ(printer.PageWidth(), landscape ? 3507 : 2480);
    EXPECT_EQ(printer.PageHeight(), landscape ? 2480 : 3507);
    PrintPages(printer, 1);
    PdfFacts pdf = ReadPdf(dir / "page.pdf");
    ASSERT_EQ(pdf.mediaBoxes.size(), 1u);
    // In the PDF the same page is 595.x by 841.x points, so only the integer part is compared.
    EXPECT_EQ(pdf.mediaBoxes[0].substr(0, 8), landscape ? "0 0 841." : "0 0 595.");
  }
}

TEST(Printer, MeasuresTextWithThePrintedFont) {
  TPrinter printer;
  TCanvas& c = printer.Canvas();
  c.Font.SetSize(9);
  int han = c.TextWidth("中");
  // A Chinese character is one em wide: 9 points at 300 pixels an inch.
  EXPECT_NEAR(han, 9 * 300 / 72, 2);
  EXPECT_NEAR(c.TextWidth("中文報表"), 4 * han, 4);
  EXPECT_LT(c.TextWidth("1234"), 3 * han);
  EXPECT_GT(c.TextWidth("WWWW"), c.TextWidth("iiii"));
  EXPECT_GE(c.TextHeight("中"), 9 * 300 / 72);
  c.Font.SetSize(18);
  // Doubling the size doubles the width of one character.
  EXPECT_NEAR(c.TextWidth("中"), 2 * han, 2);
}

TEST(Printer, AFolderThatDoesNotExistIsReportedAndLeavesNothing) {
  TempFolder dir;
  TPrinter printer;
  printer.OutputFile = dir / "missing/report.pdf";
  try {
    printer.BeginDoc();
    FAIL() << "no error";
  } catch (const EPrinterError& e) {
    // The error message must name the full path the user asked for.
    EXPECT_NE(std::string(e.what()).find(dir / "missing/report.pdf"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

TEST(Printer, AnExistingFileIsReplacedOnlyWhenTheDocumentIsComplete) {
  TempFolder dir;
  std::string path = dir / "report.pdf";
  // "old" stands for an earlier report that must survive the failed runs below.
  std::ofstream(path) << "old";
  {
    TPrinter printer;
    printer.OutputFile = path;
    printer.BeginDoc();
    printer.Canvas().TextOut(10, 10, "dropped");
    // An aborted document and, below, one dropped by the destructor both leave the file untouched.
    printer.Abort();
  }
  {
    TPrinter printer;  // dropped by the destructor
    printer.OutputFile = path;
    printer.BeginDoc();
  }
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"report.pdf"});
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "old");
  TPrinter printer;
  printer.OutputFile = path;
  // Only a completed document replaces the file.
  PrintPages(printer, 2);
  EXPECT_EQ(ReadPdf(path).pageObjects, 2);
}

TEST(Printer, APrinterThatIsNotSetUpIsReported) {
  TPrinter printer;
  printer.PrinterName = "KestrinNoSuchPrinter";
  // BeginDoc and drawing succeed; the unknown printer is only reported by EndDoc.
  printer.BeginDoc();
  printer.Canvas().TextOut(10, 10, "x");
  try {
    printer.EndDoc();
    FAIL() << "no error";
  } catch (const EPrinterError& e) {
    EXPECT_NE(std::string(e.what()).find("KestrinNoSuchPrinter"), std::string::npos) << e.what();
  }
  // JobId stays 0 after the failure, and the printer is no longer printing.
  EXPECT_EQ(printer.JobId(), 0);
  EXPECT_FALSE(printer.Printing());
}

}  // namespace
}  // namespace kestrin::testing
