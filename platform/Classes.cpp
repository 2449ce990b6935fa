// The class registry and package loading.
#include "platform/Classes.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/SysUtils.h"

namespace kestrin {

namespace {

struct Registry {
  std::vector<TRegisteredClass> classes;
  // Registrations made while a package is being opened; they get the
  // package's handle once dlopen returns.
  bool loading = false;
  std::vector<std::string> pending;
  std::string folder;
  // How often each open package was loaded: its classes stay registered
  // until the last of those loads is undone.
  std::map<HMODULE, int> loads;
};

Registry& Reg() {
  static Registry* r = new Registry();  // outlives every package's finalisation
  return *r;
}

std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) && info.dli_fname)
    return ExtractFilePath(info.dli_fname);
  return ProgramFolder();
}

}  // namespace

void RegisterClass(const std::string& name, TComponentFactory factory) {
  Registry& r = Reg();
  std::erase_if(r.classes, [&](const TRegisteredClass& c) { return c.Name == name; });
  r.classes.push_back({name, std::move(factory), nullptr});
  if (r.loading) r.pending.push_back(name);
}

const TRegisteredClass* FindClass(const std::string& name) {
  for (const auto& c : Reg().classes)
    if (c.Name == name) return &c;
  return nullptr;
}

void UnRegisterModuleClasses(HMODULE package) {
  if (!package) return;
  std::erase_if(Reg().classes, [&](const TRegisteredClass& c) { return c.Package == package; });
}

std::vector<std::string> RegisteredClassNames() {
  std::vector<std::string> names;
  for (const auto& c : Reg().classes) names.push_back(c.Name);
  return names;
}

std::string PackageFolder() {
  Registry& r = Reg();
  if (r.folder.empty()) r.folder = OwnFolder();
  return r.folder;
}

void SetPackageFolder(const std::string& folder) {
  std::string f = folder;
  if (!f.empty() && f.back() != '/') f += '/';
  Reg().folder = f;
}

HMODULE LoadPackage(const std::string& fileName) {
  // A bare file name only: the folder is always ours.
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..")
    throw EPackageError("Can't load package " + fileName + ".\nNot a package file name");
  std::string path = PackageFolder() + fileName;
  Registry& r = Reg();
  bool wasLoading = r.loading;
  std::vector<std::string> outer;
  outer.swap(r.pending);
  r.loading = true;
  dlerror();
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::vector<std::string> mine;
  mine.swap(r.pending);
  r.pending.swap(outer);
  r.loading = wasLoading;
  if (!h) {
    const char* err = dlerror();
    throw EPackageError("Can't load package " + fileName + ".\n" + (err ? err : "unknown error"));
  }
  for (auto& c : r.classes)
    if (std::find(mine.begin(), mine.end(), c.Name) != mine.end()) c.Package = h;
  // A package opened a second time registered nothing new: its classes are
  // already tied to this same handle, and stay until its last unload.
  ++r.loads[h];
  return h;
}

void UnloadPackage(HMODULE package) {
  if (!package) return;
  Registry& r = Reg();
  auto it = r.loads.find(package);
  if (it != r.loads.end() && --it->second > 0) {
    dlclose(package);  // an outer load still holds it and its classes
    return;
  }
  if (it != r.loads.end()) r.loads.erase(it);
  UnRegisterModuleClasses(package);
  dlclose(package);
}

}  // namespace kestrin
