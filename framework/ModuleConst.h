// The constants that make one query module out of the shared framework: module
// code, title, group file, the name lists of views, pickers and fetchers, the
// host-link registration and the few texts in which the modules differ.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestrin {

class TModuleForm;

// What the module does for a fetcher code of the menu definition: calls its
// fetcher package with the form's fetch request and sink, then adds what the
// module writes over the fetched titles. Fetch is null for a code the module
// knows without a fetcher: its tables stay empty.
struct TFetcher {
  std::string_view Code;
  void (*Fetch)(TModuleForm& form) = nullptr;
};

struct TModuleConst {
  std::string Code;        // "SGP", "SFU", "CEI"
  std::string Title;       // caption panel text
  std::string GroupFile;   // "SGPGRP.TXT"
  std::string FormName;    // component name of the module form
  std::string FormClass;   // class name of the module form
  std::string EntryClass;  // registered working entry class
  // The names the view and picker fields of the menu definition may hold; a
  // name's slot is its position, which the module's views switch on.
  std::span<const std::string_view> Views;
  std::span<const std::string_view> Pickers;
  // The fetchers, by fetcher code.
  std::span<const TFetcher> Fetchers;
  std::string RegTag;                // host-link registration tag; empty: no registration
  std::string LinkMark;              // "COR" or "FTT"
  bool HasItemGroups = true;         // the item-group button, menu and editor entry
  bool DashInChineseCaption = true;  // "title-caption" in Chinese too
  bool IsQuote = false;              // the price-quote module's small differences
  bool IsFund = false;               // the fund module's small differences
};

// Slot of a code of a menu entry among the names: the position of the name
// the code holds (blanks around it do not count); -1 when the code is blank
// or names none of them.
int SlotOf(std::span<const std::string_view> names, const std::string& code);
// The module's fetcher for a fetcher code; null when the code is blank or the
// module has none of that code.
const TFetcher* FetcherOf(const TModuleConst& module, const std::string& code);

}  // namespace kestrin
