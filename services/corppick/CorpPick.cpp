// The listed-company picker package.
#include "services/corppick/CorpPick.h"

#include "services/pickkit/PickKit.h"
#include "services/pickkit/PickerDialog.h"

namespace kestrin {

namespace {
// Module code handed to the picker kit for this package's lists.
constexpr const char* kModule = "SGP";
}

// freqCode is not passed on, and every code is loaded. The kit takes the code list before the item
// list.
bool GetCorList(const std::string& dataFolder, const std::string& groupCode,
                const std::string& entryCode, const std::string& freqCode, TEdbList& items,
                TCorList& codes) {
  return pick::LoadEntryLists(kModule, dataFolder, groupCode, entryCode, pick::TCodeFilter::All,
                              codes, items);
}

// The selection context, module code and language go to the dialog; codeGroupKey is not used.
void GetSGPStock(const std::string& context, const std::string& moduleCode,
                 const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
                 TEdbList& items) {
  pick::RunPicker(context, moduleCode, lang, codes, items);
}

}  // namespace kestrin
