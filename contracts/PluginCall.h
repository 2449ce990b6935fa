// The one plug-in call sequence every call site uses: load the package by file
// name, find the registered class, create it (owned by the application), make
// one call, free it, unregister the package's classes, unload. A failure at
// any step shows a warning box with the error's own message and one OK button;
// the caller's result keeps the value it had before the call. A package that
// loads but does not register the class is such a failure too: the warning
// names the class and the package, so a click never passes in silence.
#pragma once

#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

namespace kestrin {

// Calls call(instance) on a fresh instance of the plug-in class Abstract.
// Returns true when the call ran to its end.
template <class Abstract, class Call>
bool CallPlugin(Call&& call) {
  HMODULE package = nullptr;
  TComponent* instance = nullptr;
  std::string error;
  bool ran = false;
  try {
    package = LoadPackage(Abstract::kPackage);
    if (const TRegisteredClass* cls = FindClass(Abstract::kClassName)) {
      instance = cls->Create(Application());
      auto* plugin = dynamic_cast<Abstract*>(instance);
      if (!plugin) throw Exception(std::string("Invalid class typecast: ") + Abstract::kClassName);
      call(*plugin);
      ran = true;
    } else {
      error = std::string("Class ") + Abstract::kClassName + " not found in package " +
              Abstract::kPackage;
    }
  } catch (const std::exception& e) {
    error = e.what();  // copied before the package that may have thrown it goes
    if (error.empty()) error = "Unknown error";
  } catch (...) {
    error = "Unknown error";
  }
  delete instance;
  if (package) UnloadPackage(package);  // unregisters its classes first
  if (!error.empty()) MessageDlg(error, TMsgDlgType::mtWarning, mbOK);
  return ran;
}

}  // namespace kestrin
