// Printed reports: the page layout measured with the deterministic headless
// metrics, and the report package printing real PDF files through its print
// dialog, answered as the headless host would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

// Declares Exception, which CallPlugin throws.
#include "platform/SysUtils.h"

#include "platform/Application.h"

#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "plugins/report/ReportLayout.h"
#include "tests/plugins/PdfCheck.h"
#include "tests/plugins/PluginTestSupport.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;
using report::TPageText;
using report::TReportPage;
using report::TReportText;

// ---- splitting and the direction of the type letters ----------------------------

TEST(ReportTable, SplitsLinesAndTabsKeepingEmptyCells) {
  EXPECT_EQ(report::SplitTable("a\tb\r\nc\r\n"),
            (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", ""}}));
  EXPECT_EQ(report::SplitTable("x\t\ty\r\n"),
            (std::vector<std::vector<std::string>>{{"x", "", "y"}}));
  EXPECT_EQ(report::SplitLines("one\r\n\r\nthree"), (std::vector<std::string>{"one", "", "three"}));
  EXPECT_TRUE(report::SplitTable("").empty());
}

TEST(ReportTable, TypeLettersRunAlongColumnsOrRowsByShapeAndLayout) {
  struct Case {
    int layout;
    const char* dim;
    bool across;
  };
  for (Case c : {Case{0, "3", true}, Case{20, "3", true}, Case{1, "3", false}, Case{10, "3", false},
                 Case{21, "2", false}, Case{0, "4", true}, Case{10, "4", true}, Case{30, "5", true},
                 Case{20, "4", false}, Case{31, "4", false}, Case{11, "4", false}})
    EXPECT_EQ(report::TypesRunAcrossColumns(c.layout, c.dim), c.across) << c.layout << " " << c.dim;
}

// ---- the page layout ------------------------------------------------------------

// A small page at 60 pixels an inch, so that a few rows and columns fill it.
constexpr report::TPageGeometry kSmallPage{600, 400, 60};
constexpr int kPad = 3;  // 60 / 20

const TPageText* FindText(const TReportPage& page, const std::string& text) {
  for (const auto& t : page.Texts)
    if (t.Text == text) return &t;
  return nullptr;
}

std::string Table(int rows, int cols) {
  std::string t = "日期";
  for (int c = 1; c < cols; ++c) t += "\tC" + std::to_string(c);
  t += "\r\n";
  for (int r = 1; r <= rows; ++r) {
    t += "R" + std::to_string(r);
    for (int c = 1; c < cols; ++c) t += "\t" + std::to_string(r * 1000 + c);
    t += "\r\n";
  }
  return t;
}

TEST(ReportLayout, AlignsNumbersRightByColumnOrByRow) {
  TCanvas canvas;
  std::string table =
      "項目\t收盤價(人民幣元)\t名稱\r\n平安銀行\t1,234.50\t銀行\r\n萬科A\t8.10\t地產\r\n";
  // Layout 0: one letter per column; the second column is numeric.
  auto pages = report::LayoutReport({0, "3", "", "", "CNC", table, true}, canvas, kSmallPage);
  ASSERT_EQ(pages.size(), 1u);
  canvas.Font.SetSize(9);
  const TPageText* number = FindText(pages[0], "1,234.50");
  const TPageText* title = FindText(pages[0], "收盤價(人民幣元)");
  const TPageText* text = FindText(pages[0], "銀行");
  ASSERT_TRUE(number && title && text);
  EXPECT_EQ(number->Rect.Width(), canvas.TextWidth("1,234.50"));
  EXPECT_EQ(number->Rect.Right, title->Rect.Right);
  EXPECT_EQ(FindText(pages[0], "8.10")->Rect.Right, number->Rect.Right);
  EXPECT_EQ(title->Rect.Width(), canvas.TextWidth("收盤價(人民幣元)"))
      << "the widest text sets the width";
  EXPECT_EQ(text->Rect.Left, number->Rect.Right + kPad + kPad) << "text columns stay left";
  // Layout 1: one letter per row; only the first data row is numeric.
  pages = report::LayoutReport({1, "3", "", "", "CNC", table, true}, canvas, kSmallPage);
  number = FindText(pages[0], "1,234.50");
  title = FindText(pages[0], "收盤價(人民幣元)");
  canvas.Font.SetSize(9);
  EXPECT_EQ(number->Rect.Right, title->Rect.Right);
  EXPECT_EQ(number->Rect.Left, title->Rect.Right - canvas.TextWidth("1,234.50"));
  EXPECT_EQ(FindText(pages[0], "8.10")->Rect.Left, title->Rect.Left);
}

// Every data cell of the table appears once over all pages, and every page
// repeats the title, the heading lines, the column titles of its columns and
// the row titles of its rows.
TEST(ReportLayout, SplitsLongAndWideTablesRepeatingTitlesOnEveryPage) {
  TCanvas canvas;
  const int rows = 60, cols = 30;
  TReportText text{0,
                   "3",
                   "SGPSTOCK",
                   "收盤價\r\n平安銀行\r\n2024/01/01\r\n2024/12/31\r\n",
                   "C" + std::string(cols - 1, 'N'),
                   Table(rows, cols),
                   true};
  auto pages = report::LayoutReport(text, canvas, kSmallPage);
  ASSERT_GT(pages.size(), 2u);
  std::map<std::string, int> seen;
  size_t rowBands = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const TReportPage& p = pages[i];
    // The title names the table and its page, the period its dates; the
    // module's own title (a picker code) stays small in the footer.
    EXPECT_TRUE(FindText(p, "收盤價 — 平安銀行")) << i;
    EXPECT_TRUE(FindText(p, "期間 2024/01/01 至 2024/12/31")) << i;
    EXPECT_TRUE(FindText(p, "日期")) << i;
    EXPECT_TRUE(FindText(p, "SGPSTOCK    第 " + std::to_string(i + 1) + " 頁 / 共 " +
                                std::to_string(pages.size()) + " 頁"))
        << i;
    if (FindText(p, "C1")) ++rowBands;
    for (const auto& t : p.Texts) {
      EXPECT_LE(t.Rect.Right, kSmallPage.Width) << t.Text;
      EXPECT_LE(t.Rect.Bottom, kSmallPage.Height) << t.Text;
      if (t.Text.size() >= 4 && std::isdigit(static_cast<unsigned char>(t.Text[0]))) {
        ++seen[t.Text];
        // The row title of every cell is on the same page, on the same line.
        int r = std::stoi(t.Text) / 1000;
        const TPageText* rowTitle = FindText(p, "R" + std::to_string(r));
        ASSERT_TRUE(rowTitle) << t.Text;
        EXPECT_EQ(rowTitle->Rect.Top, t.Rect.Top);
      }
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(rows * (cols - 1)));
  for (const auto& [cell, n] : seen) EXPECT_EQ(n, 1) << cell;
  // Down first, then across: the pages with the first columns come first.
  EXPECT_GT(rowBands, 1u);
  for (size_t i = 0; i < rowBands; ++i) EXPECT_TRUE(FindText(pages[i], "C1")) << i;
}

// The big title names the table and its page; an English report leaves out
// the module's Chinese title in front of the entry's English caption.
TEST(ReportLayout, TitleNamesTheTableAndThePageInTheReportsLanguage) {
  struct Case {
    bool chinese;
    std::string heading, title, period;
  };
  for (const Case& c : std::vector<Case>{
           {true, "價格行情(大陸)-指數日行情\r\n上證綜合指數\r\n2026/11/01\r\n2026/12/16\r\n",
            "價格行情(大陸)-指數日行情 — 上證綜合指數", "期間 2026/11/01 至 2026/12/16"},
           {false, "價格行情(大陸)-Indices, Daily\r\nSSE Composite Index\r\n2026/11/01\r\n\r\n",
            "Indices, Daily — SSE Composite Index", "Date 2026/11/01"},
           {false, "Close-Open\r\n\r\n\r\n\r\n", "Close-Open", ""},
           {false, "\r\n\r\n\r\n\r\n", "STOCK", ""}}) {
    const report::TReportHeading h =
        report::HeadingOf({0, "3", "STOCK", c.heading, "CN", "", c.chinese});
    EXPECT_EQ(h.Title, c.title);
    EXPECT_EQ(h.Period, c.period);
    EXPECT_EQ(h.Key, "STOCK");
  }
}

TEST(ReportLayout, AnEmptyTablePrintsOnePageWithTitleAndPageNumber) {
  TCanvas canvas;
  auto pages = report::LayoutReport({0, "3", "Title", "\r\n\r\n\r\n\r\n", "C", "", false}, canvas,
                                    kSmallPage);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(FindText(pages[0], "Title"));
  EXPECT_TRUE(FindText(pages[0], "Page 1 of 1"));
}

// ---- the package ---------------------------------------------------------------

class ReportPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    const char* home = std::getenv("HOME");
    savedHome = home ? home : "";
    setenv("HOME", dir.Path().c_str(), 1);
    fs::create_directory(dir / "Documents");
  }
  void TearDown() override {
    setenv("HOME", savedHome.c_str(), 1);
    PluginTest::TearDown();
  }
  void Print(bool chinese, const std::string& title, const std::string& table,
             TPrinterSetupDialog* setup, const std::string& caption = "價格行情(大陸)-指數日行情") {
    CallPlugin<TFD_PrnCls>([&](TFD_PrnCls& p) {
      if (chinese)
        p.PrintChinese(0, "3", title, caption + "\r\n上證綜合指數\r\n2024/01/01\r\n2024/12/31\r\n",
                       "CN", table, setup);
      else
        p.PrintEnglish(0, "3", title, caption + "\r\n\r\n\r\n\r\n", "CN", table, setup);
    });
  }
  TempFolder dir;
  std::string savedHome;
  TPrinterSetupDialog setup{nullptr};
};

