// The desktop as an analyst meets it on the sample environment: the start
// page until the first query, the status line, the keyboard shortcuts, the
// tooltips, the Help menu, Qt's own buttons in the modules' language, the
// report font's columns and the query panel laid out by size hints.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <map>
#include <sstream>

#include "SampleDesktop.h"
#include "framework/ModuleFormView.h"
#include "framework/StatusLine.h"
#include "host/qt/Desktop.h"
#include "host/qt/Help.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Renderer.h"
#include "host/qt/Shortcuts.h"
#include "host/qt/StartPage.h"
#include "host/qt/Widgets.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "platform/gridpack/NewGrid.h"
#include "tests/pickers/SampleEnv.h"

namespace kestrin::qt::testing {
namespace {

namespace fs = std::filesystem;

class AnalystTest : public SampleDesktopTest {
 protected:
  // Daily index quotes of December: two items, two series on pages.
  void FetchIndexQuotes() {
    ASSERT_TRUE(
        Run("load QuoteView\nanswer picker *2 *2\nentry CE21\ntext Edit1 20261201\ntext Edit2 "
            "20261215\nclick BitGo\n"))
        << out_.str();
    ASSERT_TRUE(ViewGrid("QuoteView") && ViewGrid("QuoteView")->Visible());
  }
  // Presses a key in the main window as the user does.
  void Press(const QKeySequence& key) {
    // A dialog the script answered stays on screen until the next command.
    ASSERT_TRUE(Run("process\n")) << out_.str();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    desktop_->Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desktop_->Window()));
    // The keys go to the table, as after a click on it.
    QWidget* table = nullptr;
    for (QWidget* w : desktop_->Window().findChildren<QWidget*>("FdGRID"))
      if (w->isVisible()) table = w;
    ASSERT_NE(table, nullptr);
    table->setFocus();
    QTest::keyClick(table, Qt::Key(key[0].key()), key[0].keyboardModifiers());
    QCoreApplication::processEvents();
  }
};

TEST_F(AnalystTest, StartPageShowsGroupsEntriesAndTheWayUntilALinkStartsAQuery) {
  ASSERT_TRUE(Run("load QuoteView\n")) << out_.str();
  StartPage* start = desktop_->Window().StartPageOf("QuoteView");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->isVisible());
  const std::string text = S(start->toPlainText());
  for (const char* shown :
       {"股價指數", "指數日行情", "利率匯率", "利率", "Go", "最近的設定", "尚無儲存的設定"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
  // The entry's link opens it as its menu item does: its picker, then the panel.
  const QString html = start->toHtml();
  const int at = html.indexOf(QString::fromUtf8(">指數日行情<"));
  ASSERT_GE(at, 0);
  const int href = html.lastIndexOf("href=\"", at) + 6;
  const QString link = html.mid(href, html.indexOf('"', href) - href);
  ASSERT_TRUE(link.startsWith("entry:")) << S(link);
  ASSERT_TRUE(Run("answer picker *2 *2\n")) << out_.str();
  emit start->anchorClicked(QUrl(link));
  QCoreApplication::processEvents();
  EXPECT_EQ(desktop_->Window().StartPageOf("QuoteView"), nullptr) << "gone with the first query";
  auto* go = Find<QPushButton>(desktop_->Window().PageOf("QuoteView"), "BitGo");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->isVisible());
}

