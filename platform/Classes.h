// The process-wide class registry and run-time packages. A package is a shared
// library that registers its classes while it loads; the registry remembers
// which package registered which class, so the package's classes can be
// unregistered before it is unloaded. Packages are opened from the program's
// own library folder only, never from the current folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace kestrin {

// Creates an instance owned by owner (the owner frees it).
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

// A loaded package: the library handle (null for classes of the program itself).
using HMODULE = void*;

struct TRegisteredClass {
  std::string Name;
  TComponentFactory Create;
  HMODULE Package = nullptr;
};

// Registers a class under its name. A later registration of the same name
// replaces the earlier one.
void RegisterClass(const std::string& name, TComponentFactory factory);
// The class registered under name, or null.
const TRegisteredClass* FindClass(const std::string& name);
// Removes every class the package registered.
void UnRegisterModuleClasses(HMODULE package);
std::vector<std::string> RegisteredClassNames();

// Opens the package file of that name from the library folder. Throws
// EPackageError naming the file and the loader's own message.
HMODULE LoadPackage(const std::string& fileName);
// Undoes one LoadPackage. Loads are counted: a package loaded twice keeps its
// classes registered until the second unload; the last one unregisters them
// and closes the package.
void UnloadPackage(HMODULE package);

// The folder packages are loaded from: the folder of this library (where
// the programs, modules and plug-ins are built), with a trailing '/'.
std::string PackageFolder();
// Points package loading at another folder (tests with their own packages).
void SetPackageFolder(const std::string& folder);

// Registers a class while its library loads: KESTRIN_REGISTER_CLASS(TFoo, "TFoo").
#define KESTRIN_REGISTER_CLASS(Type, NameText)                                               \
  namespace {                                                                                \
  [[maybe_unused]] const bool kRegistered_##Type =                                           \
      (::kestrin::RegisterClass(NameText,                                                    \
                                [](::kestrin::TComponent* owner) -> ::kestrin::TComponent* { \
                                  return new Type(owner);                                    \
                                }),                                                          \
       true);                                                                                \
  }

}  // namespace kestrin
