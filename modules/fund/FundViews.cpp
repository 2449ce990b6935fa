// The fund module's views (fund data without dates, dated fund data with the
// announcement viewer, fund financial data), its part of choosing an entry,
// its picker button and its fetch dispatch. Entries without a view code reach
// the standard query panel through the fund picker.
#include "modules/fund/FundView.h"

#include <optional>

#include "modules/fund/Announcement.h"
#include "platform/SysUtils.h"
#include "services/fundfetch/FundFetch.h"
#include "services/fundpick/FundPick.h"
#include "services/pickkit/DateLists.h"

namespace kestrin {

// An entry with a view code opens one of the three views; an entry without one goes the picker way
// to the standard query panel.
void TfrmsFu::OpenEntryView() {
  if (!Trim(ViewCode).empty()) {
    const int slot = SlotOf(Module().Views, ViewCode);
    if (slot == 0) OpenView(0);
    if (slot == 1) {
      // A failed date-list read sets ViewListsUnread before the view opens, so LoadByEntry inside
      // it reads no item lists from that store either.
      ViewListsUnread = !IniExpDList(FreqCode, GsDbfPath, TableName, Query.DateList, GsDate_Rang);
      OpenView(1);
    }
    if (slot == 2) {
      Query.ItemGroupsOn = true;
      Query.ItemGroupKey = GroupCode + EntryCode;
      // The financial view first asks the user through its picker; it opens only when the picker
      // confirms and both lists hold entries, yet the group menu below is still checked.
      if (GetSFUNFIN(SelectionContext(), "SFU", Query.CodeGroupKey, Query.LangCode, Query.CodeList,
                     Query.ItemList) &&
          !Query.CodeList.empty() && !Query.ItemList.empty()) {
        ViewListsUnread = !IniExpDList(FreqCode, GsDbfPath, TableName, Query.DateList, GsDate_Rang);
        OpenView(2);
        CkGrpIm_Menu();
      }
    }
    // An unknown view code (slot -1) returns without touching the menus.
    if (slot >= 0) CkGroup_Menu();
    return;
  }
  const int slot = SlotOf(Module().Pickers, PickerCode);
  if (slot < 0) return;
  Query.DragEnabled = true;
  bool confirmed = true;
  // Only the SFUFUND picker asks for a selection here; the other picker slots keep confirmed true
  // and reach MainOption only when the lists already hold entries.
  if (slot == 3)
    confirmed = GetSfund(SelectionContext(), "SFU", Query.CodeGroupKey, Query.LangCode,
                         Query.CodeList, Query.ItemList);
  if (confirmed && !Query.CodeList.empty() && !Query.ItemList.empty()) {
    CkGroup_Menu();
    MainOption();
  }
}

// Unlike the opening path, this reads no date list and shows no picker dialog: whatever the setup
// restored decides what opens.
void TfrmsFu::RestoreEntryView() {
  // The lists and dates come from the setup; the views fetch at once.
  if (!Trim(ViewCode).empty()) {
    const int slot = SlotOf(Module().Views, ViewCode);
    if (slot < 0) return;
    if (slot == 0 || slot == 1) OpenView(slot);
    if (slot == 2) {
      Query.ItemGroupsOn = true;
      Query.ItemGroupKey = GroupCode + EntryCode;
      if (!Query.CodeList.empty() && !Query.ItemList.empty()) {
        OpenView(2);
        CkGrpIm_Menu();
      }
    }
    CkGroup_Menu();
    return;
  }
  const int slot = SlotOf(Module().Pickers, PickerCode);
  if (slot < 0) return;
  Query.DragEnabled = true;
  if (!Query.CodeList.empty() && !Query.ItemList.empty()) {
    CkGroup_Menu();
    MainOption();
    // The picker way fetches right after the query panel is set up.
    BitGo->Click();
  }
}

void TfrmsFu::OpenView(int slot) {
  switch (slot) {
    case 0:
      FundbasInit();
      break;
    case 1:
      FUN_SHOLDEInit();
      break;
    case 2:
      FUN_FINinit();
      break;
    default:
      break;
  }
}

void TfrmsFu::LoadByEntry(Loading when) {
  Query.CodeList.clear();
  Query.ItemList.clear();
  // The step is stored before the early return, so ReadViewLists can later repeat the same read
  // even when this one was skipped.
  loading_ = when;
  if (ViewListsUnread) return;
  // The key runs frequency, then entry, then group: the reverse order of the group-plus-entry test
  // in FUN_SHOLDEInit.
  const std::string key = FreqCode + EntryCode + GroupCode;
  bool read = true;
  // The first matching branch wins, so a dated opening reads the fund list even for FU13 or FU16.
  if (when == Loading::DatedOpen || EntryCode == "FU11" || EntryCode == "FU15") {
    read = GetFunList(GsDbfPath, key, Query.CodeList, Query.ItemList);
  } else if (EntryCode == "FU13") {
    read = GetFDCORP(GsDbfPath, key, Query.CodeList, Query.ItemList);
  } else if (EntryCode == "FU16") {
    read = GetFU_TRUE(GsDbfPath, key, Query.CodeList, Query.ItemList);
  } else if (when == Loading::AllItems) {
    read = GetFunList(GsDbfPath, key, Query.CodeList, Query.ItemList);
  }  // a view opening for any other entry leaves the lists empty
  // read stays true when no reader ran, so the empty lists of a plain view opening count as no
  // failure.
  ViewListsUnread = !read;
}

bool TfrmsFu::ReadViewLists() {
  const int slot = SlotOf(Module().Views, ViewCode);
  // The date list is read again only for the dated and financial views, and only when it is empty.
  ViewListsUnread = (slot == 1 || slot == 2) && Query.DateList.empty() &&
                    !IniExpDList(FreqCode, GsDbfPath, TableName, Query.DateList, GsDate_Rang);
  // The financial view's lists come from its picker and are never read here; the item lists are
  // read again only in the all-items way, for the same step that was last recorded.
  if (!ViewListsUnread && slot != 2 && QueryWay() == 0) {
    LoadByEntry(loading_);
    if (!ViewListsUnread) GetComboBox1();
  }
  return !ViewListsUnread;
}

void TfrmsFu::LayOutView(bool dated) {
  Query.DragEnabled = false;
  // The dated view's date titles follow the date format, as every other
  // table's do; the profile view's titles are no dates.
  Query.FmtDateHeaders = dated;
  Query.DimCode = "2";
  // Each control 4 pixels right of the one before it.
  const int comboWidth = dated ? 130 : EntryCode == "FU13" ? 180 : 150;
  cmb_Key1->SetBounds(6, 6, comboWidth, 20);
  cmb_Key1->Visible = true;
  int left = 6 + comboWidth + 4;
  BitItem->SetBounds(left, 3, 56, 30);
  // The all-items way uses the combo; FUNRGPClick shows the item button for the multi-select way.
  BitItem->Visible = false;
  left += 60;
  if (dated) {
    BitDate->SetBounds(left, 3, 56, 30);
    BitDate->Caption = "日期";
    BitDate->Visible = true;
    left += 60;
  }
  BitGo->SetBounds(left, 3, 36, 30);
  BitGo->Visible = true;
  left += 40;
  rdoQryWay->SetBounds(left, 1, 150, 30);
  rdoQryWay->Visible = true;
  Panel1->Visible = true;
  BitItem->Caption = Txt("選項", "Item");
  rdoQryWay->Caption = Txt("查詢方式", "Search Option");
  // The box holds a no-op handler while it is cleared, refilled and set, and gets the real handler
  // only after the lists and combo are in place.
  rdoQryWay->OnClick = DoNothing;
  rdoQryWay->Items.Clear();
  rdoQryWay->Items.Add(Txt("全部項目", "All Item"));
  rdoQryWay->Items.Add(Txt("多選項目", "Mul Item"));
  // A restored view keeps its lists and layout from the setup and takes only its query way from
  // MemoryWay.
  if (!Query.Restored) {
    LoadByEntry(dated ? Loading::DatedOpen : Loading::ViewOpen);
    Query.ComboIndex = 0;
    rdoQryWay->SetItemIndex(0);
    // Layout 0 or 1 here; FUNRGPClick maps it to 20 or 21 for multi-select and back.
    Query.LayoutCode = dated || EntryCode == "FU15" ? 0 : 1;
    Query.ViewMemo = "0;";
  } else {
    rdoQryWay->SetItemIndex(MemoryWay());
  }
  GetComboBox1();
  WireViewPanel();
  BitItem->OnClick = [this](TObject* s) { BitItemClick(s); };
  rdoQryWay->OnClick = [this](TObject* s) { FUNRGPClick(s); };
  if (dated) {
    BitGo->OnClick = [this](TObject* s) { Bit_SH_GoClick(s); };
    BitDate->OnClick = [this](TObject* s) { ViewDateClick(s); };
  } else {
    BitGo->OnClick = [this](TObject* s) { Bit_ND_GoClick(s); };
  }
}

void TfrmsFu::FundbasInit() {
  {
    // The busy cursor covers only the layout; a restored view's fetch runs after it is gone.
    TBusyCursor busy;
    LayOutView(false);
    cmb_Key1->SetFocus();
  }
  if (Query.Restored) BitGo->Click();
}

void TfrmsFu::FUN_SHOLDEInit() {
  {
    TBusyCursor busy;
    LayOutView(true);
    // Only group "SF1 " with entry FU17 gets the announcement double-click.
    if (GroupCode + EntryCode == "SF1 FU17")
      GridDblClickHook = [this](TObject* s, int c, int r) { PROCLAIM_DblClick(s, c, r); };
    cmb_Key1->SetFocus();
  }
  if (Query.Restored) BitGo->Click();
}

void TfrmsFu::FUNRGPClick(TObject*) {
  Query.ViewMemo = std::to_string(QueryWay()) + ";";
  if (QueryWay() == 0) {
    // 20 goes back to 0, while 21 or any other value becomes 1.
    Query.LayoutCode = Query.LayoutCode == 20 ? 0 : 1;
    BitItem->Visible = false;
    cmb_Key1->Visible = true;
    // Cleared so that a failed read earlier does not stop this one.
    ViewListsUnread = false;
    LoadByEntry(Loading::AllItems);
    Query.ComboIndex = 0;
    GetComboBox1();
  } else {
    // 0 becomes 20 and any other value 21, remembering the direction for the way back.
    Query.LayoutCode = Query.LayoutCode != 0 ? 21 : 20;
    BitItem->Visible = true;
    cmb_Key1->Visible = false;
    Query.ComboIndex = -1;
    Query.CodeList.clear();
    Query.ItemList.clear();
  }
}

void TfrmsFu::FUN_FINinit() {
  // The financial view has no query-way box; its lists come from the picker, so only the combo
  // index is reset.
  Query.ComboIndex = 0;
  MenuItem("M_Stat")->Visible = true;
  MenuItem("M_GridChang")->Enabled = true;
  cmb_Key1->SetBounds(6, 6, 150, 20);
  cmb_Key1->Visible = true;
  BitItem->SetBounds(160, 3, 56, 30);
  BitDate->SetBounds(220, 3, 56, 30);
  BitGo->SetBounds(280, 3, 36, 30);
  BitChange->SetBounds(320, 3, 36, 30);
  for (TControl* c : {static_cast<TControl*>(BitItem), static_cast<TControl*>(BitDate),
                      static_cast<TControl*>(BitGo), static_cast<TControl*>(BitChange)})
    c->Visible = true;
  BitChange->Enabled = true;
  rdoQryWay->Visible = false;
  Panel1->Visible = true;
  BitItem->Caption = "選項";
  BitDate->Caption = "日期";
  WireViewPanel();
  BitGo->OnClick = [this](TObject* s) { Fin_BitGoClick(s); };
  BitItem->OnClick = [this](TObject* s) { BitItemClick(s); };
  BitDate->OnClick = [this](TObject* s) { ViewDateClick(s); };
  // Pending window events are handled before a restored view fetches.
  Application()->ProcessMessages();
  if (Query.Restored) BitGo->Click();
}

void TfrmsFu::Fin_BitGoClick(TObject*) {
  // Always the multi-select way, since this view hides the query-way box.
  ViewFinGo(true);
}

void TfrmsFu::PROCLAIM_DblClick(TObject*, int Col, int Row) {
  // The first column and the first row are never read as announcement cells.
  if (Col == 0 || Row == 0 || !FdGRID) return;
  const std::optional<int> record = AnnouncementRecord(std::string(FdGRID->Cell(Col, Row)));
  if (!record) return;
  fundfetch::ShowMenoText(GsDbfPath, TableName, "wdnr", pnlCaption->Caption() + "公告內容",
                          *record);
}

void TfrmsFu::BitItemClick(TObject*) {
  int slot = SlotOf(Module().Pickers, PickerCode);
  if (slot < 0) return;
  // Slots other than 3, 4 and 5 open no dialog; they only reset the combo index and recheck the
  // group menu. The picker results are not checked: the lists stay as the dialog left them.
  Query.ComboIndex = -1;
  std::string ctx = SelectionContext();
  if (slot == 3)
    GetSfund(ctx, "SFU", Query.CodeGroupKey, Query.LangCode, Query.CodeList, Query.ItemList);
  if (slot == 4)
    GetSfu_ITEM(ctx, "SFU", Query.CodeGroupKey, Query.LangCode, Query.CodeList, Query.ItemList);
  if (slot == 5) {
    GetSFUNFIN(ctx, "SFU", Query.CodeGroupKey, Query.LangCode, Query.CodeList, Query.ItemList);
    // Only the financial picker rechecks the item-group menu.
    CkGrpIm_Menu();
  }
  CkGroup_Menu();
}

// Each fetcher with the entry's table (and frequency); tables without dates
// get the entry's caption over the titles of their lines. "KBXBDE" has no
// fetcher here: its table is built from the empty master grid.
const std::array<TFetcher, 5> kFundFetchers{{
    {"KBXBDE", nullptr},
    {"NODBDE",
     [](TModuleForm& f) {
       PUTNODBDE(f.FetchRequest, *f.FetchSink, f.TableName);
       f.PutCaptionTitle();
     }},
    {"FUNSHLR",
     [](TModuleForm& f) { PUTFSHLRBDE(f.FetchRequest, *f.FetchSink, f.TableName, f.FreqCode); }},
    {"NODMUL",
     [](TModuleForm& f) {
       PUTNODMUL(f.FetchRequest, *f.FetchSink, f.TableName);
       TStringGrid& m = *f.MGrid;
       // Layout 0 writes the caption down column 1 from row 3 (rows 3 to 5 of a six-row grid);
       // layout 1 writes it across row 1 from column 3; layouts 20 and 21 leave the grid as
       // fetched.
       if (f.Query.LayoutCode == 0)
         for (int r = 3; r < m.RowCount(); ++r) m.SetCell(1, r, f.CaptionC);
       if (f.Query.LayoutCode == 1)
         for (int c = 3; c < m.ColCount(); ++c) m.SetCell(c, 1, f.CaptionC);
     }},
    {"EXKBXBDE",
     [](TModuleForm& f) { PUTEXKBXBDE(f.FetchRequest, *f.FetchSink, f.TableName, f.FreqCode); }},
}};

}  // namespace kestrin
