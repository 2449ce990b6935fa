// The headless host's command script: loads module libraries by file name,
// attaches each to a scroll box of its own, and drives the widget model with
// one command a line (click, text, key, choose, entry, select, mouse, answer,
// print …). Output is plain text, stable, meant to be compared. The desktop
// host runs the same commands against its live window.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/ModuleHost.h"
#include "host/headless/ScriptLines.h"
#include "platform/Application.h"

namespace kestrin {

class ScriptHost {
 public:
  using Module = ModuleHost::Module;

  // Loads modules through its own module owner.
  explicit ScriptHost(std::ostream& out);
  // Loads modules through modules, which must outlive the script host. The
  // host's scroll boxes come from modules.MakeScrollBox when it is set (the
  // desktop window), else from a hidden host form.
  ScriptHost(std::ostream& out, ModuleHost& modules);
  ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Runs a whole script; false when any command failed.
  bool Run(std::istream& in, const std::string& name);
  bool RunFile(const std::string& path);
  // Runs one command line (used for blocks inside modal windows too).
  bool RunLine(const std::string& line);
  int Errors() const { return errors_; }
  // The script has ended: every answer it queued that no window took is an
  // error, named with the line that queued it, and is dropped. False when
  // there was one. (Tests that queue answers before they open a window
  // themselves run lines without ending the script.)
  bool EndScript();
  // Closes every loaded module that is still open (its settings are written back).
  void CloseAll();

  const std::map<std::string, Module>& Modules() const { return modules_.Modules(); }
  Module* Current();

  // Front-end hooks (the desktop host sets them).
  // "screenshot PATH": only the desktop host can take one.
  std::function<bool(const std::string& path)> Screenshot;
  // Called after every command (the desktop host repaints and pumps events).
  std::function<void()> AfterCommand;

 private:
  using Words = std::vector<std::string>;
  // A command: its name, the fewest words after it, and its handler (the
  // words, the name first, and the whole line).
  struct Command {
    const char* Name;
    size_t Args;
    bool (ScriptHost::*Run)(const Words& w, const std::string& line);
  };
  // A "print" subject: its word, the fewest words after it, the usage shown
  // when they are missing, and its handler.
  struct PrintItem {
    const char* What;
    size_t Args;
    const char* Usage;
    bool (ScriptHost::*Run)(const Words& w);
  };
  static const std::vector<Command>& Commands();
  static const std::vector<PrintItem>& PrintItems();

  ScriptHost(std::ostream& out, std::unique_ptr<ModuleHost> own, ModuleHost* borrowed);
  bool Dispatch(const Words& w, const std::string& line);
  bool Fail(const std::string& msg);
  TComponent* Root();
  TComponent* Find(const std::string& name);
  TComponent* Usable(const Words& w);
  bool Load(const std::string& name);

  // The commands.
  bool Echo(const Words& w, const std::string& line);
  bool WinDir(const Words& w, const std::string& line);
  bool LoadCommand(const Words& w, const std::string& line);
  bool Use(const Words& w, const std::string& line);
  bool CloseCommand(const Words& w, const std::string& line);
  bool Answer(const Words& w, const std::string& line);
  bool PrintCommand(const Words& w, const std::string& line);
  bool MouseCommand(const Words& w, const std::string& line);
  bool ScreenshotCommand(const Words& w, const std::string& line);
  bool Entry(const Words& w, const std::string& line);
  bool Select(const Words& w, const std::string& line);
  bool Process(const Words& w, const std::string& line);
  bool CancelCommand(const Words& w, const std::string& line);
  bool ClickCommand(const Words& w, const std::string& line);
  bool DblClickCommand(const Words& w, const std::string& line);
  bool TextCommand(const Words& w, const std::string& line);
  bool KeyCommand(const Words& w, const std::string& line);
  bool ChooseCommand(const Words& w, const std::string& line);
  bool Mouse(const Words& w);

  // "print …".
  bool Print(const Words& w);
  bool PrintGrids(const Words& w);
  bool PrintShown(const Words& w);
  bool PrintMessages(const Words& w);
  bool PrintModals(const Words& w);
  bool PrintClipboard(const Words& w);
  bool PrintFile(const Words& w);
  bool PrintQuery(const Words& w);
  bool PrintMenu(const Words& w);
  bool PrintProps(const Words& w);
  bool PrintCursor(const Words& w);
  bool PrintChart(const Words& w);
  bool PrintTerminated(const Words& w);
  bool PrintStatus(const Words& w);

  std::string Expand(const std::string& s) const;
  bool Reachable(const TControl* c) const;
  // "script:line: command", naming where an answer was queued.
  std::string Where(const std::string& line) const;

  std::unique_ptr<ModuleHost> ownModules_;  // when no module owner was handed in
  ModuleHost& modules_;
  std::ostream& out_;
  int errors_ = 0;
  int lineNo_ = 0;
  std::string scriptName_;
  std::string current_;
  bool ownScrollBoxes_ = false;  // modules_ makes its scroll boxes on its headless host form
  std::vector<TCustomForm*> modalStack_;
  // Lines of an "answer modal" block being collected.
  bool collecting_ = false;
  int depth_ = 0;
  std::vector<std::string> block_;
  std::string blockSource_;  // where the block being collected began
  // "cancel after N": steps of long work left before Cancel is pressed.
  int cancelAfter_ = 0;
  bool pollHooked_ = false;
  std::function<void()> pollBefore_;  // the front end's input hook, chained
};

}  // namespace kestrin
