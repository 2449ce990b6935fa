// The desktop program's set-up.
#include "host/qt/Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QPixmap>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "host/qt/QtPaint.h"

namespace kestrin::qt {

Desktop::Desktop(std::ostream& out, bool scriptMode)
    : renderer_(std::make_unique<Renderer>()), runner_(out, modules_) {
  InstallQtMetrics();
  if (scriptMode) {
    auto p = std::make_unique<ScriptPresenter>();
    script_ = p.get();
    Application()->SetPresenter(std::move(p));
  } else {
    Application()->SetPresenter(std::make_unique<DesktopPresenter>());
  }
  Clipboard()->OnSet = [](const std::string& s) { QApplication::clipboard()->setText(Q(s)); };
  Clipboard()->OnGet = [] { return S(QApplication::clipboard()->text()); };
  // Long steps of the model let the window repaint (user input waits).
  Application()->OnIdle = [] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };

  window_ = std::make_unique<MainWindow>(modules_, scriptMode);
  SetMainWindow(window_.get());
  // Long work the user may stop takes the user's input as well (the form
  // leaves only its Cancel button enabled meanwhile); Escape stops it too.
  auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), window_.get());
  stop->setEnabled(false);
  QObject::connect(stop, &QShortcut::activated, [] { Application()->RequestCancel(); });
  // The other modules' tabs wait too (a query started there would run inside
  // this work), from the first step until the work has ended.
  Application()->OnPollInput = [this, stop] {
    QTabBar* tabs = window_->Tabs()->tabBar();
    stop->setEnabled(true);
    tabs->setEnabled(false);
    window_->UpdateStatus();
    QCoreApplication::processEvents();
    stop->setEnabled(false);
    QTimer::singleShot(0, tabs, [tabs] {
      if (!Application()->WorkRunning()) tabs->setEnabled(true);
    });
  };
  runner_.Screenshot = [this](const std::string& path) {
    return SaveScreenshot(ActiveWindow(), path);
  };
  runner_.AfterCommand = [this] {
    window_->AttachLoadedModules();
    // The tab follows the script's current module.
    if (ModuleHost::Module* m = runner_.Current(); m && m->Name != current_) {
      current_ = m->Name;
      window_->ShowModule(current_);
    }
    if (script_) script_->CommandDone();
    window_->UpdateStatus();
    QCoreApplication::processEvents();
  };
}

Desktop::~Desktop() {
  Application()->OnPollInput = nullptr;  // its shortcut goes with the window
  window_->CloseModules();
  runner_.Screenshot = nullptr;
  runner_.AfterCommand = nullptr;
  window_.reset();
  SetMainWindow(nullptr);
  Application()->OnIdle = nullptr;
  Clipboard()->OnSet = nullptr;
  Clipboard()->OnGet = nullptr;
  Application()->SetPresenter(nullptr);
  script_ = nullptr;
  renderer_.reset();
  SetDefaultMetrics(nullptr);
}

bool Desktop::RunScript(const std::string& path) {
  return runner_.RunFile(path);
}

QWidget* Desktop::ActiveWindow() {
  if (script_)
    if (QWidget* w = script_->ActiveWindow()) return w;
  return window_.get();
}

bool Desktop::SaveScreenshot(QWidget* w, const std::string& path) {
  if (!w) return false;
  QCoreApplication::processEvents();
  return w->grab().save(Q(path), "PNG");
}

}  // namespace kestrin::qt
