// The desktop read back as a user sees it, in both languages and at 640, 800
// and 1100 pixels wide (run once more at 150 % as qt_read_back_scaled):
// every text of the main window, of the dialogs a query meets and of the
// chart is taken from the widgets and checked for its language (no Chinese
// in the English mode but the Chinese-only texts the modules fix, no English
// words in the Chinese mode but names and codes), for being cut (its widget
// is narrower than the text) and for lying outside its window. With
// KESTRIN_SHOT_DIR set, each scene is saved there as a picture.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <set>

#include "SampleDesktop.h"
#include "host/Language.h"
#include "host/qt/ChartWindow.h"
#include "host/qt/GridView.h"
#include "host/qt/Help.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Renderer.h"
#include "host/qt/Widgets.h"
#include "platform/IniFile.h"

namespace kestrin::qt::testing {
namespace {

// A text as the user sees it, with the widget that shows it.
struct Shown {
  QWidget* Widget;
  QString Text;
};

bool IsCjk(QChar ch) {
  const ushort u = ch.unicode();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x3000 && u <= 0x303F);
}

bool HasCjk(const QString& s) {
  return std::any_of(s.begin(), s.end(), IsCjk);
}

// The English words of a text that are no names or codes: words of two or
// more letters, not all capitals (codes and names such as PDF, CUPS, SGPA),
// and not among the names the product shows in both languages.
QStringList EnglishWords(const QString& s) {
  static const std::set<QString> kNames = {
      "Go",  "Code",    "Item",   "Excel",         "Kestrin", "English",    "Ctrl",      "Shift",
      "Qt",  "SQLite",  "cairo",  "libxlsxwriter", "libpq",   "PostgreSQL", "WenQuanYi", "Zen",
      "Hei", "Mozilla", "Apache", "Tab",           "Enter",   "Esc"};
  QStringList words;
  static const QRegularExpression word("[A-Za-z]{2,}");
  for (auto it = word.globalMatch(s); it.hasNext();) {
    const QString w = it.next().captured();
    if (w == w.toUpper() || kNames.count(w)) continue;
    words << w;
  }
  return words;
}

QString Plain(QString s) {
  return s.remove('&');
}

// Every text a window shows: labels, buttons, group titles, tabs, edits,
// combo boxes and lists (every line), text areas, the menu bar and its menus,
// the titles of the grids, tooltips and the window's title.
std::vector<Shown> ShownTexts(QWidget* window) {
  std::vector<Shown> out;
  auto add = [&out](QWidget* w, const QString& t) {
    if (!t.trimmed().isEmpty()) out.push_back({w, t});
  };
  auto menu = [&add](QWidget* owner, QMenu* m, auto& self) -> void {
    add(owner, Plain(m->title()));
    for (QAction* a : m->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      add(owner, Plain(a->text()));
      if (a->menu()) self(owner, a->menu(), self);
    }
  };
  add(window, window->windowTitle());
  QList<QWidget*> all = window->findChildren<QWidget*>();
  all.prepend(window);
  for (QWidget* w : all) {
    if (!w->isVisible()) continue;
    add(w, w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(w, l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, Plain(b->text()));
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, g->title());
    if (auto* t = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < t->count(); ++i) add(w, t->tabText(i));
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(w, e->text());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(w, c->itemText(i));
    if (auto* l = qobject_cast<QListWidget*>(w))
      for (int i = 0; i < l->count(); ++i) add(w, l->item(i)->text());
    if (auto* t = qobject_cast<QTextBrowser*>(w)) add(w, t->toPlainText());
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) add(w, t->toPlainText());
    if (auto* mb = qobject_cast<QMenuBar*>(w))
      for (QAction* a : mb->actions())
        if (a->menu()) menu(w, a->menu(), menu);
    if (auto* tb = qobject_cast<QToolButton*>(w); tb && tb->menu()) {
      // A drop-down button's menu as it opens.
      emit tb->menu()->aboutToShow();
      menu(w, tb->menu(), menu);
    }
    // The rows a list or tree shows (a file dialog's: the names of files
    // and folders aside).
    if (auto* v = qobject_cast<QAbstractItemView*>(w);
        v && v->model() && !qobject_cast<QListWidget*>(w) && !dynamic_cast<KGridView*>(w)) {
      QAbstractItemModel* m = v->model();
      const bool files = qobject_cast<QFileSystemModel*>(m) != nullptr;
      const QModelIndex root = v->rootIndex();
      auto* list = qobject_cast<QListView*>(w);
      auto* tree = qobject_cast<QTreeView*>(w);
      for (int r = 0; r < std::min(m->rowCount(root), 20); ++r)
        for (int c = files ? 1 : 0; c < m->columnCount(root); ++c)
          if ((list && c == list->modelColumn()) || (tree && !tree->isColumnHidden(c)) ||
              (!list && !tree))
            add(w, m->data(m->index(r, c, root)).toString());
    }
    if (auto* g = dynamic_cast<KGridView*>(w); g && g->Grid()) {
      TStringGrid& grid = *g->Grid();
      for (int c = 0; c < grid.ColCount(); ++c) add(w, Q(grid.Cell(c, 0)));
      for (int r = 1; r < grid.RowCount(); ++r) add(w, Q(grid.Cell(0, r)));
    }
  }
  return out;
}

