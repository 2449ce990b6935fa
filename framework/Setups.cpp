// Saved setups (save, open, the recent entries of the File menu and the
// restore of a query from its setup record) and the code and item groups
// (the two group menus, choosing a group, the two editors).
#include <algorithm>

#include "framework/ModuleForm.h"
#include "framework/SetupRecord.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/datastore/DataStore.h"
#include "services/outtools/OutTools.h"

namespace kestrin {

namespace {

constexpr const char* kRecentEntries[] = {"F01", "F02", "F03", "F04", "F05"};

}  // namespace

TSetupFlavour TModuleForm::SetupFlavour() const {
  if (module_.IsQuote) return TSetupFlavour::Quote;
  return module_.IsFund ? TSetupFlavour::Fund : TSetupFlavour::Corp;
}

std::string TModuleForm::SetupStoreFile() const {
  return GsSetupini + "KSTNFD.SAV";
}

// ---- saved setups -------------------------------------------------------------

std::string TModuleForm::SetupRecordText() const {
  TSetupRecord r;
  r.SavedAt = SavingTimeText();
  r.EntryIndex = StrToIntDef(Query.EntryIndexText, -1);
  r.LangCode = Query.LangCode;
  r.ComboIndex = Query.ComboIndex;
  r.ViewOption = Query.ViewOption;
  r.DateFmt = DATEFMT;
  r.StartDate = Edit1->Text;
  r.EndDate = Edit2->Text;
  r.LayoutCode = Query.LayoutCode;
  r.NaFmt = NA;
  r.Dec = DEC;
  r.Com = COM;
  r.SortKey = Query.SortKey;
  r.QueryWay = Query.ViewMemo;
  std::vector<std::string> dates;
  for (const auto& d : Query.DateList) dates.push_back(d.Date);
  r.Dates = std::move(dates);
  return WriteSetupRecord(r, SetupFlavour());
}

void TModuleForm::SaveSetupClick(TObject*) {
  std::string record = SetupRecordText();
  std::string name = SetupName;
  SaveToEXP1_Excl(0, Query.LangCode, GsSetupini, module_.Code, name, record, Query.CodeList,
                  Query.CodeList2, Query.ItemList);
  // Nothing saved (cancelled, or the store refused and said why): the
  // recent entries are as they were.
  if (name.empty()) return;
  SetupName = name;
  ChkSaveSetup();
}

void TModuleForm::OpenSetupClick(TObject*) {
  std::string record, name = SetupName;
  TCorList codes = Query.CodeList, codes2 = Query.CodeList2;
  TEdbList items = Query.ItemList;
  SaveToEXP1_Excl(1, Query.LangCode, GsSetupini, module_.Code, name, record, codes, codes2, items);
  if (!name.empty()) SetupName = name;
  ChkSaveSetup();
  if (!record.empty()) RestoreSetup(record, std::move(codes), std::move(codes2), std::move(items));
}

void TModuleForm::GetOpenFileClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  const std::string name = Trim(item->Caption());
  std::string record;
  TCorList codes = Query.CodeList, codes2 = Query.CodeList2;
  TEdbList items = Query.ItemList;
  GetSaveFileDoc(module_.Code, GsSetupini, name, record, codes, codes2, items);
  if (!name.empty()) SetupName = name;
  if (!record.empty()) RestoreSetup(record, std::move(codes), std::move(codes2), std::move(items));
}

bool TModuleForm::RestoreSetup(const std::string& record, TCorList codes, TCorList codes2,
                               TEdbList items) {
  // The lists come from the store; a restore that cannot run puts the query
  // back as it was.
  const TQueryState before = Query;
  Query.CodeList = std::move(codes);
  Query.CodeList2 = std::move(codes2);
  Query.ItemList = std::move(items);
  if (startIniOption(record)) return true;
  Query = before;
  return false;
}