// An entry that can lead to no table (the fund module keeps its KBXBDE
// fetcher empty) is shown disabled: greyed without a link on the start page
// and disabled in its group's menu; its neighbours stay links.
TEST_F(AnalystTest, AnEntryThatLeadsToNoTableIsShownDisabled) {
  ASSERT_TRUE(Run("load FundView\n")) << out_.str();
  const TMenuEntryList* entries = dynamic_cast<TModuleFormView*>(Form("FundView"))->MenuEntries();
  ASSERT_NE(entries, nullptr);
  auto item = [&](const char* code) -> TMenuItem* {
    for (size_t i = 0; i < entries->size(); ++i)
      if ((*entries)[i].EntryCode() == code)
        return dynamic_cast<TMenuItem*>(Form("FundView")->FindComponent("P" + std::to_string(i)));
    return nullptr;
  };
  ASSERT_TRUE(item("FU44") && item("FU41"));
  EXPECT_FALSE(item("FU44")->Enabled());
  EXPECT_TRUE(item("FU41")->Enabled());
  const QString html = desktop_->Window().StartPageOf("FundView")->toHtml();
  // Whether the page shows a text, and whether inside a link.
  auto linked = [&html](const char* text) {
    const int at = html.indexOf(QString::fromUtf8(text));
    EXPECT_GE(at, 0) << text;
    return at >= 0 && html.lastIndexOf("<a ", at) > html.lastIndexOf("</a>", at);
  };
  EXPECT_FALSE(linked("基金評級(待開放)"));
  EXPECT_TRUE(linked("淨值綜合查詢"));
}

TEST_F(AnalystTest, StatusBarFollowsTheSelectionWithTheFrameworksFigures) {
  FetchIndexQuotes();
  ASSERT_TRUE(Run("select 1 1 2 4\n")) << out_.str();
  TNewGrid* grid = ViewGrid("QuoteView");
  const std::string line = S(desktop_->Window().StatusLabel()->text());
  EXPECT_EQ(line, StatusLineOf(*Form("QuoteView"), "C").Text());
  const TSelectionFigures f = SelectionFigures(*grid, grid->Selection());
  EXPECT_EQ(f.Count, 8);
  for (const std::string& part :
       std::vector<std::string>{"11 列 × 2 欄", "計數 8", "加總 " + StatusNumber(f.Sum, true),
                                "平均 " + StatusNumber(f.Mean(), true), "頁 ", "(1/2)", " s"})
    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
  // The fetch time in the caption carries its unit.
  auto* time = Find<QLabel>(desktop_->Window().PageOf("QuoteView"), "LabTime");
  ASSERT_NE(time, nullptr);
  EXPECT_TRUE(time->text().endsWith(" s")) << S(time->text());
}

