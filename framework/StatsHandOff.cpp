// The statistics hand-off: the numeric columns of the selection, copied whole
// from the master grid, go to the statistics library's windows.
#include <memory>

#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "stats/StatView.h"

namespace kestrin {

void TModuleForm::MenuStacisClick(int kind) {
  // What the warning explains, should the request be refused.
  const TGridRect sel = FdGRID ? FdGRID->Selection() : TGridRect{};
  const int span = FdGRID ? sel.Right - sel.Left + 1 : 0;
  std::string why = Txt("X 軸需為數值型態!", "X Axis Should be Value!");
  if (span < 2 || span > 20)
    why = Txt("選取的行數需 >=2 And <=20 ", "Select Column Muse >=2 And <=20");
  auto refuse = [&] {
    MessageDlg(Txt("無法統計分析!?", "Can not Scan Data !?") + why, TMsgDlgType::mtWarning, mbOK);
  };

  // Tables whose columns are not one kind of figure take no statistics.
  const int dim = StrToIntDef(Query.DimCode, 3);
  if (Query.LayoutCode == 1 || (dim > 3 && (Query.LayoutCode == 11 || Query.LayoutCode == 31))) {
    refuse();
    return;
  }
  // No table on screen: nothing to do.
  if (!ResultShown() || !MGrid) return;

  // Copies of the leading master columns, then of each chosen column: all
  // master rows, whatever the view drops, deletes or sorts.
  TColumnList columns;
  auto copyMasterColumn = [&](int masterCol) {
    auto list = std::make_unique<TStringList>();
    list->Assign(MGrid->Col(masterCol));
    columns.push_back(std::move(list));
  };
  for (int c = 0; c < 3; ++c) copyMasterColumn(c);
  const bool allNumeric = Table.Options().CellType == "N";
  for (int viewCol = sel.Left; viewCol <= sel.Right; ++viewCol) {
    const int masterCol = MasterCol(viewCol);
    if (masterCol < 0)
      continue;  // the blank placeholder (or the title column) has no master column
    if (allNumeric || Table.ColFacts(masterCol).Type == 'N') copyMasterColumn(masterCol);
  }

  // No numeric column chosen.
  if (columns.size() <= 3) {
    refuse();
    return;
  }
  switch (kind) {
    case 0:
      FdStac_ShowStat("S", Query.LangCode, MenuItem("Mi_Sts")->Caption(), columns);
      break;
    case 1:
      FdStac_ShowStat("C", Query.LangCode, MenuItem("Mi_Cof")->Caption(), columns);
      break;
    case 2:
      FdReg_ShowReg(Query.LangCode, MenuItem("Mi_Reg")->Caption(), columns);
      break;
    default:
      break;
  }
}

}  // namespace kestrin
