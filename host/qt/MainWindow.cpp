// The main window.
#include "host/qt/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>

#include "framework/StatusLine.h"
#include "host/Language.h"
#include "host/qt/Help.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Renderer.h"
#include "host/qt/Shortcuts.h"
#include "host/qt/StartPage.h"
#include "platform/SysUtils.h"

namespace kestrin::qt {

MainWindow::MainWindow(ModuleHost& modules, bool scriptMode)
    : modules_(modules),
      scriptMode_(scriptMode),
      lock_(std::make_unique<HostLock>(GetWindowsDirectory())),
      tabs_(new QTabWidget(this)),
      timer_(new QTimer(this)),
      status_(new QLabel(this)) {
  setWindowTitle("Kestrin");
  setObjectName("Kestrin");
  resize(1100, 720);
  FitToScreen();
  tabs_->setObjectName("ModuleTabs");
  tabs_->setDocumentMode(true);
  setCentralWidget(tabs_);
  statusBar()->setSizeGripEnabled(true);
  status_->setObjectName("StatusLine");
  status_->setTextFormat(Qt::PlainText);
  // One row whatever the width: a narrow window leaves out fields (FitStatus).
  status_->setWordWrap(false);
  status_->setMinimumWidth(1);
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addPermanentWidget(status_, 1);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { UpdateStatus(); });
  BuildMenus();
  if (!lock_->Held()) Warn(lock_->Error());

  // The host's own form holds the scroll boxes; it counts as shown.
  hostForm_ = new TForm(Application());
  hostForm_->Name = "KestrinMain";
  hostForm_->Caption = "Kestrin";
  Renderer::Instance()->ExcludeForm(hostForm_);
  hostForm_->Visible = true;

  modules_.MakeScrollBox = [this](const std::string& module) { return MakeScrollBox(module); };
  modules_.OnToggle = [this](ModuleHost::Module& m) { Toggle(m); };

  // Messages posted outside a user's action (and a termination request) are
  // seen within a moment.
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_->start(50);
  Renderer::Instance()->AfterUserAction = [this] {
    UpdateStatus();
    if (!scriptMode_ && Application()->Terminated())
      QTimer::singleShot(0, this, [this] { close(); });
  };
}

MainWindow::~MainWindow() {
  if (Renderer* r = Renderer::Instance()) r->AfterUserAction = nullptr;
  modules_.MakeScrollBox = nullptr;
  modules_.OnToggle = nullptr;
  for (auto& [name, m] : modules_.Modules())
    if (m.Box && Renderer::Instance()) Renderer::Instance()->RemoveRoot(m.Box);
}

TScrollBox* MainWindow::MakeScrollBox(const std::string& module) {
  auto* box = new TScrollBox(hostForm_);
  box->Name = "Box" + module;
  box->SetParent(hostForm_);

  Page& page = pages_[module];
  page.Widget = new QWidget;
  page.Widget->setObjectName(Q("Page" + module));
  auto* v = new QVBoxLayout(page.Widget);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  page.Bars = new QWidget;
  page.Bars->setObjectName(Q("Bars" + module));
  auto* bars = new QHBoxLayout(page.Bars);
  bars->setContentsMargins(0, 0, 0, 0);
  bars->setSpacing(4);
  page.Caption = new QWidget;
  auto* caption = new QVBoxLayout(page.Caption);
  caption->setContentsMargins(0, 0, 0, 0);
  v->addWidget(page.Bars);
  v->addWidget(page.Caption);
  // Both pages of the view area keep its size, so the content panel
  // follows the window while the start page is shown.
  page.Area = new QStackedWidget(page.Widget);
  static_cast<QStackedLayout*>(page.Area->layout())->setStackingMode(QStackedLayout::StackAll);
  page.View = Renderer::Instance()->AddRoot(box, page.Area, {true, true});
  page.Area->addWidget(page.View);
  v->addWidget(page.Area, 1);
  tabs_->addTab(page.Widget, Q(module));
  tabs_->setCurrentWidget(page.Widget);
  return box;
}

