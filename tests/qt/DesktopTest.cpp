// The desktop window with the three module libraries: scripted sessions that
// open each module, choose an entry, show a plug-in dialog and a result
// table, and save screenshots; the caption's message 1026, the close event,
// the main program's lock, a missing module, and the program itself.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <QClipboard>
#include <QHBoxLayout>
#include <QLayout>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <sstream>

#include "QtFixture.h"
#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "host/qt/Desktop.h"
#include "host/qt/GridView.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "platform/gridpack/NewGrid.h"

namespace kestrin::qt::testing {
namespace {

// Fixture for the desktop tests. TearDown destroys the desktop before the base fixture's teardown
// runs, so the window, its modules and the program lock are released first.
// HoldsTheMainProgramsLockWhileTheWindowExists shows that the lock is released only when desktop_
// is reset.
class DesktopTest : public EnvFixture {
 protected:
  void SetUp() override {
    EnvFixture::SetUp();
    WriteStandard();
  }
  void TearDown() override {
    desktop_.reset();
    EnvFixture::TearDown();
  }
  Desktop& Open() {
    // The desktop writes its output into out_. Tests print out_ when an assertion fails and search
    // it for lines such as "selection 1 1 2 3".
    desktop_ = std::make_unique<Desktop>(out_, true);
    desktop_->Window().show();
    return *desktop_;
  }
  // Runs script lines against the live window; false when one failed.
  bool Run(const std::string& lines) {
    // Each script gets its own file, named from the counter: script0.kscript, script1.kscript and
    // so on. A later Run in the same test never overwrites an earlier script.
    std::filesystem::path file = root_ / ("script" + std::to_string(scripts_++) + ".kscript");
    WriteText(file, lines);
    return desktop_->RunScript(file.string());
  }
  std::string Shot(const char* name) const { return (root_ / name).string(); }
  QWidget* Page(const char* module) const { return desktop_->Window().PageOf(module); }

  // Collects everything the desktop and its scripts print; it is never cleared within a test.
  std::ostringstream out_;
  std::unique_ptr<Desktop> desktop_;
  int scripts_ = 0;
};

TEST_F(DesktopTest, EachModuleShowsItsToolBarsCaptionAndContentPanelInATab) {
  Open();
  // Loads all three modules, then makes CorpView current, so the current tab must be the first one
  // loaded rather than the last.
  ASSERT_TRUE(
      Run("load CorpView\nload FundView\nload QuoteView\nuse CorpView\nentry FIN3\n"
          "print messages\nprocess\nscreenshot " +
          Shot("main.png") + "\n"))
      << out_.str();
  QTabWidget* tabs = desktop_->Window().Tabs();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "上市企業資料庫(大陸)");
  EXPECT_EQ(tabs->tabText(1), "基金資料庫(大陸)");
  EXPECT_EQ(tabs->tabText(2), "價格行情(大陸)");
  EXPECT_EQ(tabs->currentWidget(), Page("CorpView"))
      << "the tab follows the script's current module";
  EXPECT_EQ(desktop_->Window().windowTitle(), "Kestrin");

  // Each module page must carry the same named widgets, and each of its four drop-down tool
  // buttons must own a menu.
  for (const char* module : {"CorpView", "FundView", "QuoteView"}) {
    SCOPED_TRACE(module);
    QWidget* page = Page(module);
    ASSERT_NE(page, nullptr);
    for (const char* name :
         {"ToolBar1", "ToolBar2", "pnlCaption", "Gauge1", "Panel2", "Panel1", "FdGRID"})
      EXPECT_NE(Find(page, name), nullptr) << name;
    for (const char* name : {"TBFile", "TBEdit", "TBFM", "TBGrids"}) {
      auto* b = Find<QToolButton>(page, name);
      ASSERT_NE(b, nullptr) << name;
      EXPECT_NE(b->menu(), nullptr) << name << " drops down its menu";
    }
  }
  // The menu groups of the definition are ToolBar2's buttons.
  QStringList groups;
  // Only direct children of ToolBar2 with no object name count as menu groups. Named buttons such
  // as TBFile are skipped.
  for (auto* b : Find(Page("CorpView"), "ToolBar2")
                     ->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->objectName().isEmpty()) groups << b->text();
  EXPECT_EQ(groups, QStringList({"公司資料", "財務"}));

