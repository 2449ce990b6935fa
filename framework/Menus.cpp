// The menus built from the menu definition, the quick-tool menu built from the
// menu code list, menu enabling by result state, and the choice of an entry.
#include <algorithm>

#include "framework/ModuleForm.h"

#include <optional>

#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/GroupLines.h"

namespace kestrin {

namespace {

// A group button shows its caption, as its tooltip too, and is as wide as it.
void LabelGroupButton(TToolButton& b, const std::string& caption) {
  b.Caption = caption;
  b.Hint = caption;
  b.ShowHint = true;
  b.Width = 24 + DisplayColumns(caption) * 6;
}

// The entry index of an entry item's name ("S12", "P12"), or -1 for any other item.
int EntryIndexOfItem(const std::string& name) {
  if (name.size() < 2 || (name[0] != 'S' && name[0] != 'P') ||
      name.find_first_not_of("0123456789", 1) != std::string::npos)
    return -1;
  return StrToIntDef(name.substr(1), -1);
}

// Whether choosing the entry can lead to a table: the module opens a view for
// its view code, or runs its picker and then fetches with its fetcher. An
// entry that leads nowhere is shown disabled.
bool EntryLeadsSomewhere(const TModuleConst& module, const TsysMenu& e) {
  const bool view = SlotOf(module.Views, e.ViewCode()) >= 0;
  const TFetcher* fetcher = FetcherOf(module, e.FetcherCode());
  const bool picker = SlotOf(module.Pickers, e.PickerCode()) >= 0 && fetcher && fetcher->Fetch;
  if (module.IsQuote) return picker;
  if (module.IsFund) return view || (Trim(e.ViewCode()).empty() && picker);
  return view;
}

}  // namespace

void TModuleForm::PutMenu() {
  std::string codes;
  const TMenuGroupList& groups = *GroupMenuList;
  for (size_t i = 0; i < groups.size(); ++i) {
    const TEdbMenu& g = groups[i];
    if (g.Shown <= 0) continue;
    codes += g.Code + ",";
    const std::string& caption = Txt(g.NameC, g.NameE);
    auto* item = new TMenuItem(this);
    item->Name = "M" + std::to_string(i);
    item->Caption = caption;
    PopM1->Items()->Add(item);
    auto* menu = new TPopupMenu(this);
    auto* button = new TToolButton(this);
    button->SetParent(ToolBar2);
    button->Style = TToolButtonStyle::tbsDropDown;
    button->Grouped = true;
    LabelGroupButton(*button, caption);
    button->SetDropdownMenu(menu);
    GroupTriples->push_back({item, button, menu});
  }
  auto groupButton = [this](const std::string& name, const std::string& caption, TPopupMenu* menu) {
    auto* b = new TToolButton(this);
    b->Name = name;
    b->SetParent(ToolBar2);
    b->Style = TToolButtonStyle::tbsDropDown;
    b->Grouped = true;
    LabelGroupButton(*b, caption);
    b->SetDropdownMenu(menu);
    return b;
  };
  CodeGroupButton = groupButton("TBCodeGroup", Txt("群組Code", "Crp.Code"), popGrp);
  if (module_.HasItemGroups)
    ItemGroupButton = groupButton("TBItemGroup", Txt("群組Item", "Crp.Item"), popIGrp);
  ToolBar2->SizeToButtons();

  const TMenuEntryList& entries = *MenuEntryList;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TsysMenu& e = entries[i];
    int p = Pos(e.GroupCode(), codes);
    if (p == 0 || e.GroupCode().empty()) continue;
    const TGroupTriple& t = (*GroupTriples)[static_cast<size_t>((p - 1) / 5)];
    const std::string& caption = Txt(e.CaptionC(), e.CaptionE());
    for (const char* prefix : {"S", "P"}) {
      auto* item = new TMenuItem(this);
      item->Name = prefix + std::to_string(i);
      item->Caption = caption;
      item->Enabled = EntryLeadsSomewhere(module_, e);
      item->OnClick = [this](TObject* s) { SubMenuHandler(s); };
      (prefix[0] == 'S' ? t.Item : t.Menu->Items())->Add(item);
      if (prefix[0] == 'S') EntryItems->push_back(item);
    }
  }
}