// Whether a widget lies in a part that scrolls (a scroll area's content, the
// query panel's strip), where reaching past the window is how it scrolls.
bool InScrollingPart(QWidget* w, QWidget* window) {
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    if (qobject_cast<QAbstractScrollArea*>(p)) return true;
    if (dynamic_cast<KPageScroller*>(p)) return true;
  }
  return false;
}

class ReadBackTest : public SampleDesktopTest {
 protected:
  // Starts the desktop with the three modules in a language.
  void Start(bool chinese) {
    desktop_.reset();
    Application()->DestroyComponents();
    std::string error;
    ASSERT_TRUE(KeepLanguage(chinese ? "C" : "E", error)) << error;
    SetWindowLanguage(chinese);
    desktop_ = std::make_unique<Desktop>(out_, true);
    desktop_->Window().show();
    chinese_ = chinese;
    ASSERT_TRUE(Run("load CorpView\nload FundView\nload QuoteView\n")) << out_.str();
    // The screenshot command of a script reads back the window it would take.
    desktop_->Runner().Screenshot = [this](const std::string& scene) {
      Check(desktop_->ActiveWindow(), scene);
      return true;
    };
  }

  // The texts the modules fix in Chinese whatever the language: the module
  // titles, the fixed menus' items, the date button and the fund financial
  // view's item button.
  std::set<QString> ChineseOnly() const {
    std::set<QString> fixed = {"日期", "選項", "中文"};
    for (const auto& [name, m] : desktop_->Modules().Modules()) {
      if (!m.Form) continue;
      fixed.insert(Q(m.Form->Caption()));
      for (const char* menu : {"PopFile", "PopEdit", "PopOption", "PopGrids", "PopTools"})
        if (auto* pm = dynamic_cast<TPopupMenu*>(m.Form->FindComponent(menu)))
          Collect(pm->Items(), fixed);
    }
    return fixed;
  }
  static void Collect(TMenuItem* item, std::set<QString>& into) {
    for (int i = 0; i < item->Count(); ++i) {
      TMenuItem* m = item->Items(i);
      // The chart entries are no designed items: they speak the language.
      if (m->Name() == "M_Chart" || m->Name() == "M_ChartPop") continue;
      into.insert(Q(m->Caption()));
      Collect(m, into);
    }
  }

