// Running a query: the Go button's checks, the automatic layout choice, the
// fetch through the module's fetcher, and the table refresh that assembles
// the view grid from the master grid.
#include <cstdio>

#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"

namespace kestrin {

void TModuleForm::BitGoClick(TObject*) {
  // 1. Dates.
  std::string start = Edit1->Text, end = Edit2->Text;
  if (!CheckDate(start, FreqCode) || !CheckDate(end, FreqCode) || start > end) {
    MessageDlg(Txt("日期輸入錯誤", "Date Field Error"), TMsgDlgType::mtError, mbOK);
    return;
  }
  StartDate = start;
  EndDate = end;
  GetDateList();
  // 2. Codes and items.
  if (CodeList->empty() || ItemList->empty()) {
    MessageDlg(Txt("尚無資料!", "Data Empty!"), TMsgDlgType::mtError, mbOK);
    return;
  }
  // 3.-4.
  INIMenu(1);
  if (SlotOf(module_.FetcherList, FetcherCode) < 0) return;
  // 5. Layout.
  bool empty = PickerOptions.find("EMPTY") != std::string::npos;
  int C = static_cast<int>(CodeList->size()), I = static_cast<int>(ItemList->size()),
      D = static_cast<int>(DateList->size());
  if (AutoLayout && MenuItem("M_Auto")->Checked) {
    if (DimCode == "2") {
      if (empty)
        LayoutCode = D < I ? 1 : 0;
      else
        LayoutCode = D < C ? 11 : 10;
      if (ComboIndex == -1) ComboIndex = 0;
    } else if (DimCode == "3") {
      int before = LayoutCode;
      Check_ChangItem();
      if (LayoutCode != before) ComboIndex = -1;
      GetComboBox1();
    }
  } else {
    if (DimCode == "2") {
      if (empty) {
        if (LayoutCode > 1) LayoutCode = 0;
      } else if (LayoutCode != 10 && LayoutCode != 11) {
        LayoutCode = 10;
      }
      if (ComboIndex == -1) ComboIndex = 0;
    } else if (DimCode == "3") {
      GetComboBox1();
    }
  }
  // 6.-7.
  AutoLayout = true;
  KBX_ReadData();
}

void TModuleForm::Check_ChangItem() {
  int C = static_cast<int>(CodeList->size()), I = static_cast<int>(ItemList->size()),
      D = static_cast<int>(DateList->size());
  if (D <= C && D <= I)
    LayoutCode = C >= I ? 20 : 21;
  else if (C <= I && C < D)
    LayoutCode = I <= D ? 0 : 1;
  else
    LayoutCode = C <= D ? 10 : 11;
}

void TModuleForm::PutArgList() {
  FetchArgs.Clear();
  FetchArgs.Add(LangCode);
  FetchArgs.Add(GsDbfPath);
  FetchArgs.Add(std::to_string(LayoutCode));
  FetchArgs.Add(std::to_string(ComboIndex));
  FetchArgs.Add(ViewOption);
  FetchArgs.Add(DimCode);
  FetchArgs.Add(MGrid);
  FetchArgs.Add(DateList.get());
  FetchArgs.Add(ItemList.get());
  FetchArgs.Add(CodeList.get());
  FetchArgs.Add(CodeList2.get());
  FetchArgs.Add(Gauge1);
}

void TModuleForm::KBX_ReadData() {
  int slot = SlotOf(module_.FetcherList, FetcherCode);
  if (slot < 0) return;
  uint32_t tick = GetTickCount();
  TBusyCursor busy;
  Application()->ProcessMessages();
  FdGRID->Visible = false;
  CreateMGrid();
  Gauge1->Progress = 0;
  Gauge1->Visible = true;
  PutArgList();
  FetchSlot(slot);
  Gauge1->Visible = false;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", (GetTickCount() - tick) / 1000.0);
  LabTime->Caption = buf;
  RefreshTable(true);
}

void TModuleForm::RefreshTable(bool gotoFirst) {
  TBusyCursor busy;
  PutBBSGRID();
  PutDateFormat();
  PutNaG();
  FdGRID->FitColumns(true, 8);
  GridAutoWith();
  if (gotoFirst) FdGRID->GotoCell(0, 1);
  FdGRID->Visible = true;
}

void TModuleForm::PutBBSGRID() {
  RowMap->Clear();
  ColMap->Clear();
  delete FdGRID;
  FdGRID = nullptr;
  CreateSGrid();
  TStringGrid& m = *MGrid;
  TNewGrid& v = *FdGRID;
  int cols = m.ColCount() - 2, rows = m.RowCount() - 2;
  v.SetColCount(cols);
  v.SetRowCount(rows);
  bool zh = LangCode == "C";
  v.SetCell(0, 0, m.Cell(zh ? 1 : 2, zh ? 1 : 2));
  std::vector<std::string> colMap, rowMap;
  colMap.reserve(static_cast<size_t>(std::max(cols - 1, 0)));
  for (int c = 3; c < m.ColCount(); ++c) {
    colMap.push_back(std::to_string(c));
    v.SetCell(c - 2, 0, m.Cell(c, zh ? 1 : 2));
  }
  rowMap.reserve(static_cast<size_t>(std::max(rows - 1, 0)));
  for (int r = 3; r < m.RowCount(); ++r) {
    rowMap.push_back(std::to_string(r));
    // The data cells of the row in one copy, then the row title.
    const std::vector<std::string>& src = m.RowCells(r);
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(cols));
    row.emplace_back(m.Cell(zh ? 1 : 2, r));
    row.insert(row.end(), src.begin() + 3, src.end());
    v.SetRowCells(r - 2, std::move(row));
  }
  ColMap->Assign(colMap);
  RowMap->Assign(rowMap);
}

