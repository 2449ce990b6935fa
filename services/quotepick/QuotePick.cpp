// The price-quote picker package.
#include "services/quotepick/QuotePick.h"

#include "services/pickkit/PickerDialog.h"

namespace kestrin {

namespace {
// The module code GetCROSS passes to RunPicker, since it takes none from its caller; the other
// pickers pass on the one they are given.
constexpr const char* kModule = "CEI";
}

// The code-group key is accepted but not passed on; the default style lets any number of codes and
// items be chosen.
bool GetStock(const std::string& context, const std::string& moduleCode,
              const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
              TEdbList& items) {
  return pick::RunPicker(context, moduleCode, lang, codes, items);
}

bool GetSINGLE(const std::string& context, const std::string& moduleCode,
               const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
               TEdbList& items) {
  // SingleCode lets exactly one series be chosen while items stay multiple.
  return pick::RunPicker(context, moduleCode, lang, codes, items, {.SingleCode = true});
}

bool GetCCMDITM(const std::string& context, const std::string& moduleCode,
                const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
                TEdbList& items) {
  return pick::RunPicker(context, moduleCode, lang, codes, items);
}

bool GetCfund(const std::string& context, const std::string& moduleCode,
              const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
              TEdbList& items) {
  return pick::RunPicker(context, moduleCode, lang, codes, items);
}

bool GetCROSS(const std::string& context, const std::string& lang, TCorList& codes,
              TEdbList& items) {
  // SingleItem limits the choice to one item while series stay multiple.
  return pick::RunPicker(context, kModule, lang, codes, items, {.SingleItem = true});
}

}  // namespace kestrin