TEST_F(AnalystTest, EveryShortcutRunsItsCommandAndShowsInTheMenus) {
  FetchIndexQuotes();
  TNewGrid* grid = ViewGrid("QuoteView");
  // Shown beside the menu item.
  for (const MenuShortcut& s : MenuShortcuts()) {
    TMenuItem* item = dynamic_cast<TModuleFormView*>(Form("QuoteView"))->CommandItem(s.Command);
    ASSERT_NE(item, nullptr) << s.Name;
    QMenu menu;
    Renderer::Instance()->FillMenu(&menu, item->Parent());
    const QString name = Q(item->Name());
    auto* action = menu.findChild<QAction*>(name);
    if (!action)
      for (QAction* a : menu.actions())
        if (a->objectName() == name) action = a;
    ASSERT_NE(action, nullptr) << s.Name;
    EXPECT_EQ(action->shortcut(), s.Key) << s.Name;
  }
  // Ctrl+A, then both copies.
  Press(QKeySequence(Qt::CTRL | Qt::Key_A));
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, grid->ColCount() - 1, grid->RowCount() - 1}));
  Press(QKeySequence(Qt::CTRL | Qt::Key_C));
  const std::string titled = S(QApplication::clipboard()->text());
  EXPECT_NE(titled.find("開盤"), std::string::npos) << titled;
  Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  const std::string data = S(QApplication::clipboard()->text());
  EXPECT_EQ(data.find("開盤"), std::string::npos) << data;
  EXPECT_FALSE(data.empty());
  // Ctrl+F finds the first date of the month, F3 the next one.
  ASSERT_TRUE(Run("select 2 5 2 5\nanswer input 2026/12/0\n")) << out_.str();
  Press(QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 1, 1}));
  // F3 as a synthetic key event does not reach the shortcut on the offscreen
  // platform; its window action is the one the key triggers.
  auto* next = desktop_->Window().findChild<QAction*>("KeySearchNext");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_F3));
  next->trigger();
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 1, 2}));
  // Ctrl+S asks for the setup's name (cancelled here), Ctrl+P prints to a
  // PDF file, Ctrl+E writes the workbook.
  ASSERT_TRUE(Run("answer cancel\n")) << out_.str();
  Press(QKeySequence(Qt::CTRL | Qt::Key_S));
  ASSERT_TRUE(Run("select 1 1 2 4\nanswer dialog ok " + Path("keys.pdf") + "\n")) << out_.str();
  Press(QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_TRUE(fs::exists(Path("keys.pdf")));
  ASSERT_TRUE(Run("answer save " + Path("keys.xlsx") + "\n")) << out_.str();
  Press(QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_TRUE(fs::exists(Path("keys.xlsx")));
  ASSERT_TRUE(Run("print modals\n")) << out_.str();
  EXPECT_NE(out_.str().find("Setup"), std::string::npos) << out_.str();
  EXPECT_TRUE(desktop_->Runner().EndScript()) << "every answer was taken: " << out_.str();
}

TEST_F(AnalystTest, PictureButtonsHaveTooltipsAndHelpHasAboutAndGuide) {
  FetchIndexQuotes();
  QWidget* page = desktop_->Window().PageOf("QuoteView");
  for (const char* name : {"BitItem", "BitSt", "BitEd", "BitGo", "BitChange"}) {
    auto* b = Find<QAbstractButton>(page, name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->toolTip().isEmpty()) << name;
  }
  auto* help = Find<QMenu>(desktop_->Window().menuBar(), "HelpMenu");
  ASSERT_NE(help, nullptr);
  const std::string about = S(AboutText(false));
  for (const char* part : {"Qt", "LGPL", "SQLite", "public domain", "libxlsxwriter", "BSD", "cairo",
                           "libpq", "PostgreSQL"})
    EXPECT_NE(about.find(part), std::string::npos) << part;
  // In Chinese the licences are named in Chinese, the libraries by their names.
  const std::string aboutChinese = S(AboutText(true));
  for (const char* part : {"Qt", "LGPL", "SQLite", "公有領域", "BSD 二條款授權", "PostgreSQL 授權",
                           "Apache 授權", "字型嵌入例外"})
    EXPECT_NE(aboutChinese.find(part), std::string::npos) << part;
  QAction* guide = nullptr;
  for (QAction* a : help->actions())
    if (a->objectName() == "HelpGuide") guide = a;
  ASSERT_NE(guide, nullptr);
  guide->trigger();
  auto* text = Find<QTextBrowser>(&desktop_->Window(), "GuideText");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isVisible());
  EXPECT_TRUE(text->toPlainText().contains("Ctrl+Shift+C"));
}

// Qt's own dialogs follow the window's language: its translations go in for
// Chinese and out for English; the system's own texts follow too.
TEST_F(AnalystTest, QtsOwnButtonsSpeakTheModulesLanguage) {
  struct Case {
    bool chinese;
    const char* cancel;
    const char* yes;
  };
  for (const Case& c :
       {Case{true, "取消", "是"}, Case{false, "Cancel", "&Yes"}, Case{true, "取消", "是"}}) {
    SetWindowLanguage(c.chinese);
    EXPECT_EQ(InstallQtTranslations().empty(), !c.chinese);
    EXPECT_EQ(SystemLanguage(), c.chinese ? "C" : "E");
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith(QString::fromUtf8(c.cancel)))
        << S(box.button(QMessageBox::Cancel)->text());
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QString::fromUtf8(c.yes)))
        << S(box.button(QMessageBox::Yes)->text());
  }
}