void TModuleForm::ApplyLanguage() {
  // The tool buttons of the fixed menus (the menus' own items stay as designed).
  const std::pair<TToolButton*, std::pair<const char*, const char*>> tools[] = {
      {TBFunction, {"功能", "Functions"}}, {TBFile, {"檔案", "File"}},
      {TBEdit, {"編輯", "Edit"}},          {TBFM, {"格式", "Format"}},
      {TBGrids, {"表格", "Table"}},        {TBEditTools, {"工具", "Tools"}},
      {TBTools, {"快捷", "Shortcuts"}},
  };
  for (const auto& [button, caption] : tools)
    if (button) button->Caption = Txt(caption.first, caption.second);
  if (BitCancel) BitCancel->Caption = Txt("取消", "Cancel");
  // The chart entries are the framework's own, not the designed menus'.
  for (const char* chart : {"M_Chart", "M_ChartPop"})
    if (TMenuItem* m = MenuItem(chart)) m->Caption = Txt("繪製圖表", "Chart");
  SetButtonHints();
  if (!GroupMenuList || !MenuEntryList || !GroupTriples || closed_) return;
  // The group buttons and their entries, from the menu definition's captions.
  const TMenuGroupList& groups = *GroupMenuList;
  for (const TGroupTriple& t : *GroupTriples) {
    const size_t g = static_cast<size_t>(StrToIntDef(t.Item->Name().substr(1), -1));
    if (g >= groups.size()) continue;
    const std::string caption = Txt(groups[g].NameC, groups[g].NameE);
    t.Item->Caption = caption;
    LabelGroupButton(*t.Button, caption);
  }
  const TMenuEntryList& entries = *MenuEntryList;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* item = dynamic_cast<TMenuItem*>(Components(i)))
      if (const int e = EntryIndexOfItem(item->Name());
          e >= 0 && static_cast<size_t>(e) < entries.size())
        item->Caption = Txt(entries[static_cast<size_t>(e)].CaptionC(),
                            entries[static_cast<size_t>(e)].CaptionE());
  if (CodeGroupButton) LabelGroupButton(*CodeGroupButton, Txt("群組Code", "Crp.Code"));
  if (ItemGroupButton) LabelGroupButton(*ItemGroupButton, Txt("群組Item", "Crp.Item"));
  ToolBar1->SizeToButtons();
  ToolBar2->SizeToButtons();
}

TMenuItem* TModuleForm::ItemOfCode(const std::string& code) const {
  if (code.size() != 4) return nullptr;
  int menu = 0, pos = 0;
  if (!TryStrToInt(code.substr(0, 2), menu) || !TryStrToInt(code.substr(2, 2), pos)) return nullptr;
  if (code.find_first_not_of("0123456789") != std::string::npos) return nullptr;
  TPopupMenu* m = MenuOfNumber(menu);
  if (!m || pos < 0 || pos >= m->Items()->Count()) return nullptr;
  return m->Items()->Items(pos);
}

void TModuleForm::PutToolMenu() {
  PopTools->Items()->Clear();
  auto copyOf = [this](TMenuItem* src) {
    auto* c = new TMenuItem(this);
    c->Caption = src->Caption();
    c->OnClick = src->OnClick;
    c->Checked = src->Checked();
    c->RadioItem = src->RadioItem();
    c->GroupIndex = src->GroupIndex();
    c->Enabled = src->Enabled();
    return c;
  };
  size_t cur = 0;
  const std::string& list = NENU;
  // Each code is the text before the next ";"; every pass moves past one ";",
  // so the walk always ends.
  for (size_t semi = list.find(';', cur); semi != std::string::npos; semi = list.find(';', cur)) {
    std::string code = list.substr(cur, std::min<size_t>(4, semi - cur));
    cur = semi + 1;
    if (code == "XXXX") {
      auto* sep = new TMenuItem(this);
      sep->Caption = "-";
      PopTools->Items()->Add(sep);
      continue;
    }
    TMenuItem* src = ItemOfCode(code);
    if (!src || src->Caption() == "-") {
      // A code naming no command (nothing, or a separator of its menu) keeps
      // its place, hidden, so that entry numbers of the code list still
      // match the tool menu's items.
      auto* none = new TMenuItem(this);
      none->Visible = false;
      none->Enabled = false;
      PopTools->Items()->Add(none);
      continue;
    }
    TMenuItem* c = copyOf(src);
    for (int k = 0; k < src->Count(); ++k) c->Add(copyOf(src->Items(k)));
    // The chart's copy is enabled with the chart item (UpdateChartItems).
    if (src == MenuItem("M_Chart") && !MenuItem("M_ChartPop")) c->Name = "M_ChartPop";
    PopTools->Items()->Add(c);
  }
  // The chart of the selection, always last (the codes above keep their
  // places), unless the code list has it already; after a separator only
  // when commands come before it.
  if (MenuItem("M_ChartPop")) return;
  TMenuItem* items = PopTools->Items();
  const TMenuItem* last = nullptr;
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Visible()) last = items->Items(i);
  if (last && last->Caption() != "-") {
    auto* sep = new TMenuItem(this);
    sep->Caption = "-";
    items->Add(sep);
  }
  TMenuItem* chart = copyOf(MenuItem("M_Chart"));
  chart->Name = "M_ChartPop";
  items->Add(chart);
}

TMenuItem* TModuleForm::ToolCopyOf(const std::string& code) const {
  int p = Pos(code, NENU);
  if (p < 1) return nullptr;
  int n = p / 5;
  // Only the copies of the code list count: the chart's items come after them.
  const auto copies = std::count(NENU.begin(), NENU.end(), ';');
  if (n >= PopTools->Items()->Count() || n >= copies) return nullptr;
  return PopTools->Items()->Items(n);
}

