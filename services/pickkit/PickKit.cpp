// The selection context, the entry's table, the records and the list loaders.
#include "services/pickkit/PickKit.h"

#include <algorithm>
#include <exception>
#include <set>

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin::pick {

// Splits the text at each tab, so "a\t\tb" gives "a", "", "b", and a text without tabs gives one
// field. Missing fields are padded as empty strings, and only the first seven fields are used.
TSelectionContext ParseSelectionContext(const std::string& text) {
  std::vector<std::string> f;
  size_t start = 0;
  while (true) {
    const size_t tab = text.find('\t', start);
    f.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // The max only ever grows the vector. Extra fields stay in f but are ignored.
  f.resize(std::max<size_t>(f.size(), 7));
  return {f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
}

// This is a plain substring test, so any options text containing the six letters in a row matches,
// whatever surrounds them.
bool NoItemOption(const std::string& options) {
  return UpperCase(options).find("NOITEM") != std::string::npos;
}

std::string EntryTable(const std::string& module, const std::string& dataFolder,
                       const std::string& groupCode, const std::string& entryCode) {
  const std::string file = MenuDefinitionFileName(module, dataFolder);
  TMenuGroupList groups;
  TMenuEntryList entries;
  // Malformed lines are skipped here; the module reports them when it reads the menus.
  ParseMenuDefinition(ReadFileText(file), file, groups, entries);
  // The first entry matching both codes wins if the definition repeats a pair.
  for (const auto& e : entries)
    if (e.GroupCode() == groupCode && e.EntryCode() == entryCode) return e.TableName();
  throw Exception("Menu entry \"" + groupCode + "\" \"" + entryCode + "\" is not in " + file);
}

TCorRec CodeRecord(const TDataCode& code, const std::string& table) {
  return {code.Code, table, code.NameC, code.NameE, code.Active ? 1 : 0};
}

TEdbRec ItemRecord(const TDataItem& item, const std::string& table) {
  return {item.NameC, item.NameE, item.QualC, item.QualE,       item.Item,
          table,      item.Part,  item.Type,  item.Link ? 1 : 0};
}

// Example: the lines A and B on two bases are listed as A(合並), B(合並), A(母公司), B(母公司). Only the
// first two are kept, plus any items with no basis.
std::vector<TDataItem> OfferedItems(const TDataStore& store, const std::string& table) {
  std::vector<TDataItem> items = store.Items(table);
  std::set<std::string> parts;
  for (const auto& it : items)
    if (!it.Part.empty()) parts.insert(it.Part);
  // Fewer than two distinct bases, including an empty table, returns the list unchanged. This is
  // why items.front() below is reached only when items exist.
  if (parts.size() < 2) return items;
  const std::string first = items.front().Part;
  std::vector<TDataItem> out;
  for (auto& it : items)
    if (it.Part == first || it.Part.empty()) out.push_back(std::move(it));
  return out;
}

std::vector<TDataCode> OfferedCodes(const TDataStore& store, const std::string& table,
                                    TCodeFilter filter) {
  std::vector<TDataCode> codes = store.Codes(table);
  if (filter == TCodeFilter::All) return codes;
  std::vector<TDataCode> out;
  for (auto& c : codes) {
    // The Active filter keeps codes whose Active flag is set. ManagementCompanies keeps codes
    // whose Class is "CO".
    const bool keep = filter == TCodeFilter::Active ? c.Active : c.Class == kManagementCompanyClass;
    if (keep) out.push_back(std::move(c));
  }
  return out;
}

// Both lists are emptied first and filled from the local c and i only after every step succeeded.
// A throw partway through therefore leaves both lists empty rather than half-filled.
bool LoadEntryLists(const std::string& module, const std::string& dataFolder,
                    const std::string& groupCode, const std::string& entryCode, TCodeFilter filter,
                    TCorList& codes, TEdbList& items) {
  codes.clear();
  items.clear();
  try {
    const std::string table = EntryTable(module, dataFolder, groupCode, entryCode);
    auto store = TDataStore::OpenFolder(dataFolder);
    TCorList c;
    TEdbList i;
    for (const auto& code : OfferedCodes(*store, table, filter))
      c.push_back(CodeRecord(code, table));
    for (const auto& item : OfferedItems(*store, table)) i.push_back(ItemRecord(item, table));
    codes = std::move(c);
    items = std::move(i);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(DataStoreErrorText(e));
    return false;
  }
}

}  // namespace kestrin::pick
