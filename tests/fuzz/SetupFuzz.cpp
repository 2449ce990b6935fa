// Setup records: any text is read without harm in each module's flavour, and
// a record read in full writes back to a text that reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/SetupRecord.h"

namespace {

bool Complete(const kestrin::TSetupRecord& r, kestrin::TSetupFlavour flavour) {
  bool all = r.SavedAt && r.EntryIndex && r.LangCode && r.ComboIndex && r.ViewOption && r.DateFmt &&
             r.StartDate && r.EndDate && r.LayoutCode && r.NaFmt && r.Dec && r.Com && r.SortKey &&
             r.QueryWay;
  return all && (flavour == kestrin::TSetupFlavour::Quote || r.Dates);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (auto flavour : {kestrin::TSetupFlavour::Corp, kestrin::TSetupFlavour::Fund,
                       kestrin::TSetupFlavour::Quote}) {
    kestrin::TSetupRecord record;
    std::string error;
    if (!kestrin::ParseSetupRecord(text, flavour, record, error)) {
      if (record != kestrin::TSetupRecord{}) std::abort();  // a refused record changes nothing
      continue;
    }
    if (!Complete(record, flavour)) continue;
    kestrin::TSetupRecord again;
    if (!kestrin::ParseSetupRecord(kestrin::WriteSetupRecord(record, flavour), flavour, again,
                                   error) ||
        again != record)
      std::abort();
  }
  return 0;
}