TEST_F(ReportPluginTest, PrintsTheTableToTheChosenPdfFileAndKeepsTheChoice) {
  std::string file = dir / "收盤價.pdf";
  std::string pagesShown;
  AnswerNext("ok " + file, [&](TCustomForm& f) {
    EXPECT_EQ(dynamic_cast<TComboBox*>(f.FindComponent("cmbPrinter"))->Text(), "PDF 檔案");
    // Named as the report's title names the table and its page, not by a picker code.
    EXPECT_EQ(dynamic_cast<TEdit*>(f.FindComponent("edtFile"))->Text(),
              dir.Path() + "/Documents/價格行情(大陸)-指數日行情-上證綜合指數.pdf");
    pagesShown = dynamic_cast<TLabel*>(f.FindComponent("labPages"))->Caption();
  });
  Print(true, "SGPSTOCK", Table(300, 2), &setup);
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(presenter->Messages().empty());
  PdfFacts pdf = ReadPdf(file);
  EXPECT_TRUE(pdf.complete);
  EXPECT_GT(pdf.pageObjects, 1);
  EXPECT_EQ(pagesShown, "共 " + std::to_string(pdf.pageObjects) + " 頁");
  EXPECT_EQ(setup.OutputFile, file);
  EXPECT_EQ(setup.PrinterName, "");
}