  // Reads a window back: the language of every text, texts cut by their
  // widget, widgets outside the window; then saves its picture.
  void Check(QWidget* window, const std::string& scene) {
    ASSERT_NE(window, nullptr) << scene;
    QCoreApplication::processEvents();
    const std::string where = (chinese_ ? "Chinese, " : "English, ") + scene;
    const std::set<QString> fixed = ChineseOnly();
    std::set<QString> reported;
    static const QRegularExpression filter("\\(\\*?\\.[A-Za-z*]+\\)");
    for (const Shown& s : ShownTexts(window)) {
      const QString what = s.Widget->objectName() + ": " + s.Text;
      if (reported.count(what)) continue;
      reported.insert(what);
      // What the user typed and the names of files and folders are no texts
      // of the window's.
      if (qobject_cast<QLineEdit*>(s.Widget) || s.Text.startsWith('/') ||
          s.Widget->objectName() == "sidebar")
        continue;
      // The date-list editor is opened in Chinese by the modules whatever the language.
      if (!chinese_ && scene == "date-list") continue;
      if (chinese_) {
        // The save dialog's filters are the module's own texts (kept as designed).
        const QStringList words = EnglishWords(s.Text);
        EXPECT_TRUE(s.Text.contains(filter) || words.isEmpty())
            << where << ": English words " << S(words.join(" ")) << " in " << S(what);
      } else {
        QString rest = s.Text;
        for (const QString& f : fixed)
          if (!f.isEmpty() && (rest == f || rest.startsWith(f + "-"))) rest = rest.mid(f.size());
        EXPECT_FALSE(HasCjk(rest)) << where << ": Chinese in " << S(what);
      }
    }
    CheckFits(window, where);
    if (scene == "date-list") CheckDateList(window, where);
    if (scene.rfind("code-groups", 0) == 0) CheckCodeGroups(window, where, scene == "code-groups");
    if (const char* dir = std::getenv("KESTRIN_SHOT_DIR"))
      window->grab().save(QString::fromUtf8(dir) + "/" + (chinese_ ? "zh-" : "en-") + Q(scene) +
                          ".png");
  }

  // The date-list editor opens its table's dates at the first date chosen
  // (the query's dates are the latest), not at the oldest.
  static void CheckDateList(QWidget* window, const std::string& where) {
    auto* all = window->findChild<QListWidget*>("lstAll");
    auto* chosen = window->findChild<QListWidget*>("lstDates");
    ASSERT_TRUE(all && chosen && chosen->count() > 0) << where;
    EXPECT_GT(all->count(), 10 * chosen->count()) << where << ": a long list to open in";
    const QList<QListWidgetItem*> first = all->findItems(chosen->item(0)->text(), Qt::MatchExactly);
    ASSERT_EQ(first.size(), 1) << where;
    EXPECT_TRUE(all->viewport()->rect().contains(all->visualItemRect(first.front())))
        << where << ": " << S(chosen->item(0)->text()) << " is in view";
    EXPECT_GT(all->indexAt(QPoint(2, 2)).row(), 0) << where << ": not at the oldest date";
  }

  // The code-group editor opens on the key of the entry on show (the index
  // quotes' CG000022), labels its lists and search box, and lines the members'
  // names up after their codes.
  static void CheckCodeGroups(QWidget* window, const std::string& where, bool opening) {
    auto* key = window->findChild<QComboBox*>("cmbKey");
    ASSERT_NE(key, nullptr) << where;
    if (opening) {
      EXPECT_TRUE(key->currentText().startsWith("CG000022"))
          << where << ": " << S(key->currentText());
    }
    for (const char* label : {"labGroups", "labSearch", "labMembers", "labName"}) {
      auto* l = window->findChild<QLabel*>(label);
      EXPECT_TRUE(l && l->isVisible() && !l->text().isEmpty()) << where << ": " << label;
    }
    auto* members = window->findChild<QListWidget*>("lstMembers");
    ASSERT_TRUE(members && members->count() > 1) << where;
    int column = -1;
    for (int i = 0; i < members->count(); ++i) {
      const QString line = members->item(i)->text();
      const int name = static_cast<int>(line.indexOf(QRegularExpression("\\s\\S")) + 1);
      if (column < 0) column = name;
      EXPECT_EQ(name, column) << where << ": " << S(line);
    }
  }

