// QuotePick: the picker package of the price-quote module: five dialogs over
// the series and items of a menu entry. Every record names the entry's data
// table (TCorRec Kind, TEdbRec Field), which is how the module's fetchers,
// called without a table name, find it. The records are described in
// services/pickkit/PickKit.h, the dialog and its scripted answers in
// services/pickkit/PickerDialog.h.
#pragma once

#include <string>

#include "contracts/Records.h"

namespace kestrin {

// On OK the lists hold the user's choice and the answer is true; on Cancel
// they stay as they were and the answer is false. With the picker option
// NOITEM no item list is offered and the item list becomes every item of the
// entry's table. The code-group key is not used by the dialogs.
//   GetStock, GetCCMDITM, GetCfund  any number of series and items;
//   GetSINGLE  one series with any number of items;
//   GetCROSS   one item across any number of series.
bool GetStock(const std::string& context, const std::string& moduleCode,
              const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
              TEdbList& items);
bool GetSINGLE(const std::string& context, const std::string& moduleCode,
               const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
               TEdbList& items);
bool GetCCMDITM(const std::string& context, const std::string& moduleCode,
                const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
                TEdbList& items);
bool GetCfund(const std::string& context, const std::string& moduleCode,
              const std::string& codeGroupKey, const std::string& lang, TCorList& codes,
              TEdbList& items);
bool GetCROSS(const std::string& context, const std::string& lang, TCorList& codes,
              TEdbList& items);

}  // namespace kestrin
