// The shortcut table.
#include "host/qt/Shortcuts.h"

namespace kestrin::qt {

const std::vector<MenuShortcut>& MenuShortcuts() {
  static const std::vector<MenuShortcut> table{
      {"M_GridCOPYH", QKeySequence(Qt::CTRL | Qt::Key_C)},              // copy with titles
      {"M_GridCOPYB", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},  // copy data only
      {"M_SELALL", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {"M_Search", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"M_SNext", QKeySequence(Qt::Key_F3)},
      {"SaveSetup", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"M_Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"M_SaveExcel", QKeySequence(Qt::CTRL | Qt::Key_E)},  // into a spreadsheet
  };
  return table;
}

QKeySequence ShortcutOf(const std::string& item) {
  for (const MenuShortcut& s : MenuShortcuts())
    if (item == s.Item) return s.Key;
  return {};
}

}  // namespace kestrin::qt
