// The keyboard shortcuts of the module forms' commands: a menu item's
// component name and its key. The main window runs the command of the module
// on screen when the key is pressed; the menus show the key beside the item.
#pragma once

#include <QKeySequence>
#include <string>
#include <utility>
#include <vector>

namespace kestrin::qt {

struct MenuShortcut {
  const char* Item;  // component name of the module form's menu item
  QKeySequence Key;
};
const std::vector<MenuShortcut>& MenuShortcuts();
// The key of a menu item by its component name; empty when it has none.
QKeySequence ShortcutOf(const std::string& item);

}  // namespace kestrin::qt
