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
    case 0:
      return GetStock(ctx, "CEI", Query.CodeGroupKey, Query.LangCode, Query.CodeList,
                      Query.ItemList);
    case 1:
      return GetSINGLE(ctx, "CEI", Query.CodeGroupKey, Query.LangCode, Query.CodeList,
                       Query.ItemList);
    case 2:
      return GetCROSS(ctx, Query.LangCode, Query.CodeList, Query.ItemList);
    case 3:
      return GetCCMDITM(ctx, "CEI", Query.CodeGroupKey, Query.LangCode, Query.CodeList,
                        Query.ItemList);
    case 4:
      return GetCfund(ctx, "CEI", Query.CodeGroupKey, Query.LangCode, Query.CodeList,
                      Query.ItemList);
    default:
      return false;
  }
}

void TfrmCei::OpenEntryView() {
  int slot = SlotOf(Module().Pickers, PickerCode);
  if (slot < 0) return;
  Query.DragEnabled = true;
  if (RunPicker(slot) && !Query.CodeList.empty() && !Query.ItemList.empty()) {
    CkGroup_Menu();
    MainOption();
  }
}

void TfrmCei::RestoreEntryView() {
  // No picker runs: the lists come from the setup, and the panel fetches at
  // once. The view grid starts no drag until another entry is chosen.
  Query.DragEnabled = false;
  Query.FmtDateHeaders = true;
  if (!Query.CodeList.empty() && !Query.ItemList.empty()) {
    MainOption();
    BitGo->Click();
  }
}

// Both fetchers find the table in the records; no caption is written.
const std::array<TFetcher, 2> kQuoteFetchers{{
    {"KBXBDE", [](TModuleForm& f) { PutKBXBDE(f.FetchRequest, *f.FetchSink); }},
    {"CCMDBDE", [](TModuleForm& f) { PutKBXCMDBDE(f.FetchRequest, *f.FetchSink); }},
}};

}  // namespace kestrin