void TModuleForm::INIMenu(int resultShown) {
  bool on = resultShown != 0;
  if (CodeGroupButton) CodeGroupButton->Enabled = module_.IsQuote ? on : on && Query.CodeGroupsOn;
  if (ItemGroupButton) ItemGroupButton->Enabled = on && Query.ItemGroupsOn;
  TMenuItem* f = PopFile->Items();
  for (int i = 0; i < f->Count(); ++i) {
    TMenuItem* m = f->Items(i);
    m->Enabled = m->Name() == "OpenSetup" || m->Name().rfind("F0", 0) == 0 ? true : on;
  }
  TMenuItem* e = PopEdit->Items();
  for (int i = 0; i < e->Count(); ++i) {
    TMenuItem* m = e->Items(i);
    bool exempt = m->Name() == "M_DefCode" || (!module_.IsQuote && m->Name() == "M_DefItem");
    m->Enabled = exempt ? true : on;
  }
  TMenuItem* g = PopGrids->Items();
  for (int i = 0; i < g->Count(); ++i) {
    TMenuItem* m = g->Items(i);
    const std::string& n = m->Name();
    if (n == "M_Auto" || n == "M_ROW" || n == "M_COL")
      m->Enabled = true;
    else if (n == "M_GridChang")
      m->Enabled = on && BitChange->Visible;
    else
      m->Enabled = on;
  }
  // The quick-tool copies follow their items.
  size_t cur = 0, k = 0;
  const std::string& list = NENU;
  TMenuItem* tools = PopTools->Items();
  for (size_t semi = list.find(';', cur); semi != std::string::npos; semi = list.find(';', cur)) {
    std::string code = list.substr(cur, std::min<size_t>(4, semi - cur));
    cur = semi + 1;
    TMenuItem* src = code == "XXXX" ? nullptr : ItemOfCode(code);
    if (src && k < static_cast<size_t>(tools->Count()))
      tools->Items(static_cast<int>(k))->Enabled = src->Enabled();
    ++k;
  }
  UpdateChartItems();
}

void TModuleForm::DefaultPanel() {
  for (int i = 0; i < Panel3->ControlCount(); ++i) Panel3->Controls(i)->Visible = false;
  Panel3->Visible = true;
  PageScroller2->Visible = true;
  Panel1->Visible = false;
}

void TModuleForm::Check_Group(const std::string& entryCode) {
  if (std::optional<std::string> key = FindGroupKey(GroupLines->Items(), entryCode)) {
    Query.CodeGroupsOn = true;
    Query.CodeGroupKey = *key;
  }
}

void TModuleForm::SubMenuHandler(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // Menus off; the entry index from the item's name.
  INIMenu(0);
  Query.EntryIndexText = item->Name().substr(1);
  int index = StrToInt(Query.EntryIndexText);
  TakeEntry(index);
  // The lists start empty.
  ClearLists();
  // Close the open view.
  if (Dummy->OnClick) Dummy->OnClick(this);
  // Query state.
  Query.AutoLayout = true;
  Query.LayoutCode = 0;
  Query.ComboIndex = -1;
  Query.DragEnabled = false;
  Query.FmtDateHeaders = true;
  Query.Restored = false;
  Query.SortKey = "N0";
  ViewListsUnread = false;
  // Default dates.
  Glob_IniDate(FreqCode, GsDate_Rang, Query.StartDate, Query.EndDate);
  // Dates shown, code and item groups.
  if (module_.IsFund || module_.IsQuote) {
    Edit1->Text = Query.StartDate;
    Edit2->Text = Query.EndDate;
  }
  SetEntryGroups();
  // The module opens its view.
  OpenEntryView();
}

void TModuleForm::TakeEntry(int index) {
  const TsysMenu& e = MenuEntryList->at(static_cast<size_t>(index));
  // The entry's fields.
  FreqCode = e.Freq();
  GroupCode = e.GroupCode();
  Query.DimCode = e.DimCode();
  EntryCode = e.EntryCode();
  PickerCode = e.PickerCode();
  ViewCode = e.ViewCode();
  PickerParam = e.PickerParam();
  PickerOptions = e.PickerOptions();
  FetcherCode = e.FetcherCode();
  TableName = e.TableName();
  // The selection context text.
  SelContext = GsDbfPath + "\t" + GroupCode + "\t" + EntryCode + "\t" + FreqCode + "\t" +
               PickerOptions + "\t" + PickerParam;
  // Captions.
  CaptionC = e.CaptionC();
  CaptionE = e.CaptionE();
  bool dash = Query.LangCode != "C" || module_.DashInChineseCaption;
  pnlCaption->Caption = module_.Title + (dash ? "-" : "") + Txt(CaptionC, CaptionE);
}

void TModuleForm::SetEntryGroups() {
  Query.CodeGroupsOn = false;
  Query.CodeGroupKey.clear();
  Check_Group(EntryCode);
  if (module_.IsQuote) {
    Query.ItemGroupsOn = false;
  } else if (module_.IsFund) {
    Query.ItemGroupsOn = false;
    Query.ItemGroupKey.clear();
  } else {
    Query.ItemGroupsOn = true;
    Query.ItemGroupKey = GroupCode + EntryCode;
  }
}

}  // namespace kestrin
