// What the module form tells the headless host beyond its components: its
// menu entries (and choosing one by entry code), its query state and the
// reasons of its blank cells.
#include <sstream>

#include "framework/ModuleForm.h"

namespace kestrin {

// Answers a text query from the headless host: the first word picks the query, the answer goes
// into out, and the return value says whether the query was handled. "entries" lists each menu
// entry as its index followed by its fields, tab-separated, one entry per line. "entry CODE"
// clicks the menu item of the first entry whose entry code matches. "reasons" returns the
// blank-cell reasons text, and "state" dumps the query and settings fields. An empty word list, an
// unknown word or "entry" without a code returns false.
bool TModuleForm::ScriptQuery(const std::vector<std::string>& words, std::string& out) {
  if (words.empty()) return false;
  const std::string& q = words[0];
  if (q == "entries") {
    std::ostringstream os;
    // With no entry list the answer is an empty text, still reported as handled.
    if (MenuEntryList)
      for (size_t i = 0; i < MenuEntryList->size(); ++i) {
        os << i;
        for (const auto& f : (*MenuEntryList)[i].F) os << '\t' << f;
        os << '\n';
      }
    out = os.str();
    return true;
  }
  if (q == "entry" && words.size() >= 2) {
    // Clicks the "S" item of the first entry with that entry code.
    if (!MenuEntryList) return false;
    for (size_t i = 0; i < MenuEntryList->size(); ++i)
      if ((*MenuEntryList)[i].EntryCode() == words[1]) {
        // The item name comes from the entry's list index, so index 3 looks up "S3"; the search
        // stops at this first match even if it has no item.
        TMenuItem* item = MenuItem("S" + std::to_string(i));
        if (!item) {
          out = "entry " + words[1] + " has no menu item (its group is not shown)";
          return false;
        }
        item->Click();
        return true;
      }
    out = "no entry " + words[1];
    return false;
  }
  if (q == "reasons") {
    out = BlankReasonsText();
    return true;
  }
  if (q == "state") {
    std::ostringstream os;
    // Each line is a label, a tab and one or more tab-separated values; auto layout is a bool and
    // prints as 1 or 0.
    os << "language\t" << Query.LangCode << "\nentry\t" << Query.EntryIndexText << "\t" << EntryCode
       << "\nfrequency\t" << FreqCode << "\ndimension\t" << Query.DimCode << "\nlayout\t"
       << Query.LayoutCode << "\ncombo index\t" << Query.ComboIndex << "\nview option\t"
       << Query.ViewOption << "\nauto layout\t" << Query.AutoLayout << "\ndrag enabled\t"
       << Query.DragEnabled << "\nsort key\t" << Query.SortKey << "\ndates\t" << Query.StartDate
       << "\t" << Query.EndDate << "\ncode groups\t" << Query.CodeGroupsOn << "\t"
       << Query.CodeGroupKey << "\nitem groups\t" << Query.ItemGroupsOn << "\t"
       << Query.ItemGroupKey << "\ncodes\t" << Query.CodeList.size() << "\nitems\t"
       << Query.ItemList.size() << "\ndate list\t" << Query.DateList.size()
       << "\nsettings\tDATEFMT=" << DATEFMT << " NA=" << NA << " DEC=" << DEC << " COM=" << COM
       << " GDEFW=" << GDEFW << " GAUTO=" << GAUTO << " SROW=" << SROW << " SCOL=" << SCOL
       << "\nlocal port\t" << LocalPort << "\ndata folder\t" << GsDbfPath << "\nclient folder\t"
       << GsSetupini << "\n";
    out = os.str();
    return true;
  }
  // An unknown query leaves out as it was.
  return false;
}

}  // namespace kestrin