// A fixed-width report: a figure starts at the same character column on every
// line, Chinese characters counting two. Shown in the report's font, each
// starts at the same pixel too.
TEST_F(AnalystTest, ReportFiguresLineUpInTheReportsFont) {
  auto* form = new TForm(Application());
  form->SetBounds(0, 0, 400, 200);
  auto* memo = new TMemo(form);
  memo->Name = "Memo1";
  memo->SetParent(form);
  memo->SetBounds(0, 0, 400, 200);
  memo->Font.SetName("細明體");
  memo->Font.SetHeight(-12);
  const std::vector<std::string> lines = {
      "變數          係數      標準誤", "常數項      1.2345      0.1234",
      "X1         -0.5000      0.0100", "市場報酬   12.0000      3.5000"};
  for (const auto& l : lines) memo->Lines.Add(l);
  QWidget host;
  QWidget* shown = Renderer::Instance()->AddRoot(form, &host, {false, false});
  auto* edit = Find<QPlainTextEdit>(shown, "Memo1");
  ASSERT_NE(edit, nullptr);
  const QStringList read = edit->toPlainText().split('\n');
  ASSERT_EQ(read.size(), 4);
  const QFontMetrics fm(edit->font());
  // Each figure column begins or ends at the same display column on every line.
  auto x = [&](const QString& line, int column) {
    int cols = 0, i = 0;
    while (i < line.size() && cols < column) cols += line[i++].unicode() >= 0x2E80 ? 2 : 1;
    return fm.horizontalAdvance(line.left(i));
  };
  for (int column : {10, 18, 24, 30})
    for (int i = 2; i < 4; ++i) EXPECT_EQ(x(read[i], column), x(read[1], column)) << i << column;
  EXPECT_EQ(fm.horizontalAdvance(QString::fromUtf8("係")), 2 * fm.horizontalAdvance("0"))
      << S(edit->font().family()) << " → " << S(QFontInfo(edit->font()).family());
  Renderer::Instance()->RemoveRoot(form);
}

// The query panel at two window widths and two font sizes (and, run again
// under QT_SCALE_FACTOR=1.5, at 150 %): every control as large as its contents
// need, inside the panel, none over another, its text as the model has it.
TEST_F(AnalystTest, QueryPanelFitsItsControlsAtAnyWidthAndFontSize) {
  FetchIndexQuotes();
  TCustomForm* form = Form("QuoteView");
  auto* strip = dynamic_cast<TWinControl*>(form->FindComponent("Panel3"));
  ASSERT_NE(strip, nullptr);
  QWidget* page = desktop_->Window().PageOf("QuoteView");
  QWidget* stripWidget = Find(page, "Panel3");
  QWidget* scroller = Find(page, "PageScroller2");
  ASSERT_TRUE(stripWidget && scroller);
  const char* shots = std::getenv("KESTRIN_SHOT_DIR");
  for (int fontHeight : {-12, -17})
    for (int width : {1100, 560}) {
      for (int i = 0; i < strip->ControlCount(); ++i)
        strip->Controls(i)->Font.SetHeight(fontHeight);
      desktop_->Window().resize(width, 720);
      QCoreApplication::processEvents();
      const std::string where =
          "font " + std::to_string(-fontHeight) + " px, width " + std::to_string(width);
      EXPECT_GE(stripWidget->width(), scroller->width()) << where << ": no frame line mid-window";
      std::vector<QRect> placed;
      for (int i = 0; i < strip->ControlCount(); ++i) {
        TControl* c = strip->Controls(i);
        QWidget* w = Find(stripWidget, c->Name().c_str());
        if (!c->Visible || !w) continue;
        const QRect g = w->geometry();
        const std::string what = c->Name() + ", " + where;
        EXPECT_GE(g.top(), 0) << what;
        EXPECT_LE(g.bottom(), stripWidget->height() - 1) << what;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
          EXPECT_GE(g.width(), b->sizeHint().width()) << what;
          EXPECT_GE(g.height(), std::min(b->sizeHint().height(), stripWidget->height())) << what;
          EXPECT_EQ(S(b->text()), c->Caption()) << what;
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
          EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 4) << what;
        }
        for (const QRect& other : placed) EXPECT_FALSE(g.intersects(other)) << what;
        placed.push_back(g);
      }
      if (shots)
        desktop_->Window().grab().save(QString::fromUtf8(shots) + "/panel-" +
                                       QString::number(-fontHeight) + "-" + QString::number(width) +
                                       ".png");
    }
}