  // Every label, button, group and tab is as large as its text; every widget
  // outside the scrolling parts lies inside the window.
  static void CheckFits(QWidget* window, const std::string& where) {
    QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
      if (!w->isVisible() || w->width() <= 0) continue;
      const std::string name = S(w->objectName()) + " (" + w->metaObject()->className() + ")";
      const QFontMetrics fm = w->fontMetrics();
      // A push button needs its text, its picture and its bevel (its size hint
      // asks for more, a width of 80 at the least); other buttons their size hint.
      if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
        const int need = qobject_cast<QPushButton*>(w)
                             ? fm.horizontalAdvance(Plain(b->text())) +
                                   (b->icon().isNull() ? 0 : b->iconSize().width() + 4) + 8
                             : b->sizeHint().width();
        EXPECT_GE(b->width() + 1, need)
            << where << ": " << name << " cuts \"" << S(b->text()) << "\"";
      }
      if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull()) {
        if (l->wordWrap()) {
          EXPECT_GE(l->height() + 1, l->heightForWidth(l->width()))
              << where << ": " << name << " cuts \"" << S(l->text()) << "\"";
        } else if (!l->text().contains('\n')) {
          const QString shown = l->buddy() ? Plain(l->text()) : l->text();
          EXPECT_GE(l->contentsRect().width() + 1, fm.horizontalAdvance(shown))
              << where << ": " << name << " cuts \"" << S(l->text()) << "\"";
        }
      }
      if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
        EXPECT_GE(g->width(), fm.horizontalAdvance(g->title()))
            << where << ": " << name << " cuts \"" << S(g->title()) << "\"";
      }
      if (auto* t = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < t->count(); ++i) {
          EXPECT_GE(t->tabRect(i).width(), fm.horizontalAdvance(t->tabText(i)))
              << where << ": tab " << S(t->tabText(i)) << " is cut";
        }
      }
      if (!InScrollingPart(w, window)) {
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(r))
            << where << ": " << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
            << r.height() << " leaves the window " << window->width() << "x" << window->height();
      }
    }
  }

  // The main window at each width, the module on show given.
  void CheckWidths(const std::string& module, const std::string& scene) {
    desktop_->Window().ShowModule(module);
    for (int width : {1100, 800, 640}) {
      desktop_->Window().resize(width, 720);
      QCoreApplication::processEvents();
      Check(&desktop_->Window(), scene + "-" + std::to_string(width));
    }
    desktop_->Window().resize(1100, 720);
  }

  bool chinese_ = true;
};

// The window as it opens, each module's start page, a fetched table, and the
// dialogs and chart a query meets, in each language.
TEST_F(ReadBackTest, EveryTextSpeaksTheLanguageFitsAndStaysInTheWindow) {
  for (bool chinese : {true, false}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    Start(chinese);
    // The window opens inside the screen's available area.
    QScreen* screen = desktop_->Window().screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->availableGeometry().contains(desktop_->Window().frameGeometry()))
        << "window " << desktop_->Window().width() << "x" << desktop_->Window().height();
    for (const char* module : {"CorpView", "FundView", "QuoteView"})
      CheckWidths(module, std::string("start-") + module);
    // A query of index quotes: the table, then the dialogs of its commands.
    ASSERT_TRUE(
        Run("use QuoteView\nanswer picker *3 *2\nentry CE21\ntext Edit1 20261101\n"
            "click BitGo\nselect 1 1 2 8\n"))
        << out_.str();
    CheckWidths("QuoteView", "table");
    // However narrow, the status line keeps to one row and keeps the fetch time.
    for (int width : {1100, 800, 640}) {
      desktop_->Window().resize(width, 720);
      QCoreApplication::processEvents();
      QLabel* status = desktop_->Window().StatusLabel();
      EXPECT_LE(status->height(), 2 * status->fontMetrics().height()) << width;
      EXPECT_TRUE(status->text().contains(QString::fromUtf8(chinese ? "擷取 " : "Fetched in ")))
          << width << ": " << S(status->text());
      EXPECT_FALSE(status->text().contains(QChar(0x2026))) << width << ": " << S(status->text());
    }
    desktop_->Window().resize(1100, 720);
    const std::string shots = root_.string();
    ASSERT_TRUE(
        Run("answer modal\n  screenshot layout\n  click BitCancel\nend\nclick BitChange\n"
            "answer modal\n  screenshot calendar\n  click BitCancel\nend\nclick BitSt\n"
            "answer modal\n  screenshot print\n  click BitCancel\nend\nclick M_Print\n"
            "answer modal\n  screenshot statistics\n  click BitBtn2\nend\nclick Mi_Sts\n"
            "answer save " +
            shots +
            "/out\nclick M_SaveTxt\nscreenshot save-dialog\n"
            "click M_Chart\nscreenshot chart\n"
            "answer modal\n  screenshot code-groups\n  choose cmbKey 1\n"
            "  screenshot code-groups-futures\n  click BitOK\nend\nclick M_DefCode\n"
            "text Edit1 2026\nclick BitGo\nscreenshot date-error\n"))
        << out_.str();
    ASSERT_TRUE(
        Run("use CorpView\nentry SGPA\n"
            "answer modal\n  screenshot date-list\n  click BitCancel\nend\nclick BitDate\n"))
        << out_.str();
    // Nothing picked: the box says what to pick.
    ASSERT_TRUE(
        Run("use CorpView\nentry SGPA\nchoose rdoQryWay 1\nclick BitGo\n"
            "screenshot nothing-picked\n"))
        << out_.str();
    ASSERT_FALSE(Application()->Scripted()->Messages().empty());
    const std::string said = Application()->Scripted()->Messages().back().Text;
    EXPECT_EQ(said.rfind(chinese ? "尚無資料!\n尚未選擇" : "Data Empty!\nNo ", 0), 0u) << said;
    std::unique_ptr<QMessageBox> about(MakeAboutBox(&desktop_->Window()));
    about->show();
    Check(about.get(), "about");
  }
}

