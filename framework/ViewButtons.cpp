// The Go and date buttons and the panel wiring of the module views (the listed-company and fund
// modules lay their views out alike and share these).
#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/pickkit/DateLists.h"

namespace kestrin {

namespace {

// A table with one page per date (the views' multi-select way) shows one
// fetched date at a time: the page selector lists them all so that every
// page can be reached.
void ShowDatePages(TModuleForm& f) {
  if (f.Query.LayoutCode != 20 && f.Query.LayoutCode != 21) return;
  f.GetComboBox1();
  if (f.Query.DateList.size() > 1) f.cmb_Key1->Visible = true;
}

// Lists the data store failed to give are read again: the store may answer
// now. When it fails again its own message is the one box, not a claim that
// there is no data.
bool ListsRead(TModuleForm& f) {
  return !f.ViewListsUnread || f.ReadViewLists();
}
}  // namespace

void TModuleForm::Bit_ND_GoClick(TObject*) {
  if (!ListsRead(*this)) return;
  if (Query.CodeList.empty() || Query.ItemList.empty()) return ShowDataEmpty(false);
  INIMenu(1);
  if (Query.LayoutCode < 10) GetComboBox1();
  KBX_ReadData();
}

void TModuleForm::Bit_SH_GoClick(TObject*) {
  if (!ListsRead(*this)) return;
  if (Query.CodeList.empty() || Query.ItemList.empty() || Query.DateList.empty())
    return ShowDataEmpty(true);
  INIMenu(1);
  if (Query.LayoutCode < 10) GetComboBox1();
  ShowDatePages(*this);
  KBX_ReadData();
}

void TModuleForm::ViewFinGo(bool chooseLayout) {
  if (!ListsRead(*this)) return;
  if (Query.DateList.empty() || Query.CodeList.empty() || Query.ItemList.empty())
    return ShowDataEmpty(true);
  INIMenu(1);
  if (!FetcherOf(module_, FetcherCode)) return;
  if (chooseLayout) {
    if (Query.AutoLayout && MenuItem("M_Auto")->Checked) {
      const int before = Query.LayoutCode;
      Check_ChangItem();
      if (Query.LayoutCode != before) Query.ComboIndex = -1;
    }
    GetComboBox1();
    Query.AutoLayout = true;
  }
  KBX_ReadData();
}

void TModuleForm::WireViewPanel() {
  Dummy->OnClick = [this](TObject*) { MainBBSClose(); };
  cmb_Key1->OnClick = [this](TObject* s) { ComboBox1Click(s); };
  cmb_Key1->OnKeyPress = [this](TObject* s, char& k) { ComboBox1KeyPress(s, k); };
}

int TModuleForm::MemoryWay() const {
  return StrToIntDef(Query.ViewMemo.substr(0, Query.ViewMemo.find(';')), 0);
}

void TModuleForm::PutCaptionTitle() {
  if (Query.LayoutCode == 0) MGrid->SetCell(1, 3, CaptionC);
  if (Query.LayoutCode == 1) MGrid->SetCell(3, 1, CaptionC);
}

void TModuleForm::ViewDateClick(TObject*) {
  ExpDateList("C", FreqCode, DATEFMT, GsDbfPath, TableName, Query.DateList, GsDate_Rang);
}

}  // namespace kestrin