void TModuleForm::PutDateFormat() {
  std::string opt = OptionScript();
  std::string dt = PassScript(opt, "DT");
  TStringGrid& m = *MGrid;
  TNewGrid& v = *FdGRID;
  if (FmtDateHeaders) {
    switch (LayoutCode) {
      case 0:
      case 10:
        for (int r = 1; r < v.RowCount(); ++r) v.SetCell(0, r, GetDateFormat(m.Cell(1, r + 2), dt));
        break;
      case 1:
      case 11:
        PutDateGrid(dt);
        break;
      case 20:
      case 21:
        GetComboBox1();
        break;
      default:
        break;
    }
  }
  std::string ft = PassScript(opt, "FT");
  auto rewrite = [&](int c, int r) { v.SetCell(c, r, GetDateFormat(m.Cell(c + 2, r + 2), dt)); };
  if (opt.find("FT") == std::string::npos) {
    if (m.Cell(3, 0).find("FT") != std::string::npos) {
      for (int c = 1; c < v.ColCount(); ++c)
        if (PassScript(m.Cell(c + 2, 0), "FT") == "D")
          for (int r = 1; r < v.RowCount(); ++r) rewrite(c, r);
    } else {
      for (int r = 1; r < v.RowCount(); ++r)
        if (PassScript(m.Cell(0, r + 2), "FT") == "D")
          for (int c = 1; c < v.ColCount(); ++c) rewrite(c, r);
    }
  } else if (!ft.empty() && ft[0] == 'D') {
    for (int r = 1; r < v.RowCount(); ++r)
      for (int c = 1; c < v.ColCount(); ++c) rewrite(c, r);
  }
}

void TModuleForm::PutDateGrid(const std::string& dt) {
  for (int c = 1; c < FdGRID->ColCount(); ++c)
    FdGRID->SetCell(c, 0, GetDateFormat(MGrid->Cell(c + 2, 1), dt));
  FdGRID->RowTitlesChanged(0);
}

namespace {
bool Blank(const std::string& s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) > ' ') return false;
  return true;
}
}  // namespace

void TModuleForm::PutNaG() {
  std::string opt = OptionScript();
  TNewGrid& v = *FdGRID;
  if (PassScript(opt, "SR") == "1") {
    for (int r = v.RowCount() - 1; r >= 1; --r) {
      bool blank = true;
      for (int c = 1; c < v.ColCount() && blank; ++c) blank = Blank(v.Cell(c, r));
      if (blank && v.RowCount() > 2) {
        v.DeleteRow(r);
        RowMap->Delete(r - 1);
      }
    }
  }
  if (PassScript(opt, "SC") == "1") {
    for (int c = v.ColCount() - 1; c >= 1; --c) {
      bool blank = true;
      for (int r = 1; r < v.RowCount() && blank; ++r) blank = Blank(v.Cell(c, r));
      if (blank && v.ColCount() > 2) {
        v.DeleteColumn(c);
        ColMap->Delete(c - 1);
      }
    }
  }
  FDGrdCusSort();
  for (int r = v.RowCount() - 1; r >= 1; --r) {
    int mr = MasterRow(r);
    if (mr >= 0 && PassScript(MGrid->Cell(0, mr), "DEL") == "1" && v.RowCount() > 2) {
      v.DeleteRow(r);
      RowMap->Delete(r - 1);
    }
  }
  for (int c = v.ColCount() - 1; c >= 1; --c) {
    int mc = MasterCol(c);
    if (mc >= 0 && PassScript(MGrid->Cell(mc, 0), "DEL") == "1" && v.ColCount() > 2) {
      v.DeleteColumn(c);
      ColMap->Delete(c - 1);
    }
  }
}

int TModuleForm::MasterCol(int viewCol) const {
  if (!ColMap || viewCol < 1 || viewCol > ColMap->Count()) return -1;
  return StrToIntDef((*ColMap)[viewCol - 1], -1);
}

int TModuleForm::MasterRow(int viewRow) const {
  if (!RowMap || viewRow < 1 || viewRow > RowMap->Count()) return -1;
  return StrToIntDef((*RowMap)[viewRow - 1], -1);
}

}  // namespace kestrin