// The Help menu's language choice keeps the choice in the program's settings
// and loads the modules again in it: tabs, tool bars, group buttons, the
// status line and the menu itself change language; and back.
TEST_F(ReadBackTest, HelpMenuSwitchesTheLanguageAndReloadsTheModules) {
  Start(true);
  MainWindow& window = desktop_->Window();
  auto tabs = [&window] {
    QStringList t;
    for (int i = 0; i < window.Tabs()->count(); ++i) t << window.Tabs()->tabText(i);
    return S(t.join("|"));
  };
  auto toolText = [this](const char* module, const char* button) {
    auto* b = Find<QToolButton>(desktop_->Window().PageOf(module), button);
    return b ? S(b->text()) : std::string("(none)");
  };
  EXPECT_EQ(tabs(), "上市企業資料庫(大陸)|基金資料庫(大陸)|價格行情(大陸)");
  EXPECT_EQ(toolText("QuoteView", "TBFile"), "檔案");
  auto* english = window.findChild<QAction*>("LanguageEnglish");
  auto* chinese = window.findChild<QAction*>("LanguageChinese");
  ASSERT_TRUE(english && chinese);
  EXPECT_TRUE(chinese->isChecked());
  const TCustomForm* before = Form("QuoteView");
  english->trigger();
  QCoreApplication::processEvents();
  const std::string mainIni = (root_ / "windows" / "KSTN.INI").string();
  EXPECT_EQ(TIniFile(mainIni).ReadString("Common", "Language", ""), "E");
  EXPECT_TRUE(english->isChecked());
  EXPECT_EQ(tabs(), "Listed Companies (China)|Funds (China)|Price Quotes (China)");
  for (const char* module : {"CorpView", "FundView", "QuoteView"}) {
    EXPECT_EQ(FormLanguage(*Form(module)), "E") << module;
    EXPECT_EQ(toolText(module, "TBFile"), "File") << module;
    EXPECT_EQ(toolText(module, "TBGrids"), "Table") << module;
    EXPECT_EQ(toolText(module, "TBCodeGroup"), "Crp.Code") << module;
  }
  EXPECT_NE(Form("QuoteView"), before) << "loaded anew";
  EXPECT_EQ(S(window.menuBar()->actions().front()->text()), "&Help");
  // A query in English speaks English in the status line.
  ASSERT_TRUE(Run("use QuoteView\nanswer picker *2 *2\nentry CE21\nclick BitGo\n")) << out_.str();
  EXPECT_TRUE(window.StatusLine().contains(" rows × ")) << S(window.StatusLine());
  chinese->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(TIniFile(mainIni).ReadString("Common", "Language", ""), "C");
  EXPECT_EQ(tabs(), "上市企業資料庫(大陸)|基金資料庫(大陸)|價格行情(大陸)");
  EXPECT_EQ(toolText("CorpView", "TBFile"), "檔案");
  EXPECT_EQ(S(window.menuBar()->actions().front()->text()), "說明(&H)");
}