void MainWindow::AttachLoadedModules() {
  for (auto& [name, m] : modules_.Modules()) {
    auto pit = pages_.find(name);
    if (pit == pages_.end() || pit->second.Attached || !m.Form) continue;
    Page& page = pit->second;
    page.Attached = true;
    auto* bars = static_cast<QHBoxLayout*>(page.Bars->layout());
    // The fixed menus' bar keeps its width; the group buttons' bar gives way
    // first, offering what does not fit behind its » button.
    auto* view = dynamic_cast<const TModuleFormView*>(m.Form);
    const TModuleFormControls controls = view ? view->Controls() : TModuleFormControls{};
    for (TControl* bar : {controls.MenuBar, controls.GroupBar})
      if (bar) {
        QWidget* w = Renderer::Instance()->AddRoot(bar, page.Bars, {false, false, true});
        w->setSizePolicy(bar == controls.MenuBar ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                         QSizePolicy::Fixed);
        bars->addWidget(w);
      }
    bars->addStretch(1);
    if (controls.CaptionPanel)
      page.Caption->layout()->addWidget(
          Renderer::Instance()->AddRoot(controls.CaptionPanel, page.Caption, {true, false}));
    tabs_->setTabText(tabs_->indexOf(page.Widget), TabText(name));
    // The start page takes the view area until the first query.
    page.Start = new StartPage(m.Form, page.Area);
    page.Area->addWidget(page.Start);
    page.Area->setCurrentWidget(page.Start);
  }
  UpdateStatus();
}

void MainWindow::BuildMenus() {
  // The module commands' keys, for the tab on screen.
  for (const MenuShortcut& s : MenuShortcuts()) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1("Key") + s.Name);
    a->setShortcut(s.Key);
    a->setShortcutContext(Qt::WindowShortcut);
    const TFormCommand command = s.Command;
    connect(a, &QAction::triggered, this, [this, command] { RunShortcut(command); });
    addAction(a);
  }
  help_ = menuBar()->addMenu(QString());
  help_->setObjectName("HelpMenu");
  guide_ = help_->addAction(QString());
  guide_->setObjectName("HelpGuide");
  guide_->setShortcut(QKeySequence(Qt::Key_F1));
  connect(guide_, &QAction::triggered, this, [this] { ShowGuide(this); });
  about_ = help_->addAction(QString());
  about_->setObjectName("HelpAbout");
  connect(about_, &QAction::triggered, this, [this] { ShowAbout(this); });
  help_->addSeparator();
  // Each language is named in its own words, so it is found whichever one
  // the window speaks.
  language_ = help_->addMenu(QString());
  language_->setObjectName("HelpLanguage");
  auto* group = new QActionGroup(language_);
  chinese_ = language_->addAction(QString::fromUtf8("中文"));
  chinese_->setObjectName("LanguageChinese");
  english_ = language_->addAction(QString::fromUtf8("English"));
  english_->setObjectName("LanguageEnglish");
  for (QAction* a : {chinese_, english_}) {
    a->setCheckable(true);
    a->setActionGroup(group);
  }
  connect(chinese_, &QAction::triggered, this, [this] { ChooseLanguage(true); });
  connect(english_, &QAction::triggered, this, [this] { ChooseLanguage(false); });
  Retranslate();
}

void MainWindow::Retranslate() {
  help_->setTitle(HostText("說明(&H)", "&Help"));
  guide_->setText(HostText("使用說明", "User guide"));
  about_->setText(HostText("關於 Kestrin", "About Kestrin"));
  language_->setTitle(HostText("語言", "Language"));
  const bool chosenChinese = ChosenLanguage() == "C";
  chinese_->setChecked(chosenChinese);
  english_->setChecked(!chosenChinese);
  for (const auto& [name, page] : pages_)
    if (int i = tabs_->indexOf(page.Widget); i >= 0) tabs_->setTabText(i, TabText(name));
}

QString MainWindow::TabText(const std::string& module) const {
  auto it = modules_.Modules().find(module);
  const TCustomForm* form = it == modules_.Modules().end() ? nullptr : it->second.Form;
  // The module title is Chinese only; an English tab names the module in English.
  return form ? Q(ModuleTitle(*form)) : Q(module);
}

bool MainWindow::ChooseLanguage(bool chinese) {
  if ((ChosenLanguage() == "C") == chinese) return true;
  if (Application()->WorkRunning()) {
    Retranslate();
    return false;
  }
  std::string error;
  if (!KeepLanguage(chinese ? "C" : "E", error)) {
    QMessageBox::warning(
        this, HostText("語言", "Language"),
        HostText("無法保存語言設定: ", "The language cannot be kept: ") + Q(error));
    Retranslate();
    return false;
  }
  ReloadModules();
  return true;
}

