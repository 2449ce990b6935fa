// The headless host's command script: loads module libraries by file name,
// attaches each to a scroll box of its own, and drives the widget model with
// one command a line (click, text, key, choose, entry, select, mouse, answer,
// print …). Output is plain text, stable, meant to be compared. The desktop
// host runs the same commands against its live window.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Classes.h"

namespace kestrin {

class ScriptHost {
 public:
  explicit ScriptHost(std::ostream& out);
  ~ScriptHost();

  // Runs a whole script; false when any command failed.
  bool Run(std::istream& in, const std::string& name);
  bool RunFile(const std::string& path);
  // Runs one command line (used for blocks inside modal windows too).
  bool RunLine(const std::string& line);
  int Errors() const { return errors_; }
  // Closes every loaded module that is still open (its settings are written back).
  void CloseAll();

  struct Module {
    std::string Name;        // "CorpView"
    HMODULE Package = nullptr;
    TComponent* Entry = nullptr;  // the entry class instance (owned by the application)
    TScrollBox* Box = nullptr;    // the host's scroll box for it
    TCustomForm* Form = nullptr;  // the module form, found by its component name
    bool FullView = false;        // toggled by message 1026
    bool Closed = false;          // the script closed its form
  };
  const std::map<std::string, Module>& Modules() const { return modules_; }
  Module* Current();

  // Front-end hooks (the desktop host sets them).
  // Makes the scroll box a module is attached to; the default makes one on a
  // hidden host form.
  std::function<TScrollBox*(const std::string& module)> MakeScrollBox;
  // Message 1026 reached the scroll box of a module.
  std::function<void(Module&)> OnToggle;
  // "screenshot PATH": only the desktop host can take one.
  std::function<bool(const std::string& path)> Screenshot;
  // Called after every command (the desktop host repaints and pumps events).
  std::function<void()> AfterCommand;

 private:
  bool Dispatch(const std::vector<std::string>& w, const std::string& line);
  bool Fail(const std::string& msg);
  TComponent* Root();
  TComponent* Find(const std::string& name);
  bool Load(const std::string& name);
  bool Answer(const std::vector<std::string>& w, const std::string& line);
  bool Print(const std::vector<std::string>& w);
  bool Mouse(const std::vector<std::string>& w);
  std::string Expand(const std::string& s) const;
  bool Reachable(const TControl* c) const;

  std::ostream& out_;
  int errors_ = 0;
  int lineNo_ = 0;
  std::string scriptName_;
  std::map<std::string, Module> modules_;
  std::string current_;
  TCustomForm* hostForm_ = nullptr;
  std::vector<TCustomForm*> modalStack_;
  // Lines of an "answer modal" block being collected.
  bool collecting_ = false;
  int depth_ = 0;
  std::vector<std::string> block_;
};

// Splits a command line into words; "double quotes" group words, \t and \n
// inside quotes stand for tab and line feed.
std::vector<std::string> SplitCommand(const std::string& line);

}  // namespace kestrin