// The company daily table's scroll bars read back: in a window too small for
// it both show, their thumbs start at the top and the left and follow the view
// as it scrolls, the last row can be scrolled into full view, and the host's
// own scroll box never scrolls the table away.
TEST_F(ReadBackTest, ScrollBarsStartTopLeftFollowTheViewAndShowWhenCellsAreHidden) {
  Start(true);
  ASSERT_TRUE(Run("use CorpView\nentry SGPA\nclick BitGo\n")) << out_.str();
  MainWindow& window = desktop_->Window();
  TNewGrid* grid = ViewGrid("CorpView");
  ASSERT_TRUE(grid && grid->Visible());
  // The table's view (a refresh replaces the grid; the old view goes later).
  KGridView* view = nullptr;
  for (auto* v : window.PageOf("CorpView")->findChildren<KGridView*>("FdGRID"))
    if (v->Grid() == grid) view = v;
  auto* box = Find<QAbstractScrollArea>(window.PageOf("CorpView"), "BoxCorpView");
  ASSERT_TRUE(view && box);
  QScrollBar* down = view->verticalScrollBar();
  QScrollBar* across = view->horizontalScrollBar();
  // Whether the last row (column) lies outside the view with the first ones on top (at left).
  auto rowsHidden = [&] {
    int used = 0;
    for (int r = 0; r < grid->RowCount(); ++r) used += grid->RowHeights(r) + 1;
    return used > view->viewport()->height();
  };
  auto colsHidden = [&] {
    int used = 0;
    for (int c = 0; c < grid->ColCount(); ++c) used += grid->ColWidths(c) + 1;
    return used > view->viewport()->width();
  };
  for (QSize size : {QSize(1100, 720), QSize(800, 560), QSize(640, 480)}) {
    const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height());
    window.resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(down->isVisible(), rowsHidden()) << where;
    EXPECT_EQ(across->isVisible(), colsHidden()) << where;
    EXPECT_EQ(down->value(), down->minimum()) << where << ": the thumb at the top";
    EXPECT_EQ(across->value(), across->minimum()) << where << ": the thumb at the left";
    EXPECT_FALSE(box->verticalScrollBar()->isVisible()) << where;
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible()) << where;
    const QRect shown(view->mapTo(&window, QPoint(0, 0)), view->size());
    EXPECT_LE(shown.bottom(), window.statusBar()->mapTo(&window, QPoint(0, 0)).y()) << where;
  }
  // Scrolling down and to the right: the thumbs follow the view.
  ASSERT_TRUE(down->isVisible() && across->isVisible());
  view->setFocus();
  grid->FocusCell(1, 1);
  const int top = down->sliderPosition();
  QTest::keyClick(view, Qt::Key_PageDown);
  EXPECT_GT(grid->TopRow(), 1);
  EXPECT_EQ(down->value(), grid->TopRow());
  EXPECT_GT(down->sliderPosition(), top) << "the thumb moves down with the rows";
  QTest::keyClick(view, Qt::Key_End);
  EXPECT_GT(grid->LeftCol(), 1);
  EXPECT_EQ(across->value(), grid->LeftCol());
  // At the end the last row and column are whole in view, the thumbs at their ends.
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(down->value(), down->maximum());
  EXPECT_EQ(across->value(), across->maximum());
  const TRect last = grid->CellRect(grid->ColCount() - 1, grid->RowCount() - 1);
  EXPECT_LE(last.Bottom, view->viewport()->height());
  EXPECT_LE(last.Right, view->viewport()->width());
  // Dragging the thumb back to the top shows the first rows again.
  down->setValue(down->minimum());
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->TopRow(), grid->FixedRows());
}

// On a real screen: the window opens inside the screen's available area,
// its status bar with it, whatever the scaling (run under Xvfb at 150 % as
// qt_window_on_screen_xvfb).
TEST_F(ReadBackTest, WindowOpensInsideTheScreen) {
  Start(true);
  MainWindow& window = desktop_->Window();
  QCoreApplication::processEvents();
  QScreen* screen = window.screen();
  ASSERT_NE(screen, nullptr);
  const QRect room = screen->availableGeometry();
  EXPECT_TRUE(room.contains(window.frameGeometry()))
      << "window " << window.frameGeometry().width() << "x" << window.frameGeometry().height()
      << " at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " on "
      << room.width() << "x" << room.height();
  QStatusBar* bar = window.statusBar();
  const QRect status(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  EXPECT_TRUE(room.contains(status)) << "the status bar is on the screen";
}

}  // namespace
}  // namespace kestrin::qt::testing
