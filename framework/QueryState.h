// The query state of the module form as one value: the chosen entry's index,
// language, data shape, layout, page, view option, the dates, the sort key,
// the group switches and keys, the restore flag and the selection lists. A
// copy is a full snapshot (the lists are copied record by record), two
// snapshots compare field by field, and assigning one back restores the form's
// query exactly. The fetch request is built from it.
#pragma once

#include <string>

#include "contracts/FetchRequest.h"
#include "contracts/Records.h"

namespace kestrin {

struct TQueryState {
  std::string LangCode;        // "C" Chinese, else English
  std::string EntryIndexText;  // the chosen entry's position in the menu entry list
  std::string DimCode = "3";
  int LayoutCode = 0;
  int ComboIndex = -1;
  std::string ViewOption;  // text in the listed-company module, decimal text otherwise
  bool AutoLayout = true;
  bool Restored = false;  // a saved setup is being restored
  bool DragEnabled = false;
  bool FmtDateHeaders = true;
  bool CodeGroupsOn = false;
  bool ItemGroupsOn = false;
  std::string SortKey;
  std::string CodeGroupKey, ItemGroupKey;
  std::string ViewMemo;  // the open view's query way ("1;")
  std::string StartDate, EndDate;
  TCorList CodeList, CodeList2;
  TEdbList ItemList;
  TDateList DateList;

  bool operator==(const TQueryState&) const = default;

  // The fetch request of the state. It borrows the state's lists: the state
  // outlives the fetch and keeps them unchanged meanwhile.
  TFetchRequest Request(const std::string& dataFolder, const std::string& optionScript) const {
    return {LangCode, dataFolder,   LayoutCode, ComboIndex, ViewOption,
            DimCode,  optionScript, DateList,   ItemList,   CodeList};
  }
};

}  // namespace kestrin