// Two price series over seven years, a thousand rows selected: a table big
// enough that exporting or printing it takes many steps.
const char* const kBigQuoteTable =
    "load QuoteView\nanswer picker *2 *3\nentry CE21\ntext Edit1 20200101\n"
    "text Edit2 20261209\nclick BitGo\nselect 1 1 3 1000\n";

// Exporting and printing a big table on the desktop: half-way the gauge, the
// status bar and the Cancel button show the work, the table takes no input,
// the module keys wait; Esc stops the export and the Cancel button the
// report, each saying so, and the window works on afterwards.
TEST_F(AnalystTest, ExportAndPrintShowProgressAndStopOnEscOrCancel) {
  ASSERT_TRUE(Run(kBigQuoteTable)) << out_.str();
  MainWindow& window = desktop_->Window();
  QWidget* page = window.PageOf("QuoteView");
  auto visible = [page](const char* name) -> QWidget* {
    for (QWidget* w : page->findChildren<QWidget*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  };
  struct Seen {
    bool cancelShown = false, tableResting = false, keysWait = false, tabsWait = false;
    int gauge = -1, gaugeMax = -1;
    std::string status;
  };
  // At the third step of each job: what the user sees, then the user's stop
  // (Esc, or a click on Cancel), delivered while the window takes input.
  auto watch = [&](Seen* seen, bool escape) {
    std::function<void()> before = Application()->OnPollInput;
    auto polls = std::make_shared<int>(0);
    Application()->OnPollInput = [&window, &visible, seen, before, polls, escape] {
      if (++*polls == 3) {
        QWidget* cancel = visible("BitCancel");
        seen->cancelShown = cancel && cancel->isEnabled();
        auto* gauge = qobject_cast<QProgressBar*>(visible("Gauge1"));
        seen->gauge = gauge ? gauge->value() : -1;
        seen->gaugeMax = gauge ? gauge->maximum() : -1;
        QWidget* table = visible("FdGRID");
        seen->tableResting = table && !table->isEnabled();
        seen->keysWait = !window.RunShortcut(TFormCommand::SaveExcel);
        QTimer::singleShot(0, &window, [&window, cancel, escape] {
          if (escape)
            QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
          else if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
      }
      if (*polls == 3)
        QTimer::singleShot(0, &window, [&window, seen] {
          seen->tabsWait = !window.Tabs()->tabBar()->isEnabled();
        });
      before();
      if (*polls != 3) return;
      seen->status = S(window.findChild<QLabel*>("StatusLine")->text());
      if (const char* shots = std::getenv("KESTRIN_SHOT_DIR"))
        window.grab().save(QString::fromUtf8(shots) + (escape ? "/export" : "/print") +
                           "-under-way.png");
    };
    return before;
  };
  // What each job said when it stopped (a script starts with no messages).
  std::vector<std::string> said;
  auto lastSaid = [&said] {
    ASSERT_NE(Application()->Scripted(), nullptr);
    const auto& shown = Application()->Scripted()->Messages();
    said.push_back(shown.empty() ? "" : shown.back().Text);
  };
  Seen exporting, printing;
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  std::function<void()> desktopPoll = watch(&exporting, true);
  ASSERT_TRUE(Run("click M_SaveExcel\n")) << out_.str();
  lastSaid();
  Application()->OnPollInput = desktopPoll;
  watch(&printing, false);
  ASSERT_TRUE(Run("answer dialog ok " + Path("never.pdf") + "\nclick M_Print\n")) << out_.str();
  lastSaid();
  Application()->OnPollInput = desktopPoll;

  EXPECT_TRUE(exporting.cancelShown && exporting.tableResting && exporting.keysWait &&
              exporting.tabsWait);
  EXPECT_EQ(exporting.gauge, 30);
  EXPECT_EQ(exporting.gaugeMax, 1000);
  EXPECT_NE(exporting.status.find("匯出中: 30 / 1000 列"), std::string::npos) << exporting.status;
  EXPECT_TRUE(printing.cancelShown && printing.tableResting && printing.keysWait);
  EXPECT_EQ(printing.gauge, 3);
  EXPECT_NE(printing.status.find("列印中: 3 / "), std::string::npos) << printing.status;
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "匯出至 Excel 已取消: 已寫入 30 / 1000 列, 未產生活頁簿");
  EXPECT_EQ(said[1].rfind("列印已取消: 已處理 3 / ", 0), 0u) << said[1];
  EXPECT_FALSE(std::filesystem::exists(Path("never.pdf")));
  // Afterwards the table and the keys answer again and the work is gone from view.
  EXPECT_EQ(visible("BitCancel"), nullptr);
  EXPECT_EQ(visible("Gauge1"), nullptr);
  ASSERT_NE(visible("FdGRID"), nullptr);
  EXPECT_TRUE(visible("FdGRID")->isEnabled());
  EXPECT_TRUE(window.Tabs()->tabBar()->isEnabled());
  ASSERT_TRUE(Run("answer dialog ok " + Path("whole.pdf") + "\nclick M_Print\n")) << out_.str();
  EXPECT_TRUE(std::filesystem::exists(Path("whole.pdf")));
}

// Closing the window while an export runs stops the export first (its form
// is in use below the close), then the window closes and the modules with it.
TEST_F(AnalystTest, ClosingTheWindowDuringAnExportStopsItThenCloses) {
  ASSERT_TRUE(Run(kBigQuoteTable)) << out_.str();
  MainWindow& window = desktop_->Window();
  std::function<void()> before = Application()->OnPollInput;
  int polls = 0;
  bool openWhileWorking = false;
  Application()->OnPollInput = [&] {
    if (++polls == 3) QTimer::singleShot(0, &window, [&window] { window.close(); });
    before();
    if (polls == 3) openWhileWorking = window.isVisible();
  };
  ASSERT_TRUE(Run("click M_SaveExcel\n")) << out_.str();
  Application()->OnPollInput = before;
  EXPECT_TRUE(openWhileWorking);
  const auto& shown = Application()->Scripted()->Messages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().Text, "匯出至 Excel 已取消: 已寫入 30 / 1000 列, 未產生活頁簿");
  QTest::qWait(300);
  EXPECT_FALSE(window.isVisible());
}

// The calendar opened on 8 October 2026: the chosen day stands out, the
// weekends read in red, the National Day holidays (weekdays the index table
// lacks) on a tinted face with their reason as the tooltip, and each
// weekday's name is centred over its column.
TEST_F(AnalystTest, CalendarMarksTheChosenDayWeekendsAndTheExchangesHolidays) {
  FetchIndexQuotes();
  struct Day {
    TColor Face = 0, Ink = 0;
    std::string Hint;
  };
  std::map<std::string, Day> days;
  std::vector<std::pair<QRect, QRect>> columns;  // each weekday's name and a day below it
  desktop_->Runner().Screenshot = [&](const std::string&) {
    QWidget* w = desktop_->ActiveWindow();
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->objectName().startsWith("BitDay") && b->isVisible())
        if (auto* m = dynamic_cast<TButton*>(dynamic_cast<BoundWidget*>(b)->Model()))
          days[m->Caption()] = {m->Color, m->Font.Color(), m->ShowHint ? m->Hint() : ""};
    for (int c = 0; c < 7; ++c) {
      auto* name = w->findChild<QLabel*>(QString("labDay%1").arg(c));
      auto* day = w->findChild<QPushButton*>(QString("BitDay%1").arg(7 + c, 2, 10, QChar('0')));
      if (name && day) {
        const QRect text = name->fontMetrics().boundingRect(name->text());
        const QRect shown(name->geometry().center().x() - text.width() / 2, name->y(), text.width(),
                          name->height());
        EXPECT_TRUE(name->alignment() & Qt::AlignHCenter) << c;
        columns.emplace_back(shown, day->geometry());
      }
    }
    return true;
  };
  ASSERT_TRUE(
      Run("text Edit1 20261008\nanswer modal\n  screenshot calendar\n  click BitCancel\nend\n"
          "click BitSt\n"))
      << out_.str();
  ASSERT_EQ(days.size(), 31u);
  const Day& chosen = days["8"];
  EXPECT_NE(chosen.Face, clBtnFace);
  EXPECT_EQ(chosen.Ink, clWhite);
  for (const char* holiday : {"1", "2", "5", "6", "7"}) {
    EXPECT_NE(days[holiday].Face, clBtnFace) << holiday;
    EXPECT_EQ(days[holiday].Hint, "非交易日(假日)") << holiday;
  }
  for (const char* weekend : {"3", "4", "10", "11", "17"}) {
    EXPECT_EQ(days[weekend].Face, clBtnFace) << weekend;
    EXPECT_NE(days[weekend].Ink, clWindowText) << weekend;
    EXPECT_EQ(days[weekend].Hint, "非交易日(週末)") << weekend;
  }
  for (const char* plain : {"9", "12", "30"}) {
    EXPECT_EQ(days[plain].Face, clBtnFace) << plain;
    EXPECT_EQ(days[plain].Ink, clWindowText) << plain;
    EXPECT_EQ(days[plain].Hint, "") << plain;
  }
  ASSERT_EQ(columns.size(), 7u);
  for (const auto& [name, day] : columns) {
    EXPECT_GE(name.left(), day.left());
    EXPECT_LE(name.right(), day.right());
    EXPECT_LE(std::abs(name.center().x() - day.center().x()), 2);
  }
}

