// Everything the desktop program sets up around its main window: the
// renderer, the presenter (the desktop one, or in script mode the one that
// answers from the script while showing every window), the system clipboard
// behind the model's clipboard, real font metrics, event pumping while the
// model processes messages, the owner of the loaded modules, and the script
// runner with the window's hooks (screenshot, repaint after every command).
#pragma once

#include <QImage>
#include <memory>
#include <ostream>
#include <string>

#include "host/ModuleHost.h"
#include "host/headless/ScriptRunner.h"
#include "host/qt/MainWindow.h"
#include "host/qt/Presenter.h"
#include "host/qt/Renderer.h"

namespace kestrin::qt {

class Desktop {
 public:
  // Needs a QApplication. Script output goes to out.
  Desktop(std::ostream& out, bool scriptMode);
  // Runs the module forms' close events, takes the widgets down and puts the
  // model's headless presenter and clipboard back.
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  ScriptRunner& Runner() { return runner_; }
  ModuleHost& Modules() { return modules_; }
  MainWindow& Window() { return *window_; }
  // The script presenter in script mode, else null.
  ScriptPresenter* Script() const { return script_; }

  // Runs a script file against the live window.
  bool RunScript(const std::string& path);
  // The window a screenshot takes now: the newest dialog or box still shown
  // in script mode, else the main window.
  QWidget* ActiveWindow();
  // Saves a picture of a window as PNG.
  static bool SaveScreenshot(QWidget* w, const std::string& path);

 private:
  std::unique_ptr<Renderer> renderer_;
  ModuleHost modules_;  // the loaded modules, unloaded after the window and the script runner
  ScriptRunner runner_;
  ScriptPresenter* script_ = nullptr;  // owned by the application object
  std::unique_ptr<MainWindow> window_;
  std::string current_;  // the script's current module last shown
};

}  // namespace kestrin::qt
