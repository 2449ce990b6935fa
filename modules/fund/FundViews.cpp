// The fund module's part of choosing an entry, its picker button and its
// fetch dispatch. Entries without a view code reach the standard query panel
// through the fund picker.
#include "modules/fund/FundView.h"

#include "platform/SysUtils.h"
#include "services/fundfetch/FundFetch.h"
#include "services/fundpick/FundPick.h"

namespace kestrin {

void TfrmsFu::OpenEntryView() {
  if (!Trim(ViewCode).empty()) return;  // the fund views open their own way
  int slot = SlotOf(Module().PickerList, Trim(PickerCode).empty() ? std::string() : PickerCode);
  if (slot < 0) return;
  DragEnabled = true;
  bool confirmed = true;
  if (slot == 3)
    confirmed = GetSfund(SelectionContext(), "SFU", CodeGroupKey, LangCode, *CodeList, *ItemList);
  if (confirmed && !CodeList->empty() && !ItemList->empty()) MainOption();
}

void TfrmsFu::BitItemClick(TObject*) {
  int slot = SlotOf(Module().PickerList, PickerCode);
  if (slot < 0) return;
  ComboIndex = -1;
  std::string ctx = SelectionContext();
  if (slot == 3) GetSfund(ctx, "SFU", CodeGroupKey, LangCode, *CodeList, *ItemList);
  if (slot == 4) GetSfu_ITEM(ctx, "SFU", CodeGroupKey, LangCode, *CodeList, *ItemList);
  if (slot == 5) GetSFUNFIN(ctx, "SFU", CodeGroupKey, LangCode, *CodeList, *ItemList);
}

void TfrmsFu::FetchSlot(int slot) {
  switch (slot) {
    case 1:
      PUTNODBDE(FetchArgs, TableName);
      if (LayoutCode == 0) MGrid->SetCell(1, 3, CaptionC);
      if (LayoutCode == 1) MGrid->SetCell(3, 1, CaptionC);
      break;
    case 2: PUTFSHLRBDE(FetchArgs, TableName, FreqCode); break;
    case 3:
      PUTNODMUL(FetchArgs, TableName);
      if (LayoutCode == 0)
        for (int r = 3; r < MGrid->RowCount(); ++r) MGrid->SetCell(1, r, CaptionC);
      if (LayoutCode == 1)
        for (int c = 3; c < MGrid->ColCount(); ++c) MGrid->SetCell(c, 1, CaptionC);
      break;
    case 4: PUTEXKBXBDE(FetchArgs, TableName, FreqCode); break;
    default: break;  // slot 0: the table is built from the empty master grid
  }
}

}  // namespace kestrin
