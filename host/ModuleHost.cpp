// The owner of loaded modules.
#include "host/ModuleHost.h"

#include <algorithm>

#include "contracts/Entry.h"
#include "host/Language.h"
#include "platform/SysUtils.h"

namespace kestrin {

const std::vector<TModuleInfo>& ModuleTable() {
  static const std::vector<TModuleInfo> table{
      {"CorpView", "CorpView.so", "TMidObject20", "frmSgp"},
      {"FundView", "FundView.so", "TMidObject22", "frmsFu"},
      {"QuoteView", "QuoteView.so", "TMidObject19", "frmCei"},
  };
  return table;
}

namespace {

// Whether the application still owns c (a form may have been freed by its
// own close action).
bool OwnedByApplication(const TComponent* c) {
  TApplication* app = Application();
  for (int i = 0; i < app->ComponentCount(); ++i)
    if (app->Components(i) == c) return true;
  return false;
}

// Every entry class adds LoadClass right after the windowed control's own
// operations; the three abstract classes are alike. False when the instance
// is none of them.
bool CallLoadClass(TComponent* entry, TScrollBox* box) {
  if (auto* e = dynamic_cast<TMidClass20*>(entry))
    e->LoadClass(box);
  else if (auto* e2 = dynamic_cast<TMidClass22*>(entry))
    e2->LoadClass(box);
  else if (auto* e3 = dynamic_cast<TMidClass19*>(entry))
    e3->LoadClass(box);
  else
    return false;
  return true;
}

}  // namespace

ModuleHost::ModuleHost(std::vector<TModuleInfo> table) : table_(std::move(table)) {}

ModuleHost::~ModuleHost() {
  UnloadAll();
}

const TModuleInfo* ModuleHost::Info(const std::string& name) const {
  for (const TModuleInfo& m : table_)
    if (m.Name == name) return &m;
  return nullptr;
}

ModuleHost::Module* ModuleHost::Find(const std::string& name) {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : &it->second;
}

bool ModuleHost::IsLoaded(const std::string& name) const {
  auto it = modules_.find(name);
  return it != modules_.end() && it->second.State == TState::Loaded;
}

bool ModuleHost::Fail(Module& m, const std::string& error) {
  Release(m);
  m.State = TState::Failed;
  m.Error = lastError_ = error;
  return false;
}

// Frees what the module made and closes its package: the form (with the
// controls it moved into the scroll box), the entry instance, the package's
// classes. The scroll box stays with the front end that made it.
void ModuleHost::Release(Module& m) {
  if (m.Box) m.Box->OnMessage = nullptr;
  if (const TModuleInfo* info = Info(m.Name)) {
    if (TComponent* form = Application()->FindComponent(info->FormName); form && m.Package)
      delete form;
  }
  m.Form = nullptr;
  if (m.Entry && OwnedByApplication(m.Entry)) delete m.Entry;
  m.Entry = nullptr;
  if (m.Package) UnloadPackage(m.Package);  // unregisters its classes
  m.Package = nullptr;
}

bool ModuleHost::Load(const std::string& name) {
  const TModuleInfo* info = Info(name);
  if (!info) {
    lastError_ = "unknown module " + name;
    return false;
  }
  if (IsLoaded(name)) {
    if (!modules_.at(name).Closed) {
      lastError_ = name + " is loaded already";
      return false;
    }
    Release(modules_.at(name));
    loadOrder_.erase(std::find(loadOrder_.begin(), loadOrder_.end(), name));
  }
  Module& m = modules_[name] = Module{};
  m.Name = name;
  try {
    m.Package = LoadPackage(info->File);
    const TRegisteredClass* cls = FindClass(info->EntryClass);
    if (!cls || cls->Package != m.Package)
      return Fail(m, "class " + info->EntryClass + " not registered");
    m.Entry = cls->Create(Application());
    if (!dynamic_cast<TMidClass20*>(m.Entry) && !dynamic_cast<TMidClass22*>(m.Entry) &&
        !dynamic_cast<TMidClass19*>(m.Entry))
      return Fail(m, "the entry class of " + name + " has no LoadClass");
    m.Box = MakeScrollBox(name);
    m.Box->OnMessage = [this, name](TMessage& msg) {
      Module* mod = Find(name);
      if (!mod) return;
      if (OnMessage) OnMessage(*mod, msg);
      if (msg.Msg == WM_KESTRIN_TOGGLE) {
        mod->FullView = !mod->FullView;
        if (OnToggle) OnToggle(*mod);
      }
    };
    CallLoadClass(m.Entry, m.Box);
    m.Form = dynamic_cast<TCustomForm*>(Application()->FindComponent(info->FormName));
    if (!m.Form)
      return Fail(m, "no form " + info->FormName + " among the application's components");
    // The module runs in the language the user chose.
    ApplyChosenLanguage(*m.Form);
  } catch (const std::exception& e) {
    return Fail(m, e.what());
  }
  m.State = TState::Loaded;
  loadOrder_.push_back(name);
  return true;
}

void ModuleHost::UseHeadlessHostForm() {
  MakeScrollBox = [this](const std::string& module) {
    if (!hostForm_) {
      hostForm_ = new TForm(Application());
      hostForm_->Name = "HostForm";
      hostForm_->Caption = "Kestrin";
      hostForm_->SetBounds(0, 0, 1024, 700);
      hostForm_->Visible = true;
    }
    auto* box = new TScrollBox(hostForm_);
    box->Name = "Box" + module;
    box->SetParent(hostForm_);
    box->SetBounds(0, 80, 1024, 620);
    return box;
  };
}

void ModuleHost::MarkClosed(const std::string& name) {
  if (Module* m = Find(name)) m->Closed = true;
}

void ModuleHost::CloseAll() {
  for (const std::string& name : loadOrder_) {
    Module& m = modules_.at(name);
    if (m.Form && OwnedByApplication(m.Form)) m.Form->Close();
  }
}

void ModuleHost::UnloadAll() {
  while (!loadOrder_.empty()) {
    Module& m = modules_.at(loadOrder_.back());
    loadOrder_.pop_back();
    Release(m);
    m.State = TState::Unloaded;
  }
}

}  // namespace kestrin
