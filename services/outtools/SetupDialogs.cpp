// The dialogs of the saved setups and the groups.
#include "services/outtools/SetupDialogs.h"

#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

namespace kestrin::outtools {

namespace {

// "20261215093000" shown as "2026-12-15 09:30:00".
std::string ShownTime(const std::string& t) {
  // A saving time of any other length, an empty one included, is shown as stored, so the substr
  // calls below only ever run on exactly 14 characters.
  if (t.size() != 14) return t;
  return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + " " + t.substr(8, 2) + ":" +
         t.substr(10, 2) + ":" + t.substr(12, 2);
}

// True only for a Yes answer; any other result of the message box counts as No.
bool Confirm(const std::string& text) {
  return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

}  // namespace

// ---- save -------------------------------------------------------------------

TSaveSetupDialog::TSaveSetupDialog(const std::string& lang, std::vector<TSetupInfo> stored,
                                   const std::string& defaultName)
    : TPluginDialog(lang), stored_(std::move(stored)) {
  Name = "frmSaveSetup";
  Caption = Tr("儲存檔案", "Save Setup");
  SetClientSize(360, 320);
  labName = Make<TLabel>(this, "labName", 10, 10, 200, 16);
  labName->Caption = Tr("名稱", "Name");
  edtName = Make<TEdit>(this, "edtName", 10, 30, 340, 22);
  edtName->SetText(defaultName);
  // The list shows the names of the setups captured when the dialog was built; a click copies one
  // into the name box, so OK on it replaces that setup after confirmation.
  lstSetups = Make<TListBox>(this, "lstSetups", 10, 60, 340, 200);
  std::vector<std::string> lines;
  for (const auto& s : stored_) lines.push_back(s.Name);
  lstSetups->Items.Assign(lines);
  lstSetups->OnClick = [this](TObject*) {
    const int i = lstSetups->ItemIndex;
    if (i >= 0 && i < lstSetups->Items.Count()) edtName->SetText(lstSetups->Items[i]);
  };
}

// The trimmed name is compared with the setups captured at construction, so "  a " counts as a
// duplicate of "a". chosen_ is set only when this returns true.
bool TSaveSetupDialog::Accept() {
  const std::string name = Trim(edtName->Text);
  if (name.empty()) {
    Refuse(Tr("請輸入名稱", "Enter a name"));
    return false;
  }
  const bool exists = std::any_of(stored_.begin(), stored_.end(),
                                  [&](const TSetupInfo& s) { return s.Name == name; });
  // An existing name needs a Yes; any other answer returns false and leaves chosen_ unchanged.
  if (exists && !Confirm(Chinese() ? "「" + name + "」已存在，是否取代?"
                                   : "\"" + name + "\" exists already. Replace it?"))
    return false;
  chosen_ = name;
  return true;
}

// ---- open -------------------------------------------------------------------

TOpenSetupDialog::TOpenSetupDialog(
    const std::string& lang, std::vector<TSetupInfo> stored, const std::string& defaultName,
    std::function<std::vector<TSetupInfo>(const std::string&)> remove)
    : TPluginDialog(lang), stored_(std::move(stored)), remove_(std::move(remove)) {
  Name = "frmOpenSetup";
  Caption = Tr("開啟舊檔", "Open Setup");
  SetClientSize(420, 320);
  lstSetups = Make<TListBox>(this, "lstSetups", 10, 10, 400, 240);
  BitDelete = Make<TButton>(this, "BitDelete", 10, 282, 80, 28);
  BitDelete->Caption = Tr("刪除", "Delete");
  // Row i is stored_[i] because ShowSetups fills the list in stored_ order. The callback's result
  // replaces stored_, so the list is redrawn from what the callback reports, whether or not the
  // delete succeeded.
  BitDelete->OnClick = [this](TObject*) {
    const int i = lstSetups->ItemIndex;
    if (i < 0 || i >= static_cast<int>(stored_.size())) {
      Refuse(Tr("請選擇一個設定", "Choose a setup"));
      return;
    }
    const std::string name = stored_[static_cast<size_t>(i)].Name;
    if (!Confirm(Chinese() ? "刪除「" + name + "」?" : "Delete \"" + name + "\"?")) return;
    stored_ = remove_(name);
    ShowSetups();
  };
  // ShowSetups clears the selection, so Choose must come after it; a default name that is not
  // listed leaves nothing selected.
  ShowSetups();
  Choose(defaultName);
}

void TOpenSetupDialog::ShowSetups() {
  std::vector<std::string> lines, names;
  for (const auto& s : stored_) {
    // Each line carries the setup's saving time as well, so the setup's name is passed separately
    // as the item's value.
    lines.push_back(s.Name + "  " + ShownTime(s.SavedAt));
    names.push_back(s.Name);
  }
  lstSetups->Items.Assign(lines, names);
  lstSetups->ItemIndex = -1;
}

// Selects the first setup with exactly that name and reports whether one was found.
bool TOpenSetupDialog::Choose(const std::string& name) {
  for (size_t i = 0; i < stored_.size(); ++i)
    if (stored_[i].Name == name) {
      lstSetups->ItemIndex = static_cast<int>(i);
      return true;
    }
  return false;
}

bool TOpenSetupDialog::Accept() {
  const int i = lstSetups->ItemIndex;
  if (i < 0 || i >= static_cast<int>(stored_.size())) {
    Refuse(Tr("請選擇一個設定", "Choose a setup"));
    return false;
  }
  // The name comes from stored_, not from the list text, which also holds the time.
  chosen_ = stored_[static_cast<size_t>(i)].Name;
  return true;
}

// ---- group editor -------------------------------------------------------------

TGroupDialog::TGroupDialog(const std::string& lang, const std::string& kind,
                           const std::string& module, TSetupStore& store,
                           std::vector<TGroupKeyChoice> keys)
    : TPluginDialog(lang), kind_(kind), module_(module), store_(store), keys_(std::move(keys)) {
  Name = Codes() ? "frmCodeGroups" : "frmItemGroups";
  Caption = Codes() ? Tr("編輯群組Code", "Code Groups") : Tr("編輯群組Item", "Item Groups");
  SetClientSize(640, 460);
  // Saves and deletes are written by their buttons at once, so the dialog offers only a Close
  // button and closing it writes nothing.
  BitOK->Caption = Tr("關閉", "Close");
  BitCancel->Visible = false;
  cmbKey = Make<TComboBox>(this, "cmbKey", 10, 10, 300, 22);
  std::vector<std::string> captions, keyTexts;
  for (const auto& k : keys_) {
    captions.push_back(k.Caption);
    keyTexts.push_back(k.Key);
  }
  cmbKey->Items.Assign(captions, keyTexts);
  cmbKey->OnClick = [this](TObject*) { KeyChanged(); };
  auto* labGroups = Make<TLabel>(this, "labGroups", 10, 40, 300, 16);
  labGroups->Caption = Tr("群組", "Groups");
  lstGroups = Make<TListBox>(this, "lstGroups", 10, 60, 300, 280);
  lstGroups->OnClick = [this](TObject*) { GroupChosen(); };
  BitNew = Make<TButton>(this, "BitNew", 10, 350, 90, 28);
  BitNew->Caption = Tr("新增", "New");
  // With no group selected, GroupChosen sets groupId_ to 0 and clears the name and members.
  // DeleteGroup treats 0 as no group chosen; SaveGroup passes it to the store as the group's id.
  BitNew->OnClick = [this](TObject*) {
    lstGroups->ItemIndex = -1;
    GroupChosen();
  };
  BitSave = Make<TButton>(this, "BitSave", 110, 350, 90, 28);
  BitSave->Caption = Tr("儲存", "Save");
  BitSave->OnClick = [this](TObject*) { SaveGroup(); };
  BitDelete = Make<TButton>(this, "BitDelete", 210, 350, 90, 28);
  BitDelete->Caption = Tr("刪除", "Delete");
  BitDelete->OnClick = [this](TObject*) { DeleteGroup(); };

  labName = Make<TLabel>(this, "labName", 320, 10, 60, 16);
  labName->Caption = Tr("名稱", "Name");
  edtName = Make<TEdit>(this, "edtName", 380, 8, 250, 22);
  auto* labSearch = Make<TLabel>(this, "labSearch", 320, 42, 60, 16);
  labSearch->Caption = Tr("搜尋", "Find");
  edtSearch = Make<TEdit>(this, "edtSearch", 380, 40, 170, 22);
  edtSearch->Hint =
      Codes() ? Tr("代碼開頭或名稱的一部分", "The start of a code or part of a name")
              : Tr("項目代碼開頭或名稱的一部分", "The start of an item code or part of a name");
  edtSearch->ShowHint = true;
  // Enter runs the search; setting key to 0 consumes the keystroke.
  edtSearch->OnKeyPress = [this](TObject*, char& key) {
    if (key == '\r') {
      key = 0;
      BitSearch->Click();
    }
  };
  BitSearch = Make<TButton>(this, "BitSearch", 556, 38, 74, 26);
  BitSearch->Caption = Tr("搜尋", "Search");
  BitSearch->OnClick = [this](TObject*) {
    // The clicks made among the rows currently shown are read into chosen_ before the filter
    // changes which rows are shown, so they are not lost.
    ReadSelection();
    ShowMembers();
  };
  auto* labMembers = Make<TLabel>(this, "labMembers", 320, 70, 310, 16);
  labMembers->Caption =
      Codes() ? Tr("成員 (點選代碼加入或移出群組)", "Members (click a code to add or drop it)")
              : Tr("成員 (點選項目加入或移出群組)", "Members (click an item to add or drop it)");
  lstMembers = Make<TListBox>(this, "lstMembers", 320, 90, 310, 280);
  lstMembers->MultiSelect = true;
  // A fixed-pitch font, so the codes padded to one width line the names up.
  lstMembers->Font.SetName("細明體");
  if (!keys_.empty()) cmbKey->Choose(0);
}

// Null when no key is chosen, for example when keys_ is empty.
const TGroupKeyChoice* TGroupDialog::Current() const {
  const int i = cmbKey->ItemIndex;
  return i >= 0 && i < static_cast<int>(keys_.size()) ? &keys_[static_cast<size_t>(i)] : nullptr;
}

// chosen_ is always sized to this count, one flag per offered code or item of the current key.
size_t TGroupDialog::OfferedCount() const {
  const TGroupKeyChoice* k = Current();
  if (!k) return 0;
  return Codes() ? k->Codes.size() : k->Items.size();
}

// Needs a current key and i below OfferedCount(); the code is returned untrimmed.
std::string TGroupDialog::OfferedKey(size_t i) const {
  const TGroupKeyChoice* k = Current();
  return Codes() ? k->Codes[i].Code : k->Items[i].Code;
}

std::string TGroupDialog::OfferedLine(size_t i) const {
  const TGroupKeyChoice* k = Current();
  if (Codes()) {
    const TCorRec& c = k->Codes[i];
    // Codes padded to the widest offered, so the names start in one column.
    const std::string code = Trim(c.Code);
    // The padding is the widest trimmed code minus this one plus 2: with codeWidth_ 5, the code
    // "A1" gets 5 spaces and its name starts in column 8. The max keeps the subtraction from going
    // negative on an unsigned value.
    return code + std::string(std::max(codeWidth_, code.size()) - code.size() + 2, ' ') +
           (Chinese() ? c.NameC : c.NameE);
  }
  const TEdbRec& e = k->Items[i];
  const std::string& name = Chinese() ? e.NameC : e.NameE;
  const std::string& qual = Chinese() ? e.QualC : e.QualE;
  // An item whose qualifier is blank shows its name alone; otherwise the qualifier follows in
  // parentheses.
  return Trim(qual).empty() ? name : name + "(" + qual + ")";
}

void TGroupDialog::KeyChanged() {
  // The width is worked out before GroupChosen draws the members, so the new key's lines are
  // padded to its own widest code.
  codeWidth_ = 0;
  if (const TGroupKeyChoice* k = Current())
    for (const TCorRec& c : k->Codes) codeWidth_ = std::max(codeWidth_, Trim(c.Code).size());
  chosen_.assign(OfferedCount(), 0);
  edtSearch->SetText("");
  ShowGroups();
  lstGroups->ItemIndex = -1;
  GroupChosen();
}

void TGroupDialog::ShowGroups() {
  const TGroupKeyChoice* k = Current();
  groups_ = k ? store_.Groups(kind_, module_, k->Key) : std::vector<TGroupInfo>();
  std::vector<std::string> names;
  for (const auto& g : groups_) names.push_back(g.Name);
  lstGroups->Items.Assign(names);
}

// Clears every flag, then marks the offered entries whose code is an exact match for a stored
// member. A member that the key does not offer has no row and stays unmarked.
void TGroupDialog::GroupChosen() {
  const int i = lstGroups->ItemIndex;
  chosen_.assign(OfferedCount(), 0);
  const TGroupKeyChoice* k = Current();
  if (!k || i < 0 || i >= static_cast<int>(groups_.size())) {
    groupId_ = 0;
    edtName->SetText("");
    ShowMembers();
    return;
  }
  const TGroupInfo& g = groups_[static_cast<size_t>(i)];
  groupId_ = g.Id;
  edtName->SetText(g.Name);
  std::vector<std::string> members;
  if (Codes()) {
    TCorList codes;
    store_.LoadCodeGroup(module_, k->Key, g.Id, codes);
    for (const auto& c : codes) members.push_back(c.Code);
  } else {
    TEdbList items;
    store_.LoadItemGroup(module_, k->Key, g.Id, items);
    for (const auto& e : items) members.push_back(e.Code);
  }
  for (size_t j = 0; j < chosen_.size(); ++j)
    if (std::find(members.begin(), members.end(), OfferedKey(j)) != members.end()) chosen_[j] = 1;
  ShowMembers();
}

// shown_[row] maps a visible row to its offered index; entries hidden by the search filter keep
// their earlier flag.
void TGroupDialog::ReadSelection() {
  for (size_t row = 0; row < shown_.size(); ++row)
    chosen_[shown_[row]] = lstMembers->Selected(static_cast<int>(row)) ? 1 : 0;
}

void TGroupDialog::ShowMembers() {
  // The search ignores case. A row is kept when its code starts with the text or its whole line
  // contains it: "ab" keeps the code "ABC" and any line containing "tab".
  const std::string text = LowerCase(Trim(edtSearch->Text));
  shown_.clear();
  std::vector<std::string> lines, codes;
  for (size_t k = 0; k < OfferedCount(); ++k) {
    const std::string line = OfferedLine(k);
    if (!text.empty() && LowerCase(OfferedKey(k)).rfind(text, 0) != 0 &&
        LowerCase(line).find(text) == std::string::npos)
      continue;
    shown_.push_back(k);
    lines.push_back(line);
    codes.push_back(OfferedKey(k));
  }
  lstMembers->Items.Assign(lines, codes);
  lstMembers->ClearSelection();
  // The selection is rebuilt from chosen_ after the rows are replaced, so a filter change never
  // changes which members are chosen.
  for (size_t row = 0; row < shown_.size(); ++row)
    if (chosen_[shown_[row]]) lstMembers->SetSelected(static_cast<int>(row), true);
}

void TGroupDialog::SaveGroup() {
  const TGroupKeyChoice* k = Current();
  if (!k) return;
  // The last clicks are read first, so the group saved is the one on screen.
  ReadSelection();
  const std::string name = Trim(edtName->Text);
  if (name.empty()) {
    Refuse(Tr("請輸入群組名稱", "Enter the group's name"));
    return;
  }
  // The checks run in order, name first; an empty name or a group with no members writes nothing.
  if (std::find(chosen_.begin(), chosen_.end(), 1) == chosen_.end()) {
    Refuse(Tr("請選擇群組的成員", "Choose the group's members"));
    return;
  }
  try {
    if (Codes()) {
      TCorList members;
      for (size_t j = 0; j < chosen_.size(); ++j)
        if (chosen_[j]) members.push_back(k->Codes[j]);
      // Members go to the store in offered order; the id the store returns becomes groupId_, so a
      // later Save or Delete acts on this group.
      groupId_ = store_.SaveCodeGroup(module_, k->Key, groupId_, name, members);
    } else {
      TEdbList members;
      for (size_t j = 0; j < chosen_.size(); ++j)
        if (chosen_[j]) members.push_back(k->Items[j]);
      groupId_ = store_.SaveItemGroup(module_, k->Key, groupId_, name, members);
    }
  } catch (const EStoreError& e) {
    ShowMessage(e.what());
    return;
  }
  // The group list is re-read and the saved group, found by id, is selected again.
  ShowGroups();
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].Id == groupId_) lstGroups->ItemIndex = static_cast<int>(i);
}

void TGroupDialog::DeleteGroup() {
  const TGroupKeyChoice* k = Current();
  if (!k || groupId_ == 0) {
    Refuse(Tr("請選擇一個群組", "Choose a group"));
    return;
  }
  // The name in the edit box, which may have been changed, is used only in the prompt; the delete
  // itself goes by groupId_.
  const std::string name = Trim(edtName->Text);
  if (!Confirm(Chinese() ? "刪除群組「" + name + "」?" : "Delete the group \"" + name + "\"?"))
    return;
  try {
    store_.DeleteGroup(kind_, module_, k->Key, groupId_);
  } catch (const EStoreError& e) {
    ShowMessage(e.what());
    return;
  }
  // After a delete the list is re-read and nothing is selected, so GroupChosen empties the name
  // and members and sets groupId_ to 0.
  ShowGroups();
  lstGroups->ItemIndex = -1;
  GroupChosen();
}

}  // namespace kestrin::outtools