TEST_F(ReportPluginTest, PrintsLandscapeWhenAskedAndRemembersIt) {
  std::string file = dir / "wide.pdf";
  AnswerNext("landscape ok " + file);
  Print(false, "Wide", Table(3, 12), &setup);
  PdfFacts pdf = ReadPdf(file);
  ASSERT_EQ(pdf.mediaBoxes.size(), 1u);
  EXPECT_EQ(pdf.mediaBoxes[0].substr(0, 8), "0 0 841.");
  EXPECT_TRUE(setup.Landscape);
  // The next print starts from the remembered choice.
  AnswerNext("ok", [&](TCustomForm& f) {
    EXPECT_EQ(dynamic_cast<TRadioGroup*>(f.FindComponent("rdoOrient"))->ItemIndex(), 1);
    EXPECT_EQ(dynamic_cast<TEdit*>(f.FindComponent("edtFile"))->Text(), file);
  });
  fs::remove(file);
  Print(false, "Wide", Table(3, 12), &setup);
  EXPECT_TRUE(ReadPdf(file).complete);
}

TEST_F(ReportPluginTest, ATitleNeverLeadsTheDefaultFileOutOfTheDocumentsFolder) {
  AnswerNext("ok");
  Print(false, "SGPSTOCK", Table(2, 2), nullptr, "../../x/y");
  EXPECT_TRUE(ReadPdf(dir / "Documents/_.._x_y.pdf").complete);
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
    entries.push_back(e.path().string());
  EXPECT_EQ(entries.size(), 2u) << "only Documents and the report";
}

