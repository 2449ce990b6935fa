// The main window "Kestrin": one tab per module. Each tab shows the module
// form's ToolBar1 and ToolBar2 side by side, its caption panel pnlCaption
// under them (these stay on the hidden module form; the window finds the form
// among the application's components by its component name), and the scroll
// box the module's content panel was moved into. Message 1026 from a module's
// caption panel toggles that module's full view: tool bars, tabs and status
// bar hide (the caption stays, so a second double click brings them back).
// Closing the window runs every module form's close event, so settings are
// written back. While the window exists the process holds the main program's
// lock in the Windows folder.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ModuleFormView.h"
#include "host/ModuleHost.h"
#include "host/qt/HostLock.h"

class QLabel;
class QMenu;
class QAction;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace kestrin::qt {

class StartPage;

class MainWindow : public QMainWindow {
 public:
  // modules loads the modules (its MakeScrollBox and OnToggle hooks are set
  // here) and must outlive the window. In script mode a termination request
  // of a module does not close the window; the script runs on.
  MainWindow(ModuleHost& modules, bool scriptMode);
  ~MainWindow() override;

  // Loads modules by name ("CorpView", …); a module that fails is reported
  // (status bar and standard error) and the others load.
  void LoadModules(const std::vector<std::string>& names);
  // Shows the tool bars and caption of modules loaded since the last call.
  void AttachLoadedModules();
  // Runs every module form's close event once.
  void CloseModules();

  QWidget* PageOf(const std::string& module) const;
  // Brings a module's tab to the front.
  void ShowModule(const std::string& module);
  bool FullView(const std::string& module) const;
  const std::vector<std::string>& Warnings() const { return warnings_; }
  const HostLock& Lock() const { return *lock_; }
  QTabWidget* Tabs() const { return tabs_; }
  // The module form of the tab on screen, or null.
  TCustomForm* CurrentForm() const;
  // Shows the status line of the module on screen, and each tab's start page
  // until its first query.
  void UpdateStatus();
  // The status line as shown: the fields that fit the window's width (the
  // figures of the selection go first when it is narrow; the whole line is
  // its tooltip).
  QLabel* StatusLabel() const { return status_; }
  // The status line with every field.
  const QString& StatusLine() const { return statusLine_; }
  StartPage* StartPageOf(const std::string& module) const;
  // Runs a command of the module on screen, as its shortcut does; false when
  // its menu item is missing, hidden or disabled.
  bool RunShortcut(TFormCommand command);
  // The Help menu's language choice: keeps it in the program's settings and
  // loads the modules again, which then run in it. False (and said in a box)
  // when the choice cannot be kept or work is under way.
  bool ChooseLanguage(bool chinese);
  // Runs every module form's close event, takes the modules down and loads
  // them again, each in a tab of its own as before.
  void ReloadModules();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Page {
    QWidget* Widget = nullptr;
    QWidget* Bars = nullptr;         // ToolBar1 and ToolBar2
    QWidget* Caption = nullptr;      // the caption panel's place
    QWidget* View = nullptr;         // the scroll box holding the module's content
    QStackedWidget* Area = nullptr;  // the view area: the start page, then the view
    StartPage* Start = nullptr;      // null once the first query started
    bool Attached = false;
  };
  TScrollBox* MakeScrollBox(const std::string& module);
  void Toggle(ModuleHost::Module& m);
  void Warn(const std::string& text);
  void Tick();
  void BuildMenus();
  // Puts the window's own texts (the Help menu, the tabs) into the language
  // it speaks now.
  void Retranslate();
  // The text a tab shows for a module.
  QString TabText(const std::string& module) const;
  // Shows the status line's fields that fit the label.
  void FitStatus();
  // Keeps the window inside the screen's available area.
  void FitToScreen();

  ModuleHost& modules_;
  bool scriptMode_;
  std::unique_ptr<HostLock> lock_;
  TForm* hostForm_ =
      nullptr;  // owns the host's scroll boxes (freed with the application's components)
  QTabWidget* tabs_;
  QTimer* timer_;
  QLabel* status_;
  QString statusLine_;
  std::vector<QString> statusFields_;
  QMenu* help_ = nullptr;
  QAction* guide_ = nullptr;
  QAction* about_ = nullptr;
  QMenu* language_ = nullptr;
  QAction* chinese_ = nullptr;
  QAction* english_ = nullptr;
  bool placed_ = false;  // put inside the screen once, when first shown
  std::map<std::string, Page> pages_;
  std::vector<std::string> warnings_;
  bool modulesClosed_ = false;
  bool closeAfterWork_ = false;  // closed while long work ran: close once it has stopped
};

}  // namespace kestrin::qt
