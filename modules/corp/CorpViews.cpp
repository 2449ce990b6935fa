// The listed-company module's views: the STOCK_O view (company data without
// dates), the STOCK_D view (dated company data over a date list) and the
// FINRFIN view (financial statements, consolidated or parent-only), each with
// its query-way box, Go handler, picker and date buttons, and the fetch
// dispatch of the module.
#include "modules/corp/CorpView.h"

#include "platform/SysUtils.h"
#include "services/corpfetch/CorpFetch.h"
#include "services/corppick/CorpPick.h"
#include "services/pickkit/DateLists.h"

namespace kestrin {

void TfrmSgp::OpenEntryView() {
  int slot = SlotOf(Module().Views, ViewCode);
  if (slot < 0) return;
  Query.DragEnabled = true;
  ViewListsUnread = (slot == 1 || slot == 2) &&
                    !IniExpDList(FreqCode, GsDbfPath, TableName, Query.DateList, GsDate_Rang);
  OpenView(slot);
  CkGroup_Menu();
  CkGrpIm_Menu();
}

void TfrmSgp::RestoreEntryView() {
  // The lists and dates come from the setup.
  int slot = SlotOf(Module().Views, ViewCode);
  if (slot < 0) return;
  Query.DragEnabled = true;
  OpenView(slot);
  CkGroup_Menu();
  CkGrpIm_Menu();
}

void TfrmSgp::OpenView(int slot) {
  switch (slot) {
    case 0:
      CorbasInit();
      break;
    case 1:
      SGP_PGBLISTInit();
      break;
    case 2:
      Sgp_FINinit();
      break;
    default:
      break;
  }
}

void TfrmSgp::LoadAll() {
  Query.CodeList.clear();
  Query.ItemList.clear();
  if (ViewListsUnread) return;
  ViewListsUnread =
      !GetCorList(GsDbfPath, GroupCode, EntryCode, FreqCode, Query.ItemList, Query.CodeList);
}

bool TfrmSgp::ReadViewLists() {
  const int slot = SlotOf(Module().Views, ViewCode);
  ViewListsUnread = (slot == 1 || slot == 2) && Query.DateList.empty() &&
                    !IniExpDList(FreqCode, GsDbfPath, TableName, Query.DateList, GsDate_Rang);
  if (!ViewListsUnread && QueryWay() == 0) {
    LoadAll();
    if (!ViewListsUnread) GetComboBox1();
  }
  return !ViewListsUnread;
}

void TfrmSgp::OpenCommon(View view) {
  std::unique_ptr<TBusyCursor> busy;
  if (view != View::StockD) busy = std::make_unique<TBusyCursor>();
  // Flags and data shape.
  if (view == View::Fin) {
    Query.DragEnabled = true;
    Query.DimCode = "3";
  } else {
    Query.DragEnabled = false;
    // The dated view's date titles follow the date format, as every other
    // table's do; the profile view's titles are no dates.
    Query.FmtDateHeaders = view == View::StockD;
    Query.DimCode = "2";
  }
  // Layout: each control 4 pixels right of the one before it.
  cmb_Key1->SetBounds(6, 6, 130, 20);
  cmb_Key1->Visible = true;
  BitItem->SetBounds(140, 3, 56, 30);
  BitDate->SetBounds(200, 3, 56, 30);
  BitGo->SetBounds(260, 3, 36, 30);
  BitGo->Visible = true;
  if (view == View::StockD) {
    BitItem->Visible = false;
    BitDate->Visible = true;
    rdoQryWay->SetBounds(300, 1, 150, 30);
  } else {
    BitChange->SetBounds(300, 3, 36, 30);
    BitChange->Visible = false;
    if (view == View::Fin) BitDate->Visible = true;
    rdoQryWay->SetBounds(340, 1, 150, 30);
  }
  rdoQryWay->Visible = true;
  Panel1->Visible = true;
  BitItem->Caption = Txt("公司", "Company");
  rdoQryWay->Caption = Txt("查詢方式", "Search Option");
  rdoQryWay->OnClick = DoNothing;
  rdoQryWay->Items.Clear();
  rdoQryWay->Items.Add(Txt("全部項目", "All Item"));
  rdoQryWay->Items.Add(view == View::StockD ? Txt("多選項目", "Mul Item")
                                            : Txt("多選公司", "Mul Com."));
  if (view == View::StockD) {
    Query.ViewOption = EntryCode == "FIC3" || EntryCode == "FIC4" ? "GPDM+BDGGR" : "GPDM+BDSJ";
  } else if (view == View::Fin && EntryCode.size() >= 4) {
    char c = EntryCode[3];
    if (c == '2')
      Query.ViewOption = "GPDM+BDSJ";
    else if (c == '3' || c == '4' || c == '7')
      Query.ViewOption = "合並";
    else if (c == '8' || c == '9' || c == 'C')
      Query.ViewOption = "母公司";
  }
  // The query way.
  if (!Query.Restored) {
    rdoQryWay->SetItemIndex(0);
    Query.ComboIndex = 0;
    Query.LayoutCode = view == View::StockD ? 0 : 1;
    LoadAll();
    Query.ViewMemo = "0;";
  } else {
    rdoQryWay->SetItemIndex(MemoryWay());
  }
  // The page selector and the handlers.
  GetComboBox1();
  WireViewPanel();
  switch (view) {
    case View::StockO:
      rdoQryWay->OnClick = [this](TObject* s) { RGPClick(s); };
      BitGo->OnClick = [this](TObject* s) { Bit_ND_GoClick(s); };
      break;
    case View::StockD:
      rdoQryWay->OnClick = [this](TObject* s) { RGPPGBClick(s); };
      BitGo->OnClick = [this](TObject* s) { Bit_SH_GoClick(s); };
      BitDate->OnClick = [this](TObject* s) { ViewDateClick(s); };
      break;
    case View::Fin:
      rdoQryWay->OnClick = [this](TObject* s) { RGPFinClick(s); };
      BitGo->OnClick = [this](TObject* s) { Fin_BitGoClick(s); };
      break;
  }
  BitItem->OnClick = [this](TObject* s) { BitItemClick(s); };
  // Focus.
  if (view == View::Fin || !(Query.Restored && QueryWay() == 1)) cmb_Key1->SetFocus();
  // A restored view fetches at once.
  if (Query.Restored) {
    if (QueryWay() == 0) {
      BitItem->Visible = false;
      cmb_Key1->Visible = true;
    } else {
      BitItem->Visible = true;
      if (view != View::Fin) cmb_Key1->Visible = false;
    }
    if (view == View::StockO) FdGRID->Visible = false;
    BitGo->Click();
    if (view == View::Fin) Query.Restored = false;
  }
}

void TfrmSgp::CorbasInit() {
  OpenCommon(View::StockO);
}
void TfrmSgp::SGP_PGBLISTInit() {
  OpenCommon(View::StockD);
}
void TfrmSgp::Sgp_FINinit() {
  OpenCommon(View::Fin);
}

void TfrmSgp::SwitchWay(bool dated) {
  StoreWay();
  FdGRID->Visible = false;
  const bool all = QueryWay() == 0;
  BitItem->Visible = !all;
  cmb_Key1->Visible = all;
  if (all) {
    // The profile view always shows items down; the dated view keeps the
    // direction of its date pages.
    Query.LayoutCode = dated && Query.LayoutCode == 20 ? 0 : 1;
    Query.ComboIndex = 0;
    ViewListsUnread = false;
    LoadAll();
    GetComboBox1();
  } else {
    Query.ComboIndex = -1;
    Query.CodeList.clear();
    Query.ItemList.clear();
    Query.LayoutCode = Query.LayoutCode != 0 ? 21 : 20;
    if (!dated) cmb_Key1->Items.Clear();
  }
  if (!dated) cmb_Key1->SetItemIndex(Query.ComboIndex);
}

void TfrmSgp::RGPClick(TObject*) {
  SwitchWay(false);
}
void TfrmSgp::RGPPGBClick(TObject*) {
  SwitchWay(true);
}

void TfrmSgp::RGPFinClick(TObject*) {
  StoreWay();
  if (QueryWay() == 0) {
    FdGRID->Visible = false;
    BitItem->Visible = false;
    Query.LayoutCode = 1;
    Query.ComboIndex = 0;
    ViewListsUnread = false;
    LoadAll();
    GetComboBox1();
    MenuItem("M_GridChang")->Visible = false;
    BitChange->Visible = false;
  } else {
    Query.ComboIndex = -1;
    FdGRID->Visible = false;
    BitItem->Visible = true;
    Query.CodeList.clear();
    Query.ItemList.clear();
    MenuItem("M_GridChang")->Visible = true;
    BitChange->Visible = true;
    cmb_Key1->Items.Clear();
  }
}

void TfrmSgp::Fin_BitGoClick(TObject*) {
  ViewFinGo(QueryWay() == 1);
}

void TfrmSgp::BitItemClick(TObject*) {
  if (SlotOf(Module().Pickers, PickerCode) != 0) return;
  Query.ComboIndex = -1;
  GetSGPStock(SelectionContext(), "SGP", Query.CodeGroupKey, Query.LangCode, Query.CodeList,
              Query.ItemList);
  CkGroup_Menu();
  CkGrpIm_Menu();
}

// Each fetcher with the entry's table (and frequency); a table without dates
// gets the entry's caption over its one line's title.
const std::array<TFetcher, 6> kCorpFetchers{{
    {"NODBDE",
     [](TModuleForm& f) {
       PUTNODBDE(f.FetchRequest, *f.FetchSink, f.TableName);
       f.PutCaptionTitle();
     }},
    {"PGBLIST",
     [](TModuleForm& f) { PUTFSHLRBDE(f.FetchRequest, *f.FetchSink, f.TableName, f.FreqCode); }},
    {"SGPEXBDE",
     [](TModuleForm& f) { PUTEXKBXBDE(f.FetchRequest, *f.FetchSink, f.TableName, f.FreqCode); }},
    {"FINBDE",
     [](TModuleForm& f) { PUTFINBDE(f.FetchRequest, *f.FetchSink, f.TableName, f.FreqCode); }},
    {"RATBDE",
     [](TModuleForm& f) { PUTRATBDE(f.FetchRequest, *f.FetchSink, f.TableName, f.FreqCode); }},
    {"FINBDE1",
     [](TModuleForm& f) { PUTFINBDE1(f.FetchRequest, *f.FetchSink, f.TableName, f.FreqCode); }},
}};

}  // namespace kestrin
