// The constants that make one query module out of the shared framework: module
// code, title, group file, the name lists of views, pickers and fetchers, the
// host-link registration and the few texts in which the modules differ.
#pragma once

#include <string>

namespace kestrin {

struct TModuleConst {
  std::string Code;        // "SGP", "SFU", "CEI"
  std::string Title;       // caption panel text
  std::string GroupFile;   // "SGPGRP.TXT"
  std::string FormName;    // component name of the module form
  std::string FormClass;   // class name of the module form
  std::string EntryClass;  // registered working entry class
  std::string ViewList;    // 9-character slots
  std::string PickerList;
  std::string FetcherList;
  // A fetcher slot the module keeps without a fetcher (its tables stay
  // empty); -1 when every slot fetches.
  int EmptyFetcherSlot = -1;
  std::string RegTag;                // host-link registration tag; empty: no registration
  std::string LinkMark;              // "COR" or "FTT"
  bool HasItemGroups = true;         // the item-group button, menu and editor entry
  bool DashInChineseCaption = true;  // "title-caption" in Chinese too
  bool IsQuote = false;              // the price-quote module's small differences
  bool IsFund = false;               // the fund module's small differences
};

// Slot of a code in a list of 9-character slots: the 1-based position of the
// code in the list divided by 9, rounded to the nearest whole number; -1 when
// the code is blank or not in the list.
int SlotOf(const std::string& list, const std::string& code);

}  // namespace kestrin
