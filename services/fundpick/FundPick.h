// FundPick: the picker package of the fund module. Three list loaders fill
// the lists of the fund views without asking the user; three dialogs let the
// user pick funds and items. The records are described in
// services/pickkit/PickKit.h, the dialog and its scripted answers in
// services/pickkit/PickerDialog.h.
#pragma once

#include <string>

#include "contracts/Records.h"

namespace kestrin {

// List loaders. entryKey is the frequency code, the entry code and the group
// code joined without separator ("DFU11SF2 "); the entry's table comes from
// the module's menu definition in the data folder. Both lists are replaced; a
// failure is shown in a message box, leaves them empty and gives false.
//   GetFunList  every code and item of the entry's table;
//   GetFDCORP   the fund management companies among the table's codes;
//   GetFU_TRUE  the funds of the table that are still trading.
bool GetFunList(const std::string& dataFolder, const std::string& entryKey, TCorList& codes,
                TEdbList& items);
bool GetFDCORP(const std::string& dataFolder, const std::string& entryKey, TCorList& codes,
               TEdbList& items);
bool GetFU_TRUE(const std::string& dataFolder, const std::string& entryKey, TCorList& codes,
                TEdbList& items);

// Picker dialogs over the codes and items of the entry the selection context
// names, the lists preselected; on OK the lists hold the user's choice, on
// Cancel they stay as they were. The Boolean answers tell whether the user
// confirmed. The code-group key is not used by the dialogs.
bool GetSfund(const std::string& context, const std::string& moduleCode,
              const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
              TEdbList& items);
bool GetSFUNFIN(const std::string& context, const std::string& moduleCode,
                const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
                TEdbList& items);
void GetSfu_ITEM(const std::string& context, const std::string& moduleCode,
                 const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
                 TEdbList& items);

}  // namespace kestrin