void MainWindow::ReloadModules() {
  std::vector<std::string> names;
  for (const auto& [name, m] : modules_.Modules())
    if (m.State == ModuleHost::TState::Loaded) names.push_back(name);
  // In the order they were opened: the order of the tabs.
  std::sort(names.begin(), names.end(), [this](const std::string& a, const std::string& b) {
    return tabs_->indexOf(PageOf(a)) < tabs_->indexOf(PageOf(b));
  });
  std::string shown;
  for (const auto& [name, page] : pages_)
    if (page.Widget == tabs_->currentWidget()) shown = name;
  CloseModules();
  for (auto& [name, page] : pages_) {
    if (int i = tabs_->indexOf(page.Widget); i >= 0) tabs_->removeTab(i);
    page.Widget->hide();
    page.Widget->deleteLater();
  }
  pages_.clear();
  std::vector<TScrollBox*> boxes;
  for (const auto& [name, m] : modules_.Modules())
    if (m.Box) boxes.push_back(m.Box);
  modules_.UnloadAll();
  for (TScrollBox* box : boxes) delete box;
  modulesClosed_ = false;
  SetWindowLanguage(ChosenLanguage() == "C");
  LoadModules(names);
  // The tab that was on screen stays on screen.
  ShowModule(shown);
  Retranslate();
  UpdateStatus();
}

TCustomForm* MainWindow::CurrentForm() const {
  for (const auto& [name, page] : pages_) {
    if (page.Widget != tabs_->currentWidget()) continue;
    auto it = modules_.Modules().find(name);
    return it == modules_.Modules().end() ? nullptr : it->second.Form;
  }
  return nullptr;
}

StartPage* MainWindow::StartPageOf(const std::string& module) const {
  auto it = pages_.find(module);
  return it == pages_.end() ? nullptr : it->second.Start;
}

void MainWindow::UpdateStatus() {
  for (auto& [name, page] : pages_) {
    if (!page.Start) continue;
    if (page.Start->QueryStarted()) {
      page.Area->setCurrentWidget(page.View);
      page.Area->removeWidget(page.Start);
      page.Start->deleteLater();
      page.Start = nullptr;
    } else {
      page.Start->Refresh();
    }
  }
  TCustomForm* form = CurrentForm();
  // The window speaks the language of the module on screen.
  if (form && SetWindowLanguage(FormLanguage(*form) == "C")) Retranslate();
  statusFields_.clear();
  statusLine_.clear();
  if (form) {
    const TStatusLine line = StatusLineOf(*form, FormLanguage(*form));
    for (const std::string& f : line.Fields) statusFields_.push_back(Q(f));
    statusLine_ = Q(line.Text());
  }
  FitStatus();
}

void MainWindow::FitStatus() {
  // The fields that give way first on a narrow window: the selection's
  // maximum, minimum and average, then its sum and count, then the page.
  static const char* const kGiveWay[][2] = {{"最大 ", "Max "},     {"最小 ", "Min "},
                                            {"平均 ", "Average "}, {"加總 ", "Sum "},
                                            {"計數 ", "Count "},   {"頁 ", "Page "}};
  std::vector<QString> shown = statusFields_;
  const QFontMetrics fm = status_->fontMetrics();
  const QString gap = "    ";
  auto join = [&gap](const std::vector<QString>& fields) {
    QString t;
    for (const QString& f : fields) t += (t.isEmpty() ? "" : gap) + f;
    return t;
  };
  const int room = status_->contentsRect().width();
  for (const auto& field : kGiveWay) {
    if (room <= 0 || fm.horizontalAdvance(join(shown)) <= room) break;
    std::erase_if(shown, [&field](const QString& f) {
      return f.startsWith(QString::fromUtf8(field[0])) || f.startsWith(QString::fromUtf8(field[1]));
    });
  }
  QString text = join(shown);
  if (room > 0 && fm.horizontalAdvance(text) > room)
    text = fm.elidedText(text, Qt::ElideMiddle, room);
  status_->setText(text);
  status_->setToolTip(text == statusLine_ ? QString() : statusLine_);
}

