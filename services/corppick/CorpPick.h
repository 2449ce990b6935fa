// CorpPick: the picker package of the listed-company module. GetCorList loads
// every company and item of a menu entry for the module's views; GetSGPStock
// is the dialog in which the user picks companies and items. The records are
// described in services/pickkit/PickKit.h, the dialog and its scripted
// answers in services/pickkit/PickerDialog.h.
#pragma once

#include <string>

#include "contracts/Records.h"

namespace kestrin {

// The item list and the code list become every item and every company the
// entry (group code, entry code) offers; the entry's table comes from the
// module's menu definition in the data folder. The frequency code is not
// needed to find the entry. A failure is shown in a message box, leaves both
// lists empty and gives false.
bool GetCorList(const std::string& dataFolder, const std::string& groupCode,
                const std::string& entryCode, const std::string& freqCode, TEdbList& items,
                TCorList& codes);

// The company picker: the codes and items of the entry the selection context
// names, the lists preselected; on OK the lists hold the user's choice, on
// Cancel they stay as they were. The code-group key is not used by the dialog
// (the module's group menus offer the groups).
void GetSGPStock(const std::string& context, const std::string& moduleCode,
                 const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
                 TEdbList& items);

}  // namespace kestrin
