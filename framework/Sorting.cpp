// Sorting the shown table by one column: the sort commands and the resort of
// a table on show.
#include <cstdlib>

#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

void TModuleForm::FDGrdCusSort() {
  const int col = Table.Sort();
  ViewChanged();
  if (col > 0) FdGRID->GotoCell(col, 1);
}

bool TModuleForm::ResortView() {
  TNewGrid& g = *FdGRID;
  if (!Table.Mapped()) return false;
  TBusyCursor busy;
  // The state a rebuilt view starts in: first cell current, nothing
  // scrolled, every row at the default height.
  g.FocusCell(1, 1);
  g.SetTopRow(1);
  g.SetLeftCol(1);
  g.SetDefaultRowHeight(std::abs(GridFont->Height()) + 4);
  FDGrdCusSort();
  ApplyColumnWidths();
  GridAutoWith();
  g.Visible = true;
  return true;
}

}  // namespace kestrin
