// OutTools: the saved setups and the code and item groups of the query
// modules, kept in the setup store (SetupStore.h) in the client folder, with
// their dialogs (SetupDialogs.h). Every operation reports a store it cannot
// use in a message box and then behaves as if nothing was stored; it never
// writes to such a store.
#pragma once

#include <string>

#include "contracts/Records.h"
#include "platform/Strings.h"

namespace kestrin {

// Mode 0 saves: offers name as the default in the save dialog, asks before
// replacing a setup of the same name, and stores record and the three lists;
// name becomes the name used, or empty when nothing was saved. Mode 1 opens:
// the open dialog lists the module's setups (newest first) with name chosen
// when listed; on OK name and record become the chosen setup's and the lists
// are refilled. An empty record means nothing was opened.
// The local time as the store keeps saving times: YYYYMMDDhhmmss.
std::string SavingTimeText();

void SaveToEXP1_Excl(int mode, const std::string& lang, const std::string& clientFolder,
                     const std::string& module, std::string& name, std::string& record,
                     TCorList& codes, TCorList& codes2, TEdbList& items);

// Loads the named setup without a dialog: record and the lists; record is
// empty (and the lists untouched) when there is no such setup.
void GetSaveFileDoc(const std::string& module, const std::string& clientFolder,
                    const std::string& name, std::string& record, TCorList& codes, TCorList& codes2,
                    TEdbList& items);

// One line per stored setup of the module: a sort key that orders the lines by
// saving time when sorted as text, a tab, the name.
void GetSaveFileName(const std::string& module, const std::string& clientFolder,
                     TStringList& lines);

// One line per stored group of that kind ("CODE_GROUP" or "ITEM_GROUP") and
// key: the identifier, a tab, the name.
void GetGroupName(const std::string& kind, const std::string& module,
                  const std::string& clientFolder, const std::string& key, TStringList& lines,
                  bool reserved);

// The members of a group, replacing the list; a group that does not exist (or
// an identifier that is not one) leaves the list empty.
void GetGroupKList(const std::string& module, const std::string& clientFolder,
                   const std::string& key, const std::string& id, TCorList& codes);
void GetGroupEList(const std::string& module, const std::string& clientFolder,
                   const std::string& key, const std::string& id, TEdbList& items);

// The group editors (modal). The code-group editor offers the keys that the
// module's group lines name, and for each key the codes of the data table of
// the first entry mapped to it; the item-group editor offers every menu entry
// of the module (key: group code followed by entry code) with the items of
// its table.
void defCEICodShow(const std::string& dataFolder, const std::string& clientFolder,
                   const std::string& module, const TStringList& groupLines);
void defCEIItem(const std::string& dataFolder, const std::string& clientFolder,
                const std::string& module);

// The first code of the list that its data table no longer lists (records
// whose table the data folder does not hold are not checked); empty when
// every code is still there, or when the data folder holds no database at
// all. Throws EDataStoreError, with its cause, when its database or server
// cannot be read.
std::string MissingCode(const std::string& dataFolder, const TCorList& codes);

}  // namespace kestrin
