// The main window.
#include "host/qt/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <iostream>

#include "framework/StatusLine.h"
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
  tabs_->setObjectName("ModuleTabs");
  tabs_->setDocumentMode(true);
  setCentralWidget(tabs_);
  statusBar()->setSizeGripEnabled(true);
  status_->setObjectName("StatusLine");
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);  // a narrow window shows the line on two rows, not cut off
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
    for (const char* bar : {"ToolBar1", "ToolBar2"})
      if (auto* c = dynamic_cast<TControl*>(m.Form->FindComponent(bar)))
        bars->addWidget(Renderer::Instance()->AddRoot(c, page.Bars, {false, false}));
    bars->addStretch(1);
    if (auto* c = dynamic_cast<TControl*>(m.Form->FindComponent("pnlCaption")))
      page.Caption->layout()->addWidget(
          Renderer::Instance()->AddRoot(c, page.Caption, {true, false}));
    tabs_->setTabText(tabs_->indexOf(page.Widget), Q(m.Form->Caption()));
    // The start page takes the view area until the first query.
    page.Start = new StartPage(m.Form, ChineseMode(), page.Area);
    page.Area->addWidget(page.Start);
    page.Area->setCurrentWidget(page.Start);
  }
  UpdateStatus();
}

void MainWindow::BuildMenus() {
  const bool chinese = ChineseMode();
  // The module commands' keys, for the tab on screen.
  for (const MenuShortcut& s : MenuShortcuts()) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1("Key") + s.Item);
    a->setShortcut(s.Key);
    a->setShortcutContext(Qt::WindowShortcut);
    const std::string item = s.Item;
    connect(a, &QAction::triggered, this, [this, item] { RunShortcut(item); });
    addAction(a);
  }
  QMenu* help = menuBar()->addMenu(chinese ? QString::fromUtf8("說明(&H)") : QString("&Help"));
  help->setObjectName("HelpMenu");
  QAction* guide = help->addAction(chinese ? QString::fromUtf8("使用說明") : QString("User guide"));
  guide->setObjectName("HelpGuide");
  guide->setShortcut(QKeySequence(Qt::Key_F1));
  connect(guide, &QAction::triggered, this, [this] { ShowGuide(this); });
  QAction* about =
      help->addAction(chinese ? QString::fromUtf8("關於 Kestrin") : QString("About Kestrin"));
  about->setObjectName("HelpAbout");
  connect(about, &QAction::triggered, this, [this] { ShowAbout(this); });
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
  status_->setText(form ? Q(StatusLineOf(*form, ChineseMode() ? "C" : "E").Text()) : QString());
}

bool MainWindow::RunShortcut(const std::string& name) {
  // While long work runs only Esc and the Cancel button answer: a command
  // started now would run inside the work, on the table it is reading.
  if (Application()->WorkRunning()) return false;
  TCustomForm* form = CurrentForm();
  auto* item = form ? dynamic_cast<TMenuItem*>(form->FindComponent(name)) : nullptr;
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
