// The class registry and package loading.
#include "platform/Classes.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>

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
  std::map<HMODULE, std::string> paths;  // the file each open package came from
  // Classes of packages whose last unload left them in memory (the loader
  // keeps some libraries resident): opened again, such a package runs no
  // initialisation and so registers nothing, and gets these back.
  // By handle: a library that stays in memory keeps its handle, whatever
  // path (a link, say) opens it again.
  std::map<HMODULE, std::vector<TRegisteredClass>> resident;
};

Registry& Reg() {
  static Registry* r = new Registry();  // outlives every package's finalisation
  return *r;
}

// The folder of the library that holds the loader, as the system names it
// (links and "..", as a RUNPATH such as $ORIGIN/../lib/kestrin leaves them,
// resolved): the build tree's bin/, or lib/kestrin/ when installed.
std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) && info.dli_fname) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(info.dli_fname, nullptr), &std::free);
    return ExtractFilePath(real ? real.get() : info.dli_fname);
  }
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
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." ||
      fileName == "..")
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
  if (auto it = r.resident.find(h); it != r.resident.end()) {
    if (mine.empty() && !r.loads.count(h)) {
      for (TRegisteredClass& c : it->second) {
        std::erase_if(r.classes, [&](const TRegisteredClass& k) { return k.Name == c.Name; });
        c.Package = h;
        r.classes.push_back(std::move(c));
      }
    }
    r.resident.erase(it);
  }
  r.paths[h] = path;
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
  // The package's factories are moved aside into raw storage: once the
  // package is gone their code is too, and a factory must then be dropped
  // without running its destructor (which lives in that code).
  std::vector<std::pair<std::string, TComponentFactory*>> own;
  for (auto& c : r.classes)
    if (c.Package == package)
      own.emplace_back(c.Name, new (::operator new(sizeof(TComponentFactory)))
                                   TComponentFactory(std::move(c.Create)));
  UnRegisterModuleClasses(package);
  std::string path;
  if (auto p = r.paths.find(package); p != r.paths.end()) {
    path = std::move(p->second);
    r.paths.erase(p);
  }
  dlclose(package);
  // Still in memory after its last unload: keep its classes for a reopening.
  bool resident = false;
  if (!path.empty()) {
    if (void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(still);
      resident = true;
    }
  }
  std::vector<TRegisteredClass> kept;
  for (auto& [name, factory] : own) {
    if (resident) {
      kept.push_back({name, std::move(*factory), nullptr});
      factory->~TComponentFactory();  // empty now
    }
    ::operator delete(factory);
  }
  if (resident) r.resident[package] = std::move(kept);
}

}  // namespace kestrin