// A job the user stops between pages is dropped: the file chosen keeps what
// it held and no part-written file is left beside it. Stopped at its last
// step, the job is already whole and is printed. Progress comes in pages.
TEST_F(ReportPluginTest, AJobStoppedBeforeItsLastPageWritesNothing) {
  struct Case {
    int stopAtStep;  // 0: at the last step
    bool chinese;
    const char* said;  // before and after the page count; empty: printed
    const char* after;
  };
  for (const Case& c :
       {Case{3, true, "列印已取消: 已處理 3 / ", " 頁, 未產生 PDF 檔"},
        Case{3, false, "Printing cancelled after 3 of ", " pages: no PDF file was written"},
        Case{0, true, "", ""}}) {
    const std::string file = dir / "closes.pdf";
    {
      std::ofstream earlier(file, std::ios::binary | std::ios::trunc);
      earlier << "the earlier report";
    }
    std::vector<std::pair<int, int>> progress;
    int polls = 0;
    TApplication& app = *Application();
    app.OnWorkProgress = [&](int done, int total) { progress.emplace_back(done, total); };
    app.OnPollInput = [&] {
      ++polls;
      const bool last = !progress.empty() && progress.back().first == progress.back().second;
      if (c.stopAtStep ? polls == c.stopAtStep : last) app.RequestCancel();
    };
    presenter->ClearMessages();
    AnswerNext("ok " + file);
    Print(c.chinese, "SGPSTOCK", Table(300, 2), &setup);
    app.OnWorkProgress = nullptr;
    app.OnPollInput = nullptr;

    ASSERT_GE(progress.size(), 4u);
    const int pages = progress.back().second;
    EXPECT_GT(pages, 3);
    EXPECT_EQ(progress.front(), std::make_pair(0, pages));
    for (size_t i = 1; i < progress.size(); ++i)
      EXPECT_EQ(progress[i].first, progress[i - 1].first + 1);
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(dir.Path())) entries.push_back(e.path().string());
    EXPECT_EQ(entries.size(), 2u) << "Documents and the report, nothing half-written";
    if (!*c.said) {
      EXPECT_EQ(progress.back().first, pages);
      EXPECT_TRUE(ReadPdf(file).complete);
      EXPECT_TRUE(MessageTexts().empty());
    } else {
      EXPECT_EQ(progress.back().first, 3);
      EXPECT_EQ(ReadFileText(file), "the earlier report");
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.said + std::to_string(pages) + c.after});
    }
    EXPECT_FALSE(app.WorkRunning());
  }
}

struct RefusedCase {
  const char* words;    // relative to the temporary folder for files
  const char* message;  // empty: refused without a message
};

class ReportRefusalTest : public ReportPluginTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ReportRefusalTest, PrintsNothing) {
  std::string words = GetParam().words;
  size_t at = words.find("TMP");
  if (at != std::string::npos) words.replace(at, 3, dir.Path());
  AnswerNext(words);
  Print(false, "T", Table(2, 2), &setup);
  EXPECT_FALSE(accepted && std::string(GetParam().words) != "cancel");
  std::vector<std::string> expected;
  if (*GetParam().message)
    expected.push_back(std::string(GetParam().message) +
                       (at != std::string::npos ? words.substr(3) : ""));
  EXPECT_EQ(MessageTexts(), expected);
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
    entries.push_back(e.path().string());
  EXPECT_EQ(entries.size(), 1u) << "only Documents";
  EXPECT_EQ(setup.OutputFile, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRefusalTest,
    ::testing::Values(RefusedCase{"cancel", ""},
                      RefusedCase{"ok TMP/no/such/folder/r.pdf", "Cannot save the report as "},
                      RefusedCase{"ok TMP/Documents", "Cannot save the report as "},
                      RefusedCase{"ok printer NoSuchPrinter", ""}),
    [](const auto& info) { return CaseName(info.index, info.param.words); });

TEST_F(ReportPluginTest, PageSetupShowsThePrinterSetupDialog) {
  CallPlugin<TFD_PrnCls>([&](TFD_PrnCls& p) { p.PageSetup(&setup); });
  EXPECT_EQ(presenter->ModalLog(), std::vector<std::string>{"PrinterSetupDialog"});
}

}  // namespace
}  // namespace kestrin::testing