void MainWindow::FitToScreen() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // The frame the window system adds lies outside the window's own size.
  const QMargins frame = isVisible() ? QMargins(frameGeometry().left() - geometry().left(),
                                                frameGeometry().top() - geometry().top(),
                                                frameGeometry().right() - geometry().right(),
                                                frameGeometry().bottom() - geometry().bottom())
                                     : QMargins(0, 0, 0, 0);
  const QSize most(room.width() - (frame.right() - frame.left()),
                   room.height() - (frame.bottom() - frame.top()));
  const QSize size = this->size().boundedTo(most).expandedTo(minimumSizeHint().boundedTo(most));
  if (size != this->size()) resize(size);
  QRect outer = frameGeometry();
  if (!room.contains(outer)) {
    outer.moveLeft(std::clamp(outer.left(), room.left(),
                              std::max(room.left(), room.right() - outer.width() + 1)));
    outer.moveTop(std::clamp(outer.top(), room.top(),
                             std::max(room.top(), room.bottom() - outer.height() + 1)));
    move(outer.topLeft());
  }
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!placed_) {
    placed_ = true;
    FitToScreen();
  }
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  FitStatus();
}

bool MainWindow::RunShortcut(TFormCommand command) {
  // While long work runs only Esc and the Cancel button answer: a command
  // started now would run inside the work, on the table it is reading.
  if (Application()->WorkRunning()) return false;
  TCustomForm* form = CurrentForm();
  auto* view = dynamic_cast<const TModuleFormView*>(form);
  TMenuItem* item = view ? view->CommandItem(command) : nullptr;
  // As in the menu: a hidden or disabled item (or one under such a parent) does nothing.
  for (TMenuItem* up = item; up; up = up->Parent())
    if (!up->Visible || !up->Enabled) return false;
  if (!item) return false;
  Renderer::Instance()->UserAction([item] { item->Click(); });
  return true;
}

void MainWindow::LoadModules(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Why it failed stays in the module's record (Modules()).
    if (!modules_.Load(name)) Warn(name + " could not be loaded; the other modules work on");
  }
  AttachLoadedModules();
  if (!tabs_->count())
    Warn("no module could be loaded");
  else
    tabs_->setCurrentIndex(0);
}

void MainWindow::Warn(const std::string& text) {
  warnings_.push_back(text);
  std::cerr << "kestrin: " << text << '\n';
  statusBar()->showMessage(Q(text));
}

QWidget* MainWindow::PageOf(const std::string& module) const {
  auto it = pages_.find(module);
  return it == pages_.end() ? nullptr : it->second.Widget;
}

void MainWindow::ShowModule(const std::string& module) {
  if (QWidget* page = PageOf(module)) tabs_->setCurrentWidget(page);
}

bool MainWindow::FullView(const std::string& module) const {
  auto it = modules_.Modules().find(module);
  return it != modules_.Modules().end() && it->second.FullView;
}

void MainWindow::Toggle(ModuleHost::Module& m) {
  auto it = pages_.find(m.Name);
  if (it == pages_.end()) return;
  bool full = m.FullView;
  it->second.Bars->setVisible(!full);
  tabs_->tabBar()->setVisible(!full);
  statusBar()->setVisible(!full);
  if (full) tabs_->setCurrentWidget(it->second.Widget);
}

void MainWindow::Tick() {
  // Not while a long step shows the hourglass: it lets messages through itself.
  if (Application()->PendingMessages() && Screen()->Cursor() != crHourGlass)
    Renderer::Instance()->UserAction([] {});
  if (!scriptMode_ && Application()->Terminated()) close();
  if (closeAfterWork_ && !Application()->WorkRunning()) close();
}

void MainWindow::CloseModules() {
  if (modulesClosed_) return;
  modulesClosed_ = true;
  modules_.CloseAll();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // The module forms cannot go while their work runs (it is on the stack
  // below this event): the work is stopped, and the window closes after it.
  if (Application()->WorkRunning()) {
    Application()->RequestCancel();
    closeAfterWork_ = true;
    e->ignore();
    return;
  }
  closeAfterWork_ = false;
  CloseModules();
  timer_->stop();
  e->accept();
}

}  // namespace kestrin::qt
