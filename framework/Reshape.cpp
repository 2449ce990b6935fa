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
  // The master grid turned over: old column i becomes new row i. The texts
  // are moved, not copied, into one new block: the old grid is thrown away.
  const int rows = MGrid->RowCount();
  std::vector<std::string> turned = MGrid->TakeTransposed();
  CreateMGrid();
  MGrid->AssignCells(std::move(turned), rows);
  SetOption("SORT", "N0");
  RefreshTable(true);
}

void TModuleForm::M_AutoClick(TObject* Sender) {
  auto* sender = dynamic_cast<TMenuItem*>(Sender);
  bool now = !(sender ? sender->Checked() : MenuItem("M_Auto")->Checked());
  if (TMenuItem* copy = ToolCopyOf("0402")) copy->Checked = now;
  MenuItem("M_Auto")->Checked = now;
}

void TModuleForm::BlankChoice(TObject* Sender, const char* code, const char* keepName,
                              const char* dropName, int& setting, const char* key) {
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
    SetOption(key, std::to_string(setting));
    RefreshTable(true);
  }
}

void TModuleForm::M_Del_RClick(TObject* Sender) {
  BlankChoice(Sender, "0404", "M_KEP_R", "M_Del_R", SROW, "SR");
}

void TModuleForm::M_KEP_CClick(TObject* Sender) {
  BlankChoice(Sender, "0405", "M_KEP_C", "M_DEL_C", SCOL, "SC");
}

void TModuleForm::DelColRowClick(int mode) {
  if (!ResultShown()) return;
  TNewGrid& g = *FdGRID;
  if (mode == -1) {
    for (int c = 3; c < MGrid->ColCount(); ++c)
      MGrid->SetCell(c, 0, EnCodeScript(MGrid->Cell(c, 0), "DEL", "DEL0;"));
    for (int r = 3; r < MGrid->RowCount(); ++r)
      MGrid->SetCell(0, r, EnCodeScript(MGrid->Cell(0, r), "DEL", "DEL0;"));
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
  int fixedCols = g.FixedCols(), fixedRows = g.FixedRows();
  g.Visible = false;
  BodyWidths.clear();  // the kept texts are measured again at the next fit
  if (mode == 1) {
    Query.SortKey = "N0";
    SetOption("SORT", "N0");
    std::vector<int> gone;
    for (int c = std::max(s.Left, 1); c <= std::min(s.Right, g.ColCount() - 1); ++c) {
      int mc = MasterCol(c);
      if (mc >= 0) MGrid->SetCell(mc, 0, EnCodeScript(MGrid->Cell(mc, 0), "DEL", "DEL1;"));
      gone.push_back(c);
    }
    g.DeleteColumns(gone);
    DropMapEntries(*ColMap, gone);
  } else {
    std::vector<int> gone;
    for (int r = std::max(s.Top, 1); r <= std::min(s.Bottom, g.RowCount() - 1); ++r) {
      int mr = MasterRow(r);
      if (mr >= 0) MGrid->SetCell(0, mr, EnCodeScript(MGrid->Cell(0, mr), "DEL", "DEL1;"));
      gone.push_back(r);
    }
    g.DeleteRows(gone);
    DropMapEntries(*RowMap, gone);
  }
  // At least one (blank) data row and column stay; they have no map entry.
  if (g.RowCount() < 2) g.SetRowCount(2);
  if (g.ColCount() < 2) g.SetColCount(2);
  g.SetFixedCols(fixedCols);
  g.SetFixedRows(fixedRows);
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
  SetOption("SORT", Query.SortKey);
  if (Query.SortKey == before) return;
  // A sort reorders the shown rows; only a view that does not map every
  // line is built again.
  if (!ResultShown() || !ResortView()) RefreshTable(false);
}

}  // namespace kestrin