std::vector<std::string> TModuleForm::SetupNames() const {
  TStringList lines;
  GetSaveFileName(module_.Code, GsSetupini, lines);
  lines.Sort();
  // The lines sort oldest first; a line without its tab names nothing.
  std::vector<std::string> names;
  for (int i = lines.Count() - 1; i >= 0; --i) {
    const size_t tab = lines[i].find('\t');
    if (tab != std::string::npos) names.push_back(lines[i].substr(tab + 1));
  }
  return names;
}

void TModuleForm::ChkSaveSetup() {
  if (!FileExists(SetupStoreFile())) return;
  TMenuItem* separator = MenuItem("F00");
  separator->Visible = false;
  for (const char* name : kRecentEntries) {
    TMenuItem* m = MenuItem(name);
    m->Caption = "";
    m->OnClick = nullptr;
    m->Visible = false;
  }
  // The newest fill the entries first.
  const std::vector<std::string> names = SetupNames();
  if (names.empty()) return;
  for (size_t i = 0; i < names.size() && i < std::size(kRecentEntries); ++i) {
    TMenuItem* m = MenuItem(kRecentEntries[i]);
    m->Caption = names[i];
    m->OnClick = [this](TObject* s) { GetOpenFileClick(s); };
    m->Visible = true;
  }
  separator->Visible = true;
}

bool TModuleForm::startIniOption(const std::string& text) {
  // Everything is checked before the form changes, so a record that cannot
  // be restored leaves the form as it was.
  TSetupRecord r;
  std::string error;
  if (!ParseSetupRecord(text, SetupFlavour(), r, error)) {
    ShowMessage(error);
    return false;
  }
  const int index = r.EntryIndex.value_or(StrToIntDef(Query.EntryIndexText, -1));
  if (!MenuEntryList || index < 0 || index >= static_cast<int>(MenuEntryList->size())) {
    ShowMessage(Txt("設定的選單項目不存在 (" + std::to_string(index) + ")",
                    "The setup's menu entry does not exist (" + std::to_string(index) + ")"));
    return false;
  }
  std::string missing;
  restoreStoreFailed_ = false;
  try {
    missing = MissingCode(GsDbfPath, Query.CodeList);
  } catch (const EDataStoreError& e) {
    ShowDataStoreError(e, Query.LangCode);
    restoreStoreFailed_ = true;
    return false;
  }
  if (!missing.empty()) {
    ShowMessage(Txt("代碼 " + missing + " 已不存在", "The code " + missing + " no longer exists"));
    return false;
  }

  // The restored values.
  Query.Restored = true;
  Query.EntryIndexText = std::to_string(index);
  // A setup saved in the other language brings the form's own texts along.
  if (r.LangCode && *r.LangCode != Query.LangCode) {
    Query.LangCode = *r.LangCode;
    ApplyLanguage();
  }
  if (r.ComboIndex) Query.ComboIndex = *r.ComboIndex;
  if (r.ViewOption) Query.ViewOption = *r.ViewOption;
  if (r.DateFmt) DATEFMT = *r.DateFmt;
  if (r.StartDate) Query.StartDate = *r.StartDate;
  if (r.EndDate) Query.EndDate = *r.EndDate;
  if (r.LayoutCode) Query.LayoutCode = *r.LayoutCode;
  if (r.NaFmt) NA = *r.NaFmt;
  if (r.Dec) DEC = *r.Dec;
  if (r.Com) COM = *r.Com;
  if (r.QueryWay) Query.ViewMemo = *r.QueryWay;
  MenuItem("M_SUF")->Checked = DEC == -1;
  MenuItem("M_DEC0")->Checked = DEC == 0;
  MenuItem("M_DEC2")->Checked = DEC == 2;
  MenuItem("M_DEC4")->Checked = DEC == 4;
  MenuItem("M_Comma")->Checked = COM == 1;
  if (r.Dates) {
    Query.DateList.clear();
    for (const auto& d : *r.Dates) Query.DateList.push_back({d, 0});
  }

  // The entry, as choosing it sets it, and the open view closed.
  TakeEntry(index);
  if (Dummy->OnClick) Dummy->OnClick(this);
  Query.AutoLayout = true;
  Query.FmtDateHeaders = true;
  Query.DragEnabled = false;
  ViewListsUnread = false;
  // The table comes back sorted as it was saved; a record without a sort
  // field comes back in fetched order.
  Query.SortKey = r.SortKey ? *r.SortKey : "N0";
  Edit1->Text = Query.StartDate;
  Edit2->Text = Query.EndDate;
  SetEntryGroups();
  NoteSettingChanges();  // the setup's display settings
  RestoreEntryView();
  return true;
}