  QImage main(QString::fromStdString(Shot("main.png")));
  // The screenshot is of the main window: its size matches the window exactly, and more than ten
  // colours rule out a blank image.
  EXPECT_EQ(main.size(), desktop_->Window().size());
  EXPECT_GT(Colours(main), 10);
  // The content panel fills the scroll box.
  QWidget* panel2 = Find(Page("CorpView"), "Panel2");
  // Panel2 must be exactly as wide as its parent, the scroll box.
  EXPECT_EQ(panel2->width(), panel2->parentWidget()->width());
}

TEST_F(DesktopTest, APlugInDialogAndAResultTableAreShownAndPhotographed) {
  Open();
  ASSERT_TRUE(Run("load CorpView\n")) << out_.str();
  // A plug-in dialog, answered by the script while it shows.
  ASSERT_TRUE(Run("answer modal\nscreenshot " + Shot("dialog.png") + "\nclick BitCancel\nend\n"))
      << out_.str();
  std::string picked = "unchanged";
  EXPECT_TRUE(
      CallPlugin<TFDCalr_Cls>([&](TFDCalr_Cls& p) { picked = p.PickDate('D', "C", "20240105"); }));
  QImage dialog(QString::fromStdString(Shot("dialog.png")));
  ASSERT_FALSE(dialog.isNull());
  // A screenshot narrower than the main window shows that the dialog was captured rather than the
  // window behind it.
  EXPECT_LT(dialog.width(), desktop_->Window().width()) << "the dialog, not the main window";
  EXPECT_GT(Colours(dialog), 5);

  // A result table filled through the model, numeric, then selected by the script.
  const ModuleHost::Module& m = desktop_->Modules().Modules().at("CorpView");
  auto* grid = dynamic_cast<TNewGrid*>(FindComponentDeep(m.Form, "FdGRID"));
  auto* master = dynamic_cast<TStringGrid*>(FindComponentDeep(m.Form, "MGrid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(master, nullptr);
  master->SetCell(0, 0, std::string(master->Cell(0, 0)) + "FTN;");
  // Four columns by six rows make 24 cells, which is the count CellsPainted must report. Data
  // cells hold r*1234567 + c*89; for example, row 2, column 3 holds 2469401, a figure wide enough
  // to need separators.
  grid->SetColCount(4);
  grid->SetRowCount(6);
  const char* titles[] = {"代號", "營收", "淨利", "總資產"};
  for (int c = 0; c < 4; ++c) grid->SetCell(c, 0, titles[c]);
  for (int r = 1; r < 6; ++r) {
    grid->SetCell(0, r, "60000" + std::to_string(r));
    for (int c = 1; c < 4; ++c) grid->SetCell(c, r, std::to_string(r * 1234567 + c * 89));
  }
  grid->FitColumns(true, 8);
  grid->Visible = true;
  // After "select 1 1 2 3", "print props FdGRID" must echo the selection as "selection 1 1 2 3" in
  // out_.
  ASSERT_TRUE(Run("select 1 1 2 3\nscreenshot " + Shot("table.png") + "\nprint props FdGRID\n"))
      << out_.str();
  auto* view = Find<KGridView>(Page("CorpView"), "FdGRID");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->CellsPainted(), 24) << "the whole small table";
  QImage table(QString::fromStdString(Shot("table.png")));
  EXPECT_EQ(table.size(), desktop_->Window().size());
  // Maps the view's origin into window coordinates and crops the full-window screenshot to just
  // the grid's rectangle.
  QImage cells = table.copy(QRect(view->mapTo(&desktop_->Window(), QPoint(0, 0)), view->size()));
  EXPECT_GT(Colours(cells), 5) << "text, selection and titles";
  EXPECT_NE(out_.str().find("selection 1 1 2 3"), std::string::npos) << out_.str();
}

TEST_F(DesktopTest, CaptionDoubleClickTogglesTheModulesFullView) {
  Open();
  ASSERT_TRUE(Run("load CorpView\nload FundView\nuse CorpView\n")) << out_.str();
  QWidget* caption = Find(Page("CorpView"), "pnlCaption");
  QWidget* bars = Find(Page("CorpView"), "BarsCorpView");
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(bars, nullptr);
  QTabBar* tabBar = desktop_->Window().Tabs()->tabBar();
  EXPECT_TRUE(bars->isVisible());
  int before = Find(Page("CorpView"), "Panel2")->height();

  // A double-click on the caption sends message 1026 to the module's scroll box. That hides the
  // module's bars and the tab bar but keeps the caption, so a second double-click can restore
  // them.
  QTest::mouseDClick(caption, Qt::LeftButton);
  EXPECT_NE(out_.str().find("host: message 1026 to the scroll box of CorpView"), std::string::npos)
      << out_.str();
  EXPECT_TRUE(desktop_->Window().FullView("CorpView"));
  EXPECT_FALSE(bars->isVisible());
  EXPECT_FALSE(tabBar->isVisible());
  EXPECT_TRUE(caption->isVisible()) << "the caption stays to toggle back";
  // Lets the layout settle so Panel2's new height is in place before it is compared with the
  // height taken beforehand.
  QCoreApplication::processEvents();
  EXPECT_GT(Find(Page("CorpView"), "Panel2")->height(), before);

  QTest::mouseDClick(caption, Qt::LeftButton);
  EXPECT_FALSE(desktop_->Window().FullView("CorpView"));
  EXPECT_TRUE(bars->isVisible());
  EXPECT_TRUE(tabBar->isVisible());
}

TEST_F(DesktopTest, ClosingTheWindowWritesEachModulesSettingsBack) {
  Open();
  ASSERT_TRUE(Run("load CorpView\nload QuoteView\n")) << out_.str();
  // Before any close, the settings file holds no EMKCFG section, so finding one later proves the
  // close wrote it.
  EXPECT_EQ(ReadText(win_ / "MKCFG.INI").find("EMKCFG"), std::string::npos);
  int closes = 0;
  for (auto& [name, m] : desktop_->Modules().Modules()) {
    // Wraps each form's close handler, counting calls and then chaining to the previous handler,
    // so the module still writes its settings back.
    auto previous = m.Form->OnClose;
    m.Form->OnClose = [&closes, previous](TObject* s, TCloseAction& a) {
      ++closes;
      previous(s, a);
    };
  }
  desktop_->Window().close();
  // Two modules were loaded, so closing the window must run exactly two close events.
  EXPECT_EQ(closes, 2);
  EXPECT_NE(ReadText(win_ / "MKCFG.INI").find("[EMKCFG]"), std::string::npos);
  // Destroying the already closed desktop must not fire the close events a second time.
  desktop_.reset();
  EXPECT_EQ(closes, 2) << "each form's close event runs once";
}

TEST_F(DesktopTest, TheModelsClipboardIsTheSystemClipboard) {
  Open();
  Clipboard()->SetAsText("代號\t營收\r\n600000\t1,234");
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("代號\t營收\r\n600000\t1,234"));
  QApplication::clipboard()->setText("from elsewhere");
  EXPECT_EQ(Clipboard()->AsText(), "from elsewhere");
}

TEST_F(DesktopTest, HoldsTheMainProgramsLockWhileTheWindowExists) {
  auto lockedElsewhere = [this] {
    // Opens the lock file through a separate descriptor. Flock locks belong to the open file
    // description, so a lock held by the desktop in this same process still makes this
    // non-blocking attempt fail.
    int fd = ::open((win_ / "Kestrin.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
  };
  EXPECT_FALSE(lockedElsewhere());
  Open();
  EXPECT_TRUE(desktop_->Window().Lock().Held());
  EXPECT_TRUE(lockedElsewhere());
  // Resetting the desktop releases the lock.
  desktop_.reset();
  EXPECT_FALSE(lockedElsewhere());
}

TEST_F(DesktopTest, AMissingModuleIsReportedAndTheOthersWork) {
  // A program folder like ours without FundView.so.
  std::string folder = PackageFolder();
  std::filesystem::path partial = root_ / "bin";
  std::filesystem::create_directories(partial);
  // Symlinks every file of the real program folder except FundView.so, so the only difference is
  // the missing module.
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename() != "FundView.so")
      std::filesystem::create_symlink(e.path(), partial / e.path().filename());
  SetPackageFolder(partial.string() + "/");
  Open();
  desktop_->Window().LoadModules({"CorpView", "FundView", "QuoteView"});
  // The real folder is restored before any assertion can abort the test. The warning was already
  // recorded during loading.
  SetPackageFolder(folder);
  ASSERT_EQ(desktop_->Window().Warnings().size(), 1u);
  EXPECT_NE(desktop_->Window().Warnings()[0].find("FundView"), std::string::npos);
  EXPECT_EQ(desktop_->Window().Tabs()->count(), 2);
  EXPECT_NE(Find(Page("QuoteView"), "ToolBar1"), nullptr);
  // The first module that loaded stays the current tab despite the failure in between.
  EXPECT_EQ(desktop_->Window().Tabs()->currentIndex(), 0);
}

// The program: kestrin --script FILE --screenshot PNG.
TEST_F(DesktopTest, TheProgramRunsAScriptSavesTheWindowAndExitsWithTheScriptsVerdict) {
  const char* bin = std::getenv("KESTRIN_BIN");
  // KESTRIN_BIN, when set, names the folder of the program; otherwise the program is taken from
  // the package folder.
  std::string program = bin ? std::string(bin) + "/kestrin" : PackageFolder() + "kestrin";
  auto run = [&](const std::string& script, const std::string& png, std::string& output) {
    std::filesystem::path file = root_ / "run.kscript";
    WriteText(file, script);
    // The test program's platform: offscreen, with a screen the window fits.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Every path is single-quoted for the shell, and stderr is discarded, so output holds only the
    // program's stdout.
    std::string cmd = "QT_QPA_PLATFORM='" + std::string(platform ? platform : "offscreen") + "' '" +
                      program + "' --script '" + file.string() + "' --screenshot '" + png +
                      "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    output.clear();
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    int status = ::pclose(p);
    // Returns the program's exit code, or -1 when it did not exit normally, for example when
    // killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string output;
  std::string png = Shot("program.png");
  EXPECT_EQ(run("load QuoteView\nprint menu ToolBar2\n", png, output), 0) << output;
  EXPECT_NE(output.find("[行情]"), std::string::npos) << output;
  QImage image(QString::fromStdString(png));
  // The program saves the screenshot at the window's size of 1100 by 720.
  EXPECT_EQ(image.size(), QSize(1100, 720));
  EXPECT_GT(Colours(image), 10);
  // The settings section appears only once the module forms close, so its presence shows the
  // program closed the window on leaving.
  EXPECT_NE(ReadText(win_ / "MKCFG.INI").find("[EMKCFG]"), std::string::npos)
      << "closed on leaving";

  // A script line that fails makes the program print "error: " and exit with status 1.
  EXPECT_EQ(run("load QuoteView\nclick NoSuchButton\n", Shot("failed.png"), output), 1);
  EXPECT_NE(output.find("error: "), std::string::npos) << output;
}

}  // namespace
}  // namespace kestrin::qt::testing