// In a multi-select list a click toggles one row and a Shift-click sets the
// rows from the last clicked one as that one is; the model hears each change.
TEST_F(AnalystTest, ShiftClickSetsARangeInAMultiSelectList) {
  auto* form = new TForm(Application());
  form->SetBounds(0, 0, 200, 300);
  auto* list = new TListBox(form);
  list->Name = "lstCodes";
  list->SetParent(form);
  list->SetBounds(0, 0, 200, 300);
  list->MultiSelect = true;
  for (const char* code : {"A", "B", "C", "D", "E", "F"}) list->Items.Add(code);
  int clicks = 0;
  list->OnClick = [&clicks](TObject*) { ++clicks; };
  QWidget host;
  host.resize(200, 300);
  QWidget* shown = Renderer::Instance()->AddRoot(form, &host, {false, false});
  host.show();
  auto* view = Find<QListWidget>(shown, "lstCodes");
  ASSERT_NE(view, nullptr);
  auto click = [&](int row, Qt::KeyboardModifiers mods) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods,
                      view->visualItemRect(view->item(row)).center());
  };
  auto selected = [&] {
    std::string s;
    for (int i = 0; i < list->Items.Count(); ++i) s += list->Selected(i) ? '1' : '0';
    return s;
  };
  click(1, Qt::NoModifier);
  EXPECT_EQ(selected(), "010000");
  click(4, Qt::ShiftModifier);
  EXPECT_EQ(selected(), "011110");
  click(2, Qt::NoModifier);  // toggled off, the new start of a range
  click(0, Qt::ShiftModifier);
  EXPECT_EQ(selected(), "000110");
  EXPECT_GE(clicks, 4);
  Renderer::Instance()->RemoveRoot(form);
}

}  // namespace
}  // namespace kestrin::qt::testing
