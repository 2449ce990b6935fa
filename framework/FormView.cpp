// What the module form shows a host: its controls by purpose, and its query.
#include "framework/ModuleForm.h"
#include "platform/SysUtils.h"

namespace kestrin {

// Each field is a direct pointer to one of the form's components, so a field is null whenever that
// component is.
TModuleFormControls TModuleForm::Controls() const {
  TModuleFormControls c;
  c.ViewGrid = FdGRID;
  c.QueryPanel = Panel1;
  c.CaptionPanel = pnlCaption;
  c.MenuBar = ToolBar1;
  c.GroupBar = ToolBar2;
  c.EntryMenu = PopM1;
  // The entry items are named "S" and their entry's index.
  if (MenuEntryList && EntryItems) {
    // There is one slot per menu entry, each starting null. The text after an item's first letter
    // gives the slot, so "S12" fills slot 12. A name whose rest is not a number gives -1 and is
    // skipped, as is an index past the list, so those slots stay null.
    c.EntryItems.assign(MenuEntryList->size(), nullptr);
    for (TMenuItem* item : *EntryItems) {
      const int i = StrToIntDef(item->Name().substr(1), -1);
      if (i >= 0 && static_cast<size_t>(i) < c.EntryItems.size())
        c.EntryItems[static_cast<size_t>(i)] = item;
    }
  }
  // Only the items that exist are added, in F01 to F05 order, so the list may hold fewer than
  // five.
  for (const char* name : {"F01", "F02", "F03", "F04", "F05"})
    if (TMenuItem* m = MenuItem(name)) c.RecentSetups.push_back(m);
  c.FetchTime = LabTime;
  return c;
}

// Each command maps to a menu item looked up by its component name. The result is null when the
// form has no item of that name.
TMenuItem* TModuleForm::CommandItem(TFormCommand command) const {
  switch (command) {
    case TFormCommand::CopyWithTitles:
      return MenuItem("M_GridCOPYH");
    case TFormCommand::CopyData:
      return MenuItem("M_GridCOPYB");
    case TFormCommand::SelectAll:
      return MenuItem("M_SELALL");
    case TFormCommand::Search:
      return MenuItem("M_Search");
    case TFormCommand::SearchNext:
      return MenuItem("M_SNext");
    case TFormCommand::SaveSetup:
      return MenuItem("SaveSetup");
    case TFormCommand::Print:
      return MenuItem("M_Print");
    case TFormCommand::SaveExcel:
      return MenuItem("M_SaveExcel");
  }
  // Reached only for a value outside the listed enumerators.
  return nullptr;
}

const TMenuEntryList* TModuleForm::MenuEntries() const {
  return MenuEntryList.get();
}

// The snapshot copies the form's current query, codes, display options and folders into one
// struct.
TModuleFormState TModuleForm::State() const {
  TModuleFormState s;
  s.Query = Query;
  s.EntryCode = EntryCode;
  s.FreqCode = FreqCode;
  s.DateFormat = DATEFMT;
  s.NaFormat = NA;
  s.Decimals = DEC;
  s.Comma = COM;
  s.DefaultWidth = GDEFW;
  s.AutoWidth = GAUTO;
  s.StartRow = SROW;
  s.StartCol = SCOL;
  s.LocalPort = LocalPort;
  s.DataFolder = GsDbfPath;
  s.ClientFolder = GsSetupini;
  return s;
}

void TModuleForm::SetLanguage(const std::string& langCode) {
  // The new code is stored before ApplyLanguage re-labels the menus and buttons, so a closed form
  // or an unchanged code does no work.
  if (closed_ || langCode == Query.LangCode) return;
  Query.LangCode = langCode;
  ApplyLanguage();
}

}  // namespace kestrin
