// The headless host's readings of a module form.
#include "host/headless/FormQuery.h"

#include <sstream>

#include "framework/ModuleFormView.h"

namespace kestrin {

namespace {

// A null list gives empty text; otherwise, for example, entry 0 with fields A and B gives the line
// "0\tA\tB\n", so the fields follow the index, each after a tab.
std::string EntriesText(const TMenuEntryList* entries) {
  std::ostringstream os;
  if (entries)
    for (size_t i = 0; i < entries->size(); ++i) {
      os << i;
      for (const auto& f : (*entries)[i].F) os << '\t' << f;
      os << '\n';
    }
  return os.str();
}

// The code, item and date lists are shown only by their sizes, and the format settings share one
// "settings" line as space-separated NAME=value pairs.
std::string StateText(const TModuleFormState& s) {
  const TQueryState& q = s.Query;
  std::ostringstream os;
  os << "language\t" << q.LangCode << "\nentry\t" << q.EntryIndexText << "\t" << s.EntryCode
     << "\nfrequency\t" << s.FreqCode << "\ndimension\t" << q.DimCode << "\nlayout\t"
     << q.LayoutCode << "\ncombo index\t" << q.ComboIndex << "\nview option\t" << q.ViewOption
     << "\nauto layout\t" << q.AutoLayout << "\ndrag enabled\t" << q.DragEnabled << "\nsort key\t"
     << q.SortKey << "\ndates\t" << q.StartDate << "\t" << q.EndDate << "\ncode groups\t"
     << q.CodeGroupsOn << "\t" << q.CodeGroupKey << "\nitem groups\t" << q.ItemGroupsOn << "\t"
     << q.ItemGroupKey << "\ncodes\t" << q.CodeList.size() << "\nitems\t" << q.ItemList.size()
     << "\ndate list\t" << q.DateList.size() << "\nsettings\tDATEFMT=" << s.DateFormat
     << " NA=" << s.NaFormat << " DEC=" << s.Decimals << " COM=" << s.Comma
     << " GDEFW=" << s.DefaultWidth << " GAUTO=" << s.AutoWidth << " SROW=" << s.StartRow
     << " SCOL=" << s.StartCol << "\nlocal port\t" << s.LocalPort << "\ndata folder\t"
     << s.DataFolder << "\nclient folder\t" << s.ClientFolder << "\n";
  return os.str();
}

}  // namespace

bool ChooseEntry(TCustomForm& form, const std::string& entryCode, std::string& error) {
  auto* view = dynamic_cast<TModuleFormView*>(&form);
  const TMenuEntryList* entries = view ? view->MenuEntries() : nullptr;
  if (!entries) return false;
  // Entries and menu items are paired by position: item i belongs to entry i, and a missing or
  // null item means that entry has no menu item to click.
  const std::vector<TMenuItem*> items = view->Controls().EntryItems;
  for (size_t i = 0; i < entries->size(); ++i) {
    // Only the first entry with the code is used; later entries with the same code are never
    // reached.
    if ((*entries)[i].EntryCode() != entryCode) continue;
    TMenuItem* item = i < items.size() ? items[i] : nullptr;
    if (!item) {
      error = "entry " + entryCode + " has no menu item (its group is not shown)";
      return false;
    }
    // The click runs the item's own handler, so choosing an entry here goes through the same path
    // as a user's choice.
    item->Click();
    return true;
  }
  // Reached when the list is not empty but no entry has the code.
  error = "no entry " + entryCode;
  return false;
}

// What must match one of the three words exactly; any other word returns false and leaves out
// unchanged.
bool DescribeForm(TCustomForm& form, const std::string& what, std::string& out) {
  auto* view = dynamic_cast<TModuleFormView*>(&form);
  if (!view) return false;
  if (what == "entries") {
    out = EntriesText(view->MenuEntries());
    return true;
  }
  if (what == "state") {
    out = StateText(view->State());
    return true;
  }
  if (what == "reasons") {
    out = view->BlankReasonsText();
    return true;
  }
  return false;
}

}  // namespace kestrin
