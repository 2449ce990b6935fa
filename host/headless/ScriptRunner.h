// The command script that both hosts run: one command a line (click, text,
// key, choose, entry, select, mouse, answer, print …) against the module forms
// of a module owner that the host holds, and against the modal windows they
// open. Output is plain text, stable, meant to be compared. The headless host
// (ScriptHost.h) runs it over modules on a hidden host form; the desktop host
// runs it against its live window.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/ModuleHost.h"
#include "host/headless/ScriptLines.h"
#include "platform/Application.h"
#include "platform/Grids.h"

namespace kestrin {

class ScriptRunner {
 public:
  using Module = ModuleHost::Module;

  // Loads modules through modules, which must outlive the runner and have
  // its MakeScrollBox set (the desktop window's, or the headless host form's).
  ScriptRunner(std::ostream& out, ModuleHost& modules);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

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
  // The module the script works on (the last loaded or used), or null.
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
    bool (ScriptRunner::*Run)(const Words& w, const std::string& line);
  };
  // A "print" subject: its word, the fewest words after it, the usage shown
  // when they are missing, and its handler.
  struct PrintItem {
    const char* What;
    size_t Args;
    const char* Usage;
    bool (ScriptRunner::*Run)(const Words& w);
  };
  static const std::vector<Command>& Commands();
  static const std::vector<PrintItem>& PrintItems();

  bool Dispatch(const Words& w, const std::string& line);
  bool Fail(const std::string& msg);
  TComponent* Root();
  TComponent* Find(const std::string& name);
  // The view grid of the current module's form, or null.
  TStringGrid* ViewGrid();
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

  ModuleHost& modules_;
  std::ostream& out_;
  int errors_ = 0;
  int lineNo_ = 0;
  std::string scriptName_;
  std::string current_;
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
