// The OutTools operations: the store behind them, their dialogs, and the
// messages for a store that cannot be used.
#include "services/outtools/OutTools.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/GroupLines.h"
#include "services/datastore/DataStore.h"
#include "services/outtools/SetupDialogs.h"
#include "services/outtools/SetupStore.h"
#include "services/pickkit/PickKit.h"

namespace kestrin {

using outtools::EStoreError;
using outtools::TSetupStore;

namespace {

// The store of the client folder, or null when there is none (create false)
// or it cannot be used, which the user is told.
std::unique_ptr<TSetupStore> OpenStore(const std::string& clientFolder, bool create) {
  try {
    return TSetupStore::Open(clientFolder, create);
  } catch (const EStoreError& e) {
    ShowMessage(e.what());
    return nullptr;
  }
}

// Why a setup was not saved, in the module's language; name is empty when
// the store failed before the user named the setup.
std::string NotSavedText(const std::string& lang, const std::string& name,
                         const std::string& clientFolder, const EStoreError& e) {
  const bool chinese = lang == "C";
  const std::string file = TSetupStore::FileOf(clientFolder);
  std::string text = chinese ? (name.empty() ? "設定未儲存: " : "設定「" + name + "」未儲存: ")
                             : (name.empty() ? "The setup was not saved: "
                                             : "The setup \"" + name + "\" was not saved: ");
  const std::string seconds = std::to_string(outtools::kLockWaitMs / 1000);
  switch (e.Fault()) {
    case outtools::TStoreFault::Locked:
      return text + (chinese
                         ? "設定檔 " + file + " 被其他程式鎖住, 等候 " + seconds +
                               " 秒仍未釋放。請稍後再試。"
                         : "another program kept the setup store " + file +
                               " locked for more than " + seconds + " seconds. Try again later.");
    case outtools::TStoreFault::ReadOnly:
      return text + (chinese ? "設定檔 " + file + " 無法寫入 (唯讀)。"
                             : "the setup store " + file + " cannot be written (read-only).");
    case outtools::TStoreFault::Full:
      return text + (chinese ? "磁碟已滿, 設定檔 " + file + " 無法寫入。"
                             : "the disk that holds the setup store " + file + " is full.");
    case outtools::TStoreFault::Unusable:
      break;
  }
  return text + (chinese ? "設定檔 " + file + " 無法使用 (" + e.Reason() + "), 維持原狀。"
                         : "the setup store " + file + " cannot be used (" + e.Reason() +
                               "); it was left as it is.");
}

// Saves with the save dialog. The store is read and written under the busy
// pointer (a lock held by another program is waited for); a save that
// cannot be done is said once, in the module's language, and name comes
// back empty.
void SaveSetup(const std::string& lang, const std::string& clientFolder, TSetupStore& store,
               const std::string& module, std::string& name, const std::string& record,
               const TCorList& codes, const TCorList& codes2, const TEdbList& items) {
  std::vector<outtools::TSetupInfo> setups;
  try {
    TBusyCursor busy;
    setups = store.Setups(module);
  } catch (const EStoreError& e) {
    ShowMessage(NotSavedText(lang, "", clientFolder, e));
    name.clear();
    return;
  }
  outtools::TSaveSetupDialog dialog(lang, setups, name);
  name.clear();
  if (dialog.ShowModal() != mrOk) return;
  const std::string chosen = dialog.ChosenName();
  try {
    TBusyCursor busy;
    store.SaveSetup(module, chosen, record, SavingTimeText(), codes, codes2, items);
  } catch (const EStoreError& e) {
    ShowMessage(NotSavedText(lang, chosen, clientFolder, e));
    return;
  }
  name = chosen;
}

void OpenSetup(const std::string& lang, TSetupStore& store, const std::string& module,
               std::string& name, std::string& record, TCorList& codes, TCorList& codes2,
               TEdbList& items) {
  record.clear();
  outtools::TOpenSetupDialog dialog(lang, store.Setups(module), name, [&](const std::string& gone) {
    try {
      store.DeleteSetup(module, gone);
    } catch (const EStoreError& e) {
      ShowMessage(e.what());
    }
    return store.Setups(module);
  });
  name.clear();
  if (dialog.ShowModal() != mrOk) return;
  if (store.LoadSetup(module, dialog.ChosenName(), record, codes, codes2, items))
    name = dialog.ChosenName();
}

bool ReadId(const std::string& text, long long& id) {
  int v = 0;
  if (!TryStrToInt(Trim(text), v) || v <= 0) return false;
  id = v;
  return true;
}

// The menu entries of the module, or none when the menu cannot be read.
TMenuEntryList ModuleEntries(const std::string& module, const std::string& dataFolder) {
  TMenuGroupList groups;
  TMenuEntryList entries;
  if (DirectoryExists(dataFolder)) GetKBXMenuItem(module, dataFolder, groups, entries);
  return entries;
}

}  // namespace

void SaveToEXP1_Excl(int mode, const std::string& lang, const std::string& clientFolder,
                     const std::string& module, std::string& name, std::string& record,
                     TCorList& codes, TCorList& codes2, TEdbList& items) {
  // Saving makes the store; opening needs one.
  std::unique_ptr<TSetupStore> store;
  if (mode == 0) {
    try {
      TBusyCursor busy;
      store = TSetupStore::Open(clientFolder, true);
    } catch (const EStoreError& e) {
      ShowMessage(NotSavedText(lang, "", clientFolder, e));
      name.clear();
      return;
    }
    SaveSetup(lang, clientFolder, *store, module, name, record, codes, codes2, items);
    return;
  }
  store = OpenStore(clientFolder, false);
  if (!store) {
    record.clear();
    name.clear();
    // A store that failed was shown; no store is said.
    if (!FileExists(TSetupStore::FileOf(clientFolder)))
      ShowMessage(lang == "C" ? "尚無儲存的設定" : "No setups saved yet");
    return;
  }
  try {
    OpenSetup(lang, *store, module, name, record, codes, codes2, items);
  } catch (const EStoreError& e) {
    ShowMessage(e.what());
    name.clear();
    record.clear();
  }
}

void GetSaveFileDoc(const std::string& module, const std::string& clientFolder,
                    const std::string& name, std::string& record, TCorList& codes, TCorList& codes2,
                    TEdbList& items) {
  record.clear();
  std::unique_ptr<TSetupStore> store = OpenStore(clientFolder, false);
  if (!store) return;
  try {
    store->LoadSetup(module, name, record, codes, codes2, items);
  } catch (const EStoreError& e) {
    ShowMessage(e.what());
    record.clear();
  }
}

void GetSaveFileName(const std::string& module, const std::string& clientFolder,
                     TStringList& lines) {
  lines.Clear();
  std::unique_ptr<TSetupStore> store = OpenStore(clientFolder, false);
  if (!store) return;
  try {
    for (const auto& s : store->Setups(module)) {
      char seq[24];
      std::snprintf(seq, sizeof seq, "%012lld", s.Seq);
      lines.Add(s.SavedAt + seq + "\t" + s.Name);
    }
  } catch (const EStoreError& e) {
    ShowMessage(e.what());
    lines.Clear();
  }
}

void GetGroupName(const std::string& kind, const std::string& module,
                  const std::string& clientFolder, const std::string& key, TStringList& lines,
                  bool) {
  lines.Clear();
  std::unique_ptr<TSetupStore> store = OpenStore(clientFolder, false);
  if (!store) return;
  try {
    for (const auto& g : store->Groups(kind, module, key))
      lines.Add(std::to_string(g.Id) + "\t" + g.Name);
  } catch (const EStoreError& e) {
    ShowMessage(e.what());
    lines.Clear();
  }
}

namespace {

// Fills list with the members of group id: empty when the id is not a number,
// the store cannot be opened or reading it fails (the reason is shown).
template <typename List, typename Load>
void LoadGroup(const std::string& clientFolder, const std::string& id, List& list, Load load) {
  list.clear();
  long long gid = 0;
  if (!ReadId(id, gid)) return;
  std::unique_ptr<TSetupStore> store = OpenStore(clientFolder, false);
  if (!store) return;
  try {
    load(*store, gid);
  } catch (const EStoreError& e) {
    ShowMessage(e.what());
    list.clear();
  }
}

}  // namespace

void GetGroupKList(const std::string& module, const std::string& clientFolder,
                   const std::string& key, const std::string& id, TCorList& codes) {
  LoadGroup(clientFolder, id, codes, [&](TSetupStore& store, long long gid) {
    store.LoadCodeGroup(module, key, gid, codes);
  });
}

void GetGroupEList(const std::string& module, const std::string& clientFolder,
                   const std::string& key, const std::string& id, TEdbList& items) {
  LoadGroup(clientFolder, id, items, [&](TSetupStore& store, long long gid) {
    store.LoadItemGroup(module, key, gid, items);
  });
}

namespace {

// The data folder's store for the group editors; null, with the reason shown,
// when it cannot be opened.
std::unique_ptr<TDataStore> OpenDataFolder(const std::string& dataFolder) {
  try {
    return TDataStore::OpenFolder(dataFolder);
  } catch (const std::exception& e) {
    ShowDataStoreError(e);
    return nullptr;
  }
}

}  // namespace

void defCEICodShow(const std::string& dataFolder, const std::string& clientFolder,
                   const std::string& module, const TStringList& groupLines) {
  // The keys in the order the group lines first name them, each offering the
  // codes of its first entry's table.
  const TMenuEntryList entries = ModuleEntries(module, dataFolder);
  std::vector<outtools::TGroupKeyChoice> keys;
  std::unique_ptr<TDataStore> data = OpenDataFolder(dataFolder);
  if (!data) return;
  for (int i = 0; i < groupLines.Count(); ++i) {
    const std::optional<TGroupLine> line = ParseGroupLine(groupLines[i]);
    if (!line || line->Key.empty()) continue;
    const std::string& entryCode = line->EntryCode;
    const std::string& key = line->Key;
    if (std::any_of(keys.begin(), keys.end(), [&](const auto& k) { return k.Key == key; }))
      continue;
    for (const TsysMenu& e : entries) {
      if (e.EntryCode() != entryCode || !data->HasTable(e.TableName())) continue;
      outtools::TGroupKeyChoice choice;
      choice.Key = key;
      choice.Caption = key + "  " + SystemText(e.CaptionC(), e.CaptionE());
      for (const auto& c : pick::OfferedCodes(*data, e.TableName()))
        choice.Codes.push_back(pick::CodeRecord(c, e.TableName()));
      keys.push_back(std::move(choice));
      break;
    }
  }
  std::unique_ptr<TSetupStore> store = OpenStore(clientFolder, true);
  if (!store) return;
  // The editors speak the system's language, as the module on show does.
  outtools::TGroupDialog dialog(SystemLanguage(), outtools::kCodeGroup, module, *store,
                                std::move(keys));
  dialog.ShowModal();
}

void defCEIItem(const std::string& dataFolder, const std::string& clientFolder,
                const std::string& module) {
  const TMenuEntryList entries = ModuleEntries(module, dataFolder);
  std::vector<outtools::TGroupKeyChoice> keys;
  std::unique_ptr<TDataStore> data = OpenDataFolder(dataFolder);
  if (!data) return;
  for (const TsysMenu& e : entries) {
    if (!data->HasTable(e.TableName())) continue;
    outtools::TGroupKeyChoice choice;
    choice.Key = e.GroupCode() + e.EntryCode();
    choice.Caption = e.EntryCode() + "  " + SystemText(e.CaptionC(), e.CaptionE());
    for (const auto& it : pick::OfferedItems(*data, e.TableName()))
      choice.Items.push_back(pick::ItemRecord(it, e.TableName()));
    keys.push_back(std::move(choice));
  }
  std::unique_ptr<TSetupStore> store = OpenStore(clientFolder, true);
  if (!store) return;
  outtools::TGroupDialog dialog(SystemLanguage(), outtools::kItemGroup, module, *store,
                                std::move(keys));
  dialog.ShowModal();
}

std::string MissingCode(const std::string& dataFolder, const TCorList& codes) {
  // A folder without a database says so when the restored setup fetches;
  // one whose database or server fails is reported here.
  if (!FileExists(dataFolder + kConnectionFileName) && !FileExists(dataFolder + kDataBaseFileName))
    return {};
  const std::unique_ptr<TDataStore> data = TDataStore::OpenFolder(dataFolder);
  std::map<std::string, std::vector<TDataCode>> byTable;
  for (const TCorRec& c : codes) {
    if (!data->HasTable(c.Kind)) continue;
    auto it = byTable.find(c.Kind);
    if (it == byTable.end()) it = byTable.emplace(c.Kind, data->Codes(c.Kind)).first;
    const auto& known = it->second;
    if (std::none_of(known.begin(), known.end(),
                     [&](const TDataCode& d) { return d.Code == c.Code; }))
      return c.Code;
  }
  return {};
}

std::string SavingTimeText() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
  return buf;
}

}  // namespace kestrin
