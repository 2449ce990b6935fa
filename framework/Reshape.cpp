// Reshaping the shown table: another layout through the layout plug-in (a new
// fetch), swapping rows and columns in the master grid, the automatic layout
// switch, keeping or dropping blank rows and columns, deleting selected rows
// or columns and bringing them back.
#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

void TModuleForm::M_GridChangClick(TObject*) {
  int answer = Query.LayoutCode;
  CallPlugin<TS3DClass>([&](TS3DClass& p) {
    answer = p.PickLayout(Query.LangCode, Query.LayoutCode, Query.DimCode, GsDbfPath,
                          FreqCode + EntryCode);
  });
  if (answer == Query.LayoutCode) return;
  Query.SortKey = "N0";
  Query.LayoutCode = answer;
  Query.ComboIndex = -1;
  Query.AutoLayout = false;
  if (BitGo->OnClick) BitGo->OnClick(BitGo);
}

void TModuleForm::M_GRIDSWAPClick(TObject*) {
  Query.LayoutCode += Query.LayoutCode % 10 == 0 ? 1 : -1;
  Query.SortKey = "N0";
  // The master turned over: old column i becomes new row i, the texts moved,
  // not copied.
  Table.Swap();
  MGrid->TableChanged();
  RefreshTable(true);
}

void TModuleForm::M_AutoClick(TObject* Sender) {
  auto* sender = dynamic_cast<TMenuItem*>(Sender);
  bool now = !(sender ? sender->Checked() : MenuItem("M_Auto")->Checked());
  if (TMenuItem* copy = ToolCopyOf("0402")) copy->Checked = now;
  MenuItem("M_Auto")->Checked = now;
}

void TModuleForm::BlankChoice(TObject* Sender, const char* code, const char* keepName,
                              const char* dropName, int& setting, bool TDisplayOptions::*option) {
  TMenuItem* keep = MenuItem(keepName);
  TMenuItem* drop = MenuItem(dropName);
  bool present = Pos(code, NENU) >= 1;
  TMenuItem* copy = ToolCopyOf(code);
  if (!present) {
    keep->Checked = keep == Sender;
    drop->Checked = drop == Sender;
  } else if (copy && copy->Count() >= 2) {
    bool k = keep == Sender || copy->Items(0) == Sender;
    bool d = drop == Sender || copy->Items(1) == Sender;
    keep->Checked = k;
    drop->Checked = d;
    copy->Items(0)->Checked = k;
    copy->Items(1)->Checked = d;
  }
  if (keep->Checked) setting = 0;
  if (drop->Checked) setting = 1;
  if (ResultShown()) {
    EditOptions([&](TDisplayOptions& o) { o.*option = setting == 1; });
    RefreshTable(true);
  }
}

void TModuleForm::M_Del_RClick(TObject* Sender) {
  BlankChoice(Sender, "0404", "M_KEP_R", "M_Del_R", SROW, &TDisplayOptions::DropBlankRows);
}

void TModuleForm::M_KEP_CClick(TObject* Sender) {
  BlankChoice(Sender, "0405", "M_KEP_C", "M_DEL_C", SCOL, &TDisplayOptions::DropBlankCols);
}

void TModuleForm::DelColRowClick(int mode) {
  if (!ResultShown()) return;
  TNewGrid& g = *FdGRID;
  if (mode == -1) {
    Table.UndoDeletes();
    RefreshTable(true);
    return;
  }
  const TGridRect s = g.Selection();
  bool refuse = module_.IsFund ? (mode == 1 ? s.Right < s.Left : s.Bottom < s.Top)
                               : (s.Right == s.Left && s.Bottom == s.Top);
  if (refuse) {
    MessageDlg(Txt("請先選取刪除範圍! ", "No HighLight Area to Delete! "), TMsgDlgType::mtWarning,
               mbOK);
    return;
  }
  g.Visible = false;
  BodyWidths.clear();  // the kept texts are measured again at the next fit
  if (mode == 1) {
    Query.SortKey = "N0";
    Table.DeleteCols(s.Left, s.Right);
  } else {
    Table.DeleteRows(s.Top, s.Bottom);
  }
  ViewChanged();
  g.Visible = true;
  g.GotoCell(1, 1);
}

void TModuleForm::MenuSortClick(const std::string& command) {
  std::string before = Query.SortKey;
  if (command == "NO") {
    Query.SortKey = "N0";
  } else {
    const TGridRect s = FdGRID->Selection();
    if (s.Right != s.Left) {
      MessageDlg("No Select Item!", TMsgDlgType::mtWarning, mbNo);
    } else if (int mc = MasterCol(s.Left); mc >= 0) {
      Query.SortKey = (command == "ASC" ? "A" : "D") + std::to_string(mc);
    }
  }
  EditOptions([&](TDisplayOptions& o) { o.SortKey = Query.SortKey; });
  if (Query.SortKey == before) return;
  // A sort reorders the shown rows; only a view that does not map every
  // line is built again.
  if (!ResultShown() || !ResortView()) RefreshTable(false);
}

}  // namespace kestrin
