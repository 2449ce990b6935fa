// The shortcut table.
#include "host/qt/Shortcuts.h"

namespace kestrin::qt {

const std::vector<MenuShortcut>& MenuShortcuts() {
  // The table is built once, on the first call.
  static const std::vector<MenuShortcut> table{
      {TFormCommand::CopyWithTitles, "CopyWithTitles", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {TFormCommand::CopyData, "CopyData", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      {TFormCommand::SelectAll, "SelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {TFormCommand::Search, "Search", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {TFormCommand::SearchNext, "SearchNext", QKeySequence(Qt::Key_F3)},
      {TFormCommand::SaveSetup, "SaveSetup", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {TFormCommand::Print, "Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {TFormCommand::SaveExcel, "SaveExcel", QKeySequence(Qt::CTRL | Qt::Key_E)},
  };
  return table;
}

// A linear search: the first command whose item is this item gives the key.
QKeySequence ShortcutOf(const TMenuItem& item) {
  // A module form owns its menu items.
  auto* view = dynamic_cast<const TModuleFormView*>(item.Owner());
  // An item that no module form owns has no key.
  if (!view) return {};
  for (const MenuShortcut& s : MenuShortcuts())
    if (view->CommandItem(s.Command) == &item) return s.Key;
  return {};
}

}  // namespace kestrin::qt
