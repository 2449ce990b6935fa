// The price-quote module: every entry opens one of five pickers; a confirmed
// selection opens the standard query panel, which fetches through one of two
// fetchers.
#include "modules/quote/QuoteView.h"

#include "platform/SysUtils.h"
#include "services/quotefetch/QuoteFetch.h"
#include "services/quotepick/QuotePick.h"

namespace kestrin {

bool TfrmCei::RunPicker(int slot) {
  std::string ctx = SelectionContext();
  switch (slot) {
    case 0: return GetStock(ctx, "CEI", CodeGroupKey, LangCode, *CodeList, *ItemList);
    case 1: return GetSINGLE(ctx, "CEI", CodeGroupKey, LangCode, *CodeList, *ItemList);
    case 2: return GetCROSS(ctx, LangCode, *CodeList, *ItemList);
    case 3: return GetCCMDITM(ctx, "CEI", CodeGroupKey, LangCode, *CodeList, *ItemList);
    case 4: return GetCfund(ctx, "CEI", CodeGroupKey, LangCode, *CodeList, *ItemList);
    default: return false;
  }
}

void TfrmCei::OpenEntryView() {
  int slot = SlotOf(Module().PickerList, Trim(PickerCode).empty() ? std::string() : PickerCode);
  if (slot < 0) return;
  DragEnabled = true;
  if (RunPicker(slot) && !CodeList->empty() && !ItemList->empty()) MainOption();
}

void TfrmCei::FetchSlot(int slot) {
  if (slot == 0) PutKBXBDE(FetchArgs);
  if (slot == 1) PutKBXCMDBDE(FetchArgs);
}

}  // namespace kestrin
