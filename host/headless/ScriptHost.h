// The headless host: the owner of the query modules it loads, each attached
// to a scroll box of its own on a hidden host form, and the script runner
// that drives them with one command a line (ScriptRunner.h). kestrin-script
// is this host; tests use it to drive module forms without a window.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>

#include "host/ModuleHost.h"
#include "host/headless/ScriptRunner.h"

namespace kestrin {

class ScriptHost {
 public:
  using Module = ModuleHost::Module;

  // Script output goes to out.
  explicit ScriptHost(std::ostream& out);
  // The runner lets go of the modules first; then the module owner unloads them.
  ~ScriptHost() = default;
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  ModuleHost& Modules() { return modules_; }
  ScriptRunner& Runner() { return runner_; }

  // The runner's, for the host's own script (see ScriptRunner).
  bool Run(std::istream& in, const std::string& name) { return runner_.Run(in, name); }
  bool RunFile(const std::string& path) { return runner_.RunFile(path); }
  bool RunLine(const std::string& line) { return runner_.RunLine(line); }
  bool EndScript() { return runner_.EndScript(); }
  int Errors() const { return runner_.Errors(); }
  // Closes every loaded module that is still open (its settings are written back).
  void CloseAll() { modules_.CloseAll(); }

 private:
  // Declared in this order: the runner is made after the module owner and
  // taken down before it.
  ModuleHost modules_;
  ScriptRunner runner_;
};

}  // namespace kestrin
