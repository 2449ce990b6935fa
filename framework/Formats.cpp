// Display formats of the shown table: date and NA formats through their
// plug-ins, thousands separators and decimals (with their check marks kept in
// step with the quick-tool copies), column widths and the grid font.
#include <cstdlib>

#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "framework/ModuleForm.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

// answer starts as the current format. If the plug-in's lambda never runs, answer stays equal to
// DATEFMT and nothing changes. A new choice is dropped when no table is shown, because the return
// comes before DATEFMT is stored.
void TModuleForm::M_DateFrmClick(TObject*) {
  std::string answer = DATEFMT;
  CallPlugin<TBoxDCls>(
      [&](TBoxDCls& p) { answer = p.PickDateFormat(Query.LangCode, DATEFMT, 1, 0); });
  if (!ResultShown() || answer == DATEFMT) return;
  DATEFMT = answer;
  EditOptions([&](TDisplayOptions& o) { o.DateFormat = answer; });
  RefreshTable(true);
}

void TModuleForm::M_NAFRMClick(TObject*) {
  std::string answer = NA;
  CallPlugin<TNaBoxCls>([&](TNaBoxCls& p) { answer = p.PickNaFormat(Query.LangCode, NA); });
  if (!ResultShown() || answer == NA) return;
  NA = answer;
  EditOptions([&](TDisplayOptions& o) { o.NaCode = answer; });
  RefreshTable(true);
}

// The new state is the opposite of the clicked item's check, or of M_Comma's when the sender is
// not a menu item. It is written to M_Comma and to the first item of the quick-tool copy of code
// "0307", keeping both in step. COM changes even with no table shown; only the refresh waits for
// one.
void TModuleForm::M_CommaClick(TObject* Sender) {
  auto* sender = dynamic_cast<TMenuItem*>(Sender);
  bool now = !(sender ? sender->Checked() : MenuItem("M_Comma")->Checked());
  if (TMenuItem* copy = ToolCopyOf("0307"); copy && copy->Count() > 0)
    copy->Items(0)->Checked = now;
  MenuItem("M_Comma")->Checked = now;
  COM = now ? 1 : 0;
  if (ResultShown()) {
    EditOptions([&](TDisplayOptions& o) { o.Thousands = COM != 0; });
    RefreshTable(true);
  }
}

// The four items act as one radio group. When "0307" is in the code list, the copy's items 2 to 5
// mirror them, and a click on either side checks both. With fewer than six copy items, no marks
// change. DEC takes the value of the checked item: clicking the copy's item 4 checks M_DEC2 and
// sets DEC to 2.
void TModuleForm::M_SUFClick(TObject* Sender) {
  static const char* kNames[] = {"M_SUF", "M_DEC0", "M_DEC2", "M_DEC4"};
  static const int kValues[] = {-1, 0, 2, 4};
  bool present = Pos("0307", NENU) >= 1;
  TMenuItem* copy = ToolCopyOf("0307");
  if (!present) {
    for (const char* n : kNames) MenuItem(n)->Checked = MenuItem(n) == Sender;
  } else if (copy && copy->Count() >= 6) {
    for (int i = 0; i < 4; ++i) {
      bool on = MenuItem(kNames[i]) == Sender || copy->Items(i + 2) == Sender;
      MenuItem(kNames[i])->Checked = on;
      copy->Items(i + 2)->Checked = on;
    }
  }
  for (int i = 0; i < 4; ++i)
    if (MenuItem(kNames[i])->Checked) DEC = kValues[i];
  if (ResultShown()) {
    EditOptions([&](TDisplayOptions& o) { o.Decimals = DEC; });
    RefreshTable(true);
  }
}

void TModuleForm::M_GdColClick(TObject*) {
  bool changed = false;
  CallPlugin<TSGDWCls>(
      [&](TSGDWCls& p) { changed = p.EditColumnWidths(Query.LangCode, GAUTO, GDEFW); });
  // Widths are refitted only when the plug-in reports a change and a table is shown.
  if (changed && ResultShown()) {
    FitViewColumns();
    GridAutoWith();
  }
}

void TModuleForm::M_FontClick(TObject*) {
  // The dialog opens on the current grid font; Cancel leaves GridFont untouched.
  FontD1->Font.Assign(*GridFont);
  if (!FontD1->Execute()) return;
  const TFont& f = FontD1->Font;
  GridFont->SetName(f.Name());
  GridFont->SetHeight(f.Height());
  GridFont->SetSize(f.Size());
  GridFont->SetStyle(f.Style());
  GridFont->SetColor(f.Color());
  if (ResultShown()) {
    // The row height is the font height's magnitude plus 4, so a height of -12 gives 16 pixels.
    FdGRID->SetDefaultRowHeight(std::abs(GridFont->Height()) + 4);
    FdGRID->Font.Assign(*GridFont);
    FitViewColumns();
    GridAutoWith();
    FdGRID->GotoCell(0, 1);
  }
}

}  // namespace kestrin
