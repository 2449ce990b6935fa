// What the three picker packages share: the selection context text, the menu
// entry behind it, the selection records built from the data store and the
// list loaders' common work. The picker dialog is in PickerDialog.h.
//
// A picker knows its menu entry by group code and entry code; the entry's
// data table is the table-name field of that entry in the module's menu
// definition in the data folder (the catalogue of the data store lists
// tables, not menu entries). The records handed to the module carry:
//   TCorRec  Code, Kind = the data table, NameC, NameE,
//            Num = 1 for a code still active (a fund still trading), else 0;
//   TEdbRec  NameC, NameE, QualC, QualE, Code = the item code,
//            Field = the data table, Unit = the statement basis ("合並",
//            "母公司") or empty, Type = "N", "D" or "C",
//            Num = 1 when the item's cells lead to a further text, else 0.
// The fetchers of the price-quote module, which get no table name, read the
// table from Field and Kind.
#pragma once

#include <string>
#include <vector>

#include "contracts/Records.h"
#include "services/datastore/DataStore.h"

namespace kestrin::pick {

// The class the code table gives fund management companies.
inline constexpr const char* kManagementCompanyClass = "CO";

// The fields of a selection context text, which joins with tab characters:
// data folder, group code, entry code, frequency code, picker options, picker
// parameter, client folder and an empty last field. Missing fields are empty.
struct TSelectionContext {
  std::string DataFolder, GroupCode, EntryCode, FreqCode, Options, Param, ClientFolder;
};
TSelectionContext ParseSelectionContext(const std::string& text);

// True when the picker options hold the word NOITEM (any case): the entry
// offers no choice of items.
bool NoItemOption(const std::string& options);

// The table-name field of the entry with that group code and entry code (both
// compared exactly, blanks included) in the module's menu definition. Throws
// Exception with a message naming the file when it cannot be read or holds no
// such entry.
std::string EntryTable(const std::string& module, const std::string& dataFolder,
                       const std::string& groupCode, const std::string& entryCode);

TCorRec CodeRecord(const TDataCode& code, const std::string& table);
TEdbRec ItemRecord(const TDataItem& item, const std::string& table);

// The items offered for a table, in its order. A table that keeps statements
// on more than one basis lists each statement line once per basis; it is
// offered once, in the first basis the table lists, and the fetchers read it
// in the basis the view option names.
std::vector<TDataItem> OfferedItems(const TDataStore& store, const std::string& table);

// Which of a table's codes a list loader offers.
enum class TCodeFilter {
  All,                  // every code of the table
  ManagementCompanies,  // fund management companies only
  Active,               // codes still active only (funds still trading)
};
std::vector<TDataCode> OfferedCodes(const TDataStore& store, const std::string& table,
                                    TCodeFilter filter = TCodeFilter::All);

// The list loaders' work: both lists are emptied, then filled with the
// offered codes and items of the entry's table. A failure (no menu entry, no
// database, a table the catalogue does not list) shows its message in a box,
// leaves both lists empty and gives false.
bool LoadEntryLists(const std::string& module, const std::string& dataFolder,
                    const std::string& groupCode, const std::string& entryCode, TCodeFilter filter,
                    TCorList& codes, TEdbList& items);

}  // namespace kestrin::pick
