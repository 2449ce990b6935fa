// The keyboard shortcuts of the module forms' commands: a command and its key.
// The main window runs the command of the module on screen when the key is
// pressed; the menus show the key beside the command's item.
#pragma once

#include <QKeySequence>
#include <vector>

#include "framework/ModuleFormView.h"
#include "platform/Controls.h"

namespace kestrin::qt {

struct MenuShortcut {
  TFormCommand Command;
  const char* Name;  // the window's action for the key is "Key" and this name
  QKeySequence Key;
};
const std::vector<MenuShortcut>& MenuShortcuts();
// The key of a module form's menu item; empty when the item runs no command
// that has one (or belongs to no module form).
QKeySequence ShortcutOf(const TMenuItem& item);

}  // namespace kestrin::qt
