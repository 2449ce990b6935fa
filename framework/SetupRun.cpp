// A saved setup run without the window (kestrin-run): one opened with its
// dates moved and its table fetched, the selection written as the text file
// of the File menu.
#include "framework/Export.h"
#include "framework/ModuleForm.h"
#include "framework/SetupDates.h"
#include "platform/Dialogs.h"
#include "services/datastore/DataStore.h"
#include "services/outtools/OutTools.h"

namespace kestrin {

bool TModuleForm::MoveRecordDates(std::string& record, const TSetupDateMove& move) const {
  TSetupRecord r;
  std::string error;
  // A record that cannot be read, or names no entry, is left for the restore
  // to report as the window reports it.
  if (!ParseSetupRecord(record, SetupFlavour(), r, error) || !r.EntryIndex || !MenuEntryList ||
      *r.EntryIndex < 0 || *r.EntryIndex >= static_cast<int>(MenuEntryList->size()))
    return true;
  const TsysMenu& entry = (*MenuEntryList)[static_cast<size_t>(*r.EntryIndex)];
  std::shared_ptr<TDataStore> store;
  auto open = [&] {
    if (!store) store = TDataStore::OpenFolder(GsDbfPath);
    return store.get();
  };
  const std::string& table = entry.TableName();
  TTableDates dates{
      [&](const std::string& first, const std::string& last) {
        return open()->Dates(table, first, last);
      },
      [&](int count, const std::string& upTo) { return open()->LastDates(table, count, upTo); }};
  try {
    MoveSetupDates(r, entry.Freq(), move, dates);
  } catch (const std::exception& e) {
    ShowMessage(DataStoreErrorText(e));
    return false;
  }
  record = WriteSetupRecord(r, SetupFlavour());
  return true;
}

TSetupRunResult TModuleForm::RunSetup(const std::string& name, const TSetupDateMove& move) {
  std::string record;
  TCorList codes, codes2;
  TEdbList items;
  GetSaveFileDoc(module_.Code, GsSetupini, name, record, codes, codes2, items);
  if (record.empty()) return TSetupRunResult::NoSuchSetup;
  SetupName = name;
  if (!MoveRecordDates(record, move)) return TSetupRunResult::NotFetched;
  const int fetchesBefore = fetchCount_;
  if (!RestoreSetup(record, std::move(codes), std::move(codes2), std::move(items)))
    return TSetupRunResult::NotRestored;
  // Views that the restore opens fetch at once; the query panel waits for Go.
  if (fetchCount_ == fetchesBefore && BitGo->Visible && BitGo->Enabled) BitGo->Click();
  return fetchCount_ == fetchesBefore ? TSetupRunResult::NotFetched : TSetupRunResult::Fetched;
}

void TModuleForm::SaveSelectionText(const std::string& path) const {
  WriteWholeFile(path, SelectionText());
}

}  // namespace kestrin
