// The fund picker package.
#include "services/fundpick/FundPick.h"

#include "services/pickkit/PickKit.h"
#include "services/pickkit/PickerDialog.h"

namespace kestrin {

namespace {

// The module code under which LoadEntryLists looks up the entry's table and lists.
constexpr const char* kModule = "SFU";

// entryKey: one letter of frequency, four of entry code, then the group code.
bool Load(const std::string& dataFolder, const std::string& entryKey, pick::TCodeFilter filter,
          TCorList& codes, TEdbList& items) {
  // The key is split by position: "DFU11SF2 " gives the entry "FU11" and the group "SF2 ". A
  // one-letter key leaves both empty, and a key of two to five letters gives a shorter entry and
  // an empty group, since substr stops at the end.
  const std::string entry = entryKey.size() > 1 ? entryKey.substr(1, 4) : std::string();
  const std::string group = entryKey.size() > 5 ? entryKey.substr(5) : std::string();
  // The group goes before the entry here, in the reverse of the order they are cut from the key.
  return pick::LoadEntryLists(kModule, dataFolder, group, entry, filter, codes, items);
}

}  // namespace

bool GetFunList(const std::string& dataFolder, const std::string& entryKey, TCorList& codes,
                TEdbList& items) {
  return Load(dataFolder, entryKey, pick::TCodeFilter::All, codes, items);
}

bool GetFDCORP(const std::string& dataFolder, const std::string& entryKey, TCorList& codes,
               TEdbList& items) {
  return Load(dataFolder, entryKey, pick::TCodeFilter::ManagementCompanies, codes, items);
}

bool GetFU_TRUE(const std::string& dataFolder, const std::string& entryKey, TCorList& codes,
                TEdbList& items) {
  return Load(dataFolder, entryKey, pick::TCodeFilter::Active, codes, items);
}

// The code-group key is never read; the answer is the picker's own.
bool GetSfund(const std::string& context, const std::string& moduleCode,
              const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
              TEdbList& items) {
  return pick::RunPicker(context, moduleCode, lang, codes, items);
}

bool GetSFUNFIN(const std::string& context, const std::string& moduleCode,
                const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
                TEdbList& items) {
  return pick::RunPicker(context, moduleCode, lang, codes, items);
}

void GetSfu_ITEM(const std::string& context, const std::string& moduleCode,
                 const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
                 TEdbList& items) {
  // The picker's Boolean answer is dropped, so the caller cannot tell OK from Cancel.
  pick::RunPicker(context, moduleCode, lang, codes, items);
}

}  // namespace kestrin
