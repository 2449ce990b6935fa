// The query state of the module form as one value: the chosen entry's index,
// language, data shape, layout, page, view option, the dates, the sort key,
// the group switches and keys, the restore flag and the selection lists. A
// copy is a full snapshot (the lists are copied record by record), two
// snapshots compare field by field, and assigning one back restores the form's
// query exactly. The fetch argument list is built from it.
#pragma once

#include <string>

#include "contracts/FetchArgs.h"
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

  // Fills the fetch argument list: the texts of the state, then the objects
  // the fetcher fills in place (the state's own lists among them).
  void PutArgs(TFetchArgList& args, const std::string& dataFolder, TStringGrid* masterGrid,
               TGauge* gauge) {
    args.Clear();
    args.Add(LangCode);
    args.Add(dataFolder);
    args.Add(std::to_string(LayoutCode));
    args.Add(std::to_string(ComboIndex));
    args.Add(ViewOption);
    args.Add(DimCode);
    args.Add(masterGrid);
    args.Add(&DateList);
    args.Add(&ItemList);
    args.Add(&CodeList);
    args.Add(&CodeList2);
    args.Add(gauge);
  }
};

}  // namespace kestrin
