// The one owner of the query modules a host has loaded. For each module it
// opens the package (the module library, by file name), creates the entry
// class found in the class registry, calls LoadClass with a scroll box the
// front end makes, and finds the module form; at the end it frees what the
// module made and unloads the packages in reverse order. A step that fails
// leaves nothing behind: the instance freed, the package's classes
// unregistered, the package closed; the module's record says which step
// failed and why. The headless host's script and the desktop window both load
// through it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "contracts/Entry.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/Controls.h"

namespace kestrin {

// A query module as a host knows it.
struct TModuleInfo {
  std::string Name;        // "CorpView"
  std::string File;        // the package file, "CorpView.so"
  std::string EntryClass;  // the registered entry class, "TMidObject20"
  std::string FormName;    // the module form's component name, "frmSgp"
};

// The three query modules, in the order a desktop opens them.
const std::vector<TModuleInfo>& ModuleTable();

class ModuleHost {
 public:
  enum class TState {
    Loaded,    // LoadClass ran and the module form was found
    Failed,    // a step failed; Error says which and why; nothing is left open
    Unloaded,  // freed and unloaded at the end
  };

  struct Module {
    std::string Name;
    TState State = TState::Failed;
    std::string Error;            // why the load failed (empty when it did not)
    HMODULE Package = nullptr;    // open while Loaded
    TComponent* Entry = nullptr;  // the entry class instance (owned by the application)
    TScrollBox* Box = nullptr;    // the front end's scroll box (owned by the front end)
    TCustomForm* Form = nullptr;  // the module form (owned by the application)
    bool FullView = false;        // toggled by WM_KESTRIN_TOGGLE
    bool Closed = false;          // the host ran the form's close event
  };

  // table: the modules this host can load (tests pass their own).
  explicit ModuleHost(std::vector<TModuleInfo> table = ModuleTable());
  // Unloads what is still loaded.
  ~ModuleHost();
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;

  // Loads a module by name; true when it is Loaded. On false the module's
  // record (if the name is known) is Failed, and LastError() says why. A
  // module whose form was closed (MarkClosed) opens again as a user would
  // restart it: the old one is freed and unloaded, the package loaded anew.
  bool Load(const std::string& name);
  const std::string& LastError() const { return lastError_; }

  // Every module a load was tried for, by name (failed ones included).
  const std::map<std::string, Module>& Modules() const { return modules_; }
  Module* Find(const std::string& name);
  bool IsLoaded(const std::string& name) const;

  // Records that the host ran the close event of a module's form.
  void MarkClosed(const std::string& name);

  // Runs the close event of every module form still open (settings are
  // written back); a form closed already ignores it.
  void CloseAll();
  // Frees every loaded module's form and entry instance and unloads its
  // package, the last loaded first.
  void UnloadAll();

  // Front-end hooks.
  // Makes the scroll box a module is attached to (required).
  std::function<TScrollBox*(const std::string& module)> MakeScrollBox;
  // For a host without a window (the script host, kestrin-run): MakeScrollBox
  // gives each module a scroll box of its own on a host form that stands in
  // for the main window ("HostForm", "Kestrin", 1024 x 700, owned by the
  // application and made on the first load).
  void UseHeadlessHostForm();
  // A message reached a module's scroll box (before the host acts on it).
  std::function<void(Module&, const TMessage&)> OnMessage;
  // The module's full view was toggled.
  std::function<void(Module&)> OnToggle;

 private:
  bool Fail(Module& m, const std::string& error);
  void Release(Module& m);
  const TModuleInfo* Info(const std::string& name) const;

  std::vector<TModuleInfo> table_;
  std::map<std::string, Module> modules_;
  std::vector<std::string> loadOrder_;  // loaded modules, oldest first
  TCustomForm* hostForm_ = nullptr;     // UseHeadlessHostForm's (owned by the application)
  std::string lastError_;
};

}  // namespace kestrin