// ---- groups -------------------------------------------------------------------

void TModuleForm::CkGroup_Menu() {
  if (!FileExists(SetupStoreFile())) return;
  popGrp->Items()->Clear();
  if (!Query.CodeGroupsOn || Query.CodeGroupKey.empty()) return;
  CodeGroupButton->Enabled = true;
  TStringList lines;
  GetGroupName("CODE_GROUP", module_.Code, GsSetupini, Query.CodeGroupKey, lines, false);
  for (int i = 0; i < lines.Count(); ++i) {
    const size_t tab = lines[i].find('\t');
    if (tab == std::string::npos) continue;
    auto* m = new TMenuItem(this);
    m->Name = lines[i].substr(0, tab);
    m->Caption = lines[i].substr(tab + 1);
    m->OnClick = [this](TObject* s) { GetGroupKey(s); };
    popGrp->Items()->Add(m);
  }
}

void TModuleForm::CkGrpIm_Menu() {
  if (!popIGrp || !FileExists(SetupStoreFile())) return;
  popIGrp->Items()->Clear();
  if (!Query.ItemGroupsOn || Query.ItemGroupKey.empty()) return;
  if (ItemGroupButton) ItemGroupButton->Enabled = true;
  TStringList lines;
  GetGroupName("ITEM_GROUP", module_.Code, GsSetupini, Query.ItemGroupKey, lines, false);
  for (int i = 0; i < lines.Count(); ++i) {
    const size_t tab = lines[i].find('\t');
    if (tab == std::string::npos) continue;
    auto* m = new TMenuItem(this);
    m->Name = "I" + lines[i].substr(0, tab);
    m->Caption = lines[i].substr(tab + 1);
    m->OnClick = [this](TObject* s) { GetItmGrpKey(s); };
    popIGrp->Items()->Add(m);
  }
}

void TModuleForm::GetGroupKey(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  TCorList codes;
  GetGroupKList(module_.Code, GsSetupini, Query.CodeGroupKey, item->Name(), codes);
  if (codes.empty()) return;  // a group without members leaves the query as it is
  Query.CodeList = std::move(codes);
  BitGo->Click();
}

void TModuleForm::GetItmGrpKey(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || item->Name().empty()) return;
  TEdbList items;
  GetGroupEList(module_.Code, GsSetupini, Query.ItemGroupKey, item->Name().substr(1), items);
  if (items.empty()) return;
  Query.ItemList = std::move(items);
  BitGo->Click();
}

void TModuleForm::M_DefCodeClick(TObject*) {
  // The editor opens on the first key the lines name: the entry on show's
  // line goes first, so it opens on that entry's groups.
  TStringList lines;
  for (int i = 0; i < GroupLines->Count(); ++i)
    if (!EntryCode.empty() && (*GroupLines)[i].rfind(EntryCode, 0) == 0)
      lines.Add((*GroupLines)[i]);
  for (int i = 0; i < GroupLines->Count(); ++i)
    if (EntryCode.empty() || (*GroupLines)[i].rfind(EntryCode, 0) != 0) lines.Add((*GroupLines)[i]);
  defCEICodShow(GsDbfPath, GsSetupini, module_.Code, lines);
}

void TModuleForm::M_DefItemClick(TObject*) {
  defCEIItem(GsDbfPath, GsSetupini, module_.Code);
}

}  // namespace kestrin
