// The picker dialog.
#include "services/pickkit/PickerDialog.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/pickkit/PickKit.h"

namespace kestrin::pick {

namespace {

// The code starts with the text, or a name holds it (ASCII letters without
// regard to case).
bool Matches(const TDataCode& c, const std::string& text) {
  // An empty search text matches every code. The code must start with the text (rfind at 0), while
  // either name may hold it anywhere.
  if (text.empty()) return true;
  const std::string t = LowerCase(text);
  return LowerCase(c.Code).rfind(t, 0) == 0 || LowerCase(c.NameC).find(t) != std::string::npos ||
         LowerCase(c.NameE).find(t) != std::string::npos;
}

std::string ItemLine(const TDataItem& it, bool chinese) {
  const std::string& name = chinese ? it.NameC : it.NameE;
  const std::string& qual = chinese ? it.QualC : it.QualE;
  // A qualifier that is blank after trimming is left off. Otherwise "Revenue" with "Q1" shows as
  // "Revenue(Q1)".
  return Trim(qual).empty() ? name : name + "(" + qual + ")";
}

}  // namespace

// codeChosen_ and itemChosen_ hold one flag per offered code and item. codeChosen_ keeps choices
// for codes a search hides, since lstCodes shows only matching codes. shown_ maps each list row to
// its index in codes_.
TPickerDialog::TPickerDialog(const std::string& lang, const std::string& caption,
                             std::vector<TDataCode> codes, std::vector<TDataItem> items,
                             bool offerItems, TPickerStyle style)
    : TPluginDialog(lang),
      codes_(std::move(codes)),
      items_(std::move(items)),
      style_(style),
      offerItems_(offerItems),
      codeChosen_(codes_.size(), 0),
      itemChosen_(items_.size(), 0) {
  Name = "frmPicker";
  Caption = caption;
  SetClientSize(offerItems_ ? 620 : 330, 440);

  labCodes = Make<TLabel>(this, "labCodes", 10, 8, 200, 16);
  labCodes->Caption = Tr("代碼", "Codes");
  edtSearch = Make<TEdit>(this, "edtSearch", 10, 28, 220, 22);
  // Enter in the search box is swallowed by setting key to 0, and it runs the search instead.
  edtSearch->OnKeyPress = [this](TObject*, char& key) {
    if (key == '\r') {
      key = 0;
      BitSearch->Click();
    }
  };
  BitSearch = Make<TButton>(this, "BitSearch", 236, 26, 74, 26);
  BitSearch->Caption = Tr("搜尋", "Search");
  // The selection of the rows now shown is saved into codeChosen_ before the list is rebuilt for
  // the new search text. Without this, the choices made since the last search would be lost.
  BitSearch->OnClick = [this](TObject*) {
    ReadCodeSelection();
    ShowCodes();
  };
  lstCodes = Make<TListBox>(this, "lstCodes", 10, 58, 300, 290);
  lstCodes->MultiSelect = !style_.SingleCode;
  BitAllCodes = Make<TButton>(this, "BitAllCodes", 10, 354, 90, 26);
  BitAllCodes->Caption = Tr("全選", "Select All");
  BitAllCodes->Enabled = !style_.SingleCode;
  BitAllCodes->OnClick = [this](TObject*) {
    if (!lstCodes->MultiSelect) return;
    // Only the rows shown are selected. ShowCounts adds any hidden codes chosen earlier.
    for (int i = 0; i < lstCodes->Items.Count(); ++i) lstCodes->SetSelected(i, true);
    ShowCounts();
  };

  labItems = Make<TLabel>(this, "labItems", 320, 8, 200, 16);
  labItems->Caption = Tr("項目", "Items");
  lstItems = Make<TListBox>(this, "lstItems", 320, 58, 290, 290);
  lstItems->MultiSelect = !style_.SingleItem;
  BitAllItems = Make<TButton>(this, "BitAllItems", 320, 354, 90, 26);
  BitAllItems->Caption = Tr("全選", "Select All");
  BitAllItems->Enabled = !style_.SingleItem;
  BitAllItems->OnClick = [this](TObject*) {
    if (!lstItems->MultiSelect) return;
    for (int i = 0; i < lstItems->Items.Count(); ++i) lstItems->SetSelected(i, true);
    ShowCounts();
  };
  BitNoCodes = Make<TButton>(this, "BitNoCodes", 104, 354, 90, 26);
  BitNoCodes->Caption = Tr("全不選", "None");
  // This clears only the shown rows. Codes hidden by the search keep their chosen flags, because
  // ReadCodeSelection writes shown rows only.
  BitNoCodes->OnClick = [this](TObject*) {
    lstCodes->ClearSelection();
    ShowCounts();
  };
  labCodeCount = Make<TLabel>(this, "labCodeCount", 200, 360, 110, 16);
  BitNoItems = Make<TButton>(this, "BitNoItems", 414, 354, 90, 26);
  BitNoItems->Caption = Tr("全不選", "None");
  BitNoItems->OnClick = [this](TObject*) {
    lstItems->ClearSelection();
    ShowCounts();
  };
  labItemCount = Make<TLabel>(this, "labItemCount", 510, 360, 100, 16);
  lstCodes->OnClick = [this](TObject*) { ShowCounts(); };
  lstItems->OnClick = [this](TObject*) { ShowCounts(); };
  // Without items the item controls are hidden and the dialog is narrowed to 330 wide.
  for (TControl* c : {static_cast<TControl*>(labItems), static_cast<TControl*>(lstItems),
                      static_cast<TControl*>(BitAllItems), static_cast<TControl*>(BitNoItems),
                      static_cast<TControl*>(labItemCount)})
    c->Visible = offerItems_;

  // The item list is built once and never filtered, so row k is always items_[k]. Preselect and
  // ReadItemSelection rely on this.
  std::vector<std::string> lines, itemCodes;
  for (const auto& it : items_) {
    lines.push_back(ItemLine(it, Chinese()));
    itemCodes.push_back(it.Item);
  }
  lstItems->Items.Assign(lines, itemCodes);
  ShowCodes();
}

// Records are matched by code. Codes or items the table no longer offers are skipped silently.
void TPickerDialog::Preselect(const TCorList& codes, const TEdbList& items) {
  // A single-choice list keeps the first record it offers.
  for (const auto& rec : codes) {
    auto it = std::find_if(codes_.begin(), codes_.end(),
                           [&](const TDataCode& c) { return c.Code == rec.Code; });
    if (it == codes_.end()) continue;
    codeChosen_[static_cast<size_t>(it - codes_.begin())] = 1;
    if (style_.SingleCode) break;
  }
  for (const auto& rec : items) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const TDataItem& i) { return i.Item == rec.Code; });
    if (it == items_.end()) continue;
    itemChosen_[static_cast<size_t>(it - items_.begin())] = 1;
    if (style_.SingleItem) break;
  }
  ShowCodes();
  // The item list's selection is rebuilt from itemChosen_ alone, dropping any earlier list
  // selection.
  lstItems->ClearSelection();
  for (size_t k = 0; k < items_.size(); ++k)
    if (itemChosen_[k]) lstItems->SetSelected(static_cast<int>(k), true);
  ShowCounts();
}

// Example: with codes A, B and C, B chosen before a search that shows only A, and A selected, the
// count is 2.
void TPickerDialog::ShowCounts() {
  // The codes selected on the list and those chosen before that a search hides.
  size_t codes = 0;
  std::vector<char> shown(codes_.size(), 0);
  for (size_t row = 0; row < shown_.size(); ++row) {
    shown[shown_[row]] = 1;
    if (lstCodes->Selected(static_cast<int>(row))) ++codes;
  }
  for (size_t k = 0; k < codes_.size(); ++k)
    if (!shown[k] && codeChosen_[k]) ++codes;
  // A hidden earlier choice plus a shown selection could count 2 in single mode. The count is
  // capped at 1 because ReadCodeSelection will replace the hidden choice.
  if (style_.SingleCode) codes = std::min<size_t>(codes, 1);
  const auto chosen = [this](size_t n) {
    return Chinese() ? "已選 " + std::to_string(n) + " 項" : std::to_string(n) + " chosen";
  };
  labCodeCount->Caption = chosen(codes);
  labItemCount->Caption = chosen(static_cast<size_t>(lstItems->SelCount()));
}

// Copies the selected state of the shown rows into codeChosen_. Codes hidden by the search keep
// their earlier flags.
void TPickerDialog::ReadCodeSelection() {
  for (size_t row = 0; row < shown_.size(); ++row)
    codeChosen_[shown_[row]] = lstCodes->Selected(static_cast<int>(row)) ? 1 : 0;
  // A single choice replaces whatever was chosen among the codes not shown.
  if (style_.SingleCode && lstCodes->SelCount() > 0) {
    std::fill(codeChosen_.begin(), codeChosen_.end(), 0);
    // ItemIndex is taken as the selected row and mapped through shown_ to its code.
    codeChosen_[shown_[static_cast<size_t>(lstCodes->ItemIndex())]] = 1;
  }
}

void TPickerDialog::ReadItemSelection() {
  for (size_t k = 0; k < items_.size(); ++k)
    itemChosen_[k] = lstItems->Selected(static_cast<int>(k)) ? 1 : 0;
}

// The list is rebuilt with a "code  name" line per matching code, in the name of the dialog's
// language. Codes already chosen are then reselected.
void TPickerDialog::ShowCodes() {
  const std::string text = Trim(edtSearch->Text);
  shown_.clear();
  std::vector<std::string> lines, codes;
  for (size_t k = 0; k < codes_.size(); ++k)
    if (Matches(codes_[k], text)) {
      shown_.push_back(k);
      lines.push_back(codes_[k].Code + "  " + (Chinese() ? codes_[k].NameC : codes_[k].NameE));
      codes.push_back(codes_[k].Code);
    }
  lstCodes->Items.Assign(lines, codes);
  for (size_t row = 0; row < shown_.size(); ++row)
    if (codeChosen_[shown_[row]]) lstCodes->SetSelected(static_cast<int>(row), true);
  // The counts are refreshed only once the count label exists.
  if (labCodeCount) ShowCounts();
}

// Returns indexes into Codes() in table order, not in the order the user picked them.
std::vector<size_t> TPickerDialog::ChosenCodes() const {
  std::vector<size_t> out;
  for (size_t k = 0; k < codes_.size(); ++k)
    if (codeChosen_[k]) out.push_back(k);
  return out;
}

std::vector<size_t> TPickerDialog::ChosenItems() const {
  std::vector<size_t> out;
  for (size_t k = 0; k < items_.size(); ++k)
    if (itemChosen_[k]) out.push_back(k);
  return out;
}

// Both selections are read into the chosen flags here, so ChosenCodes and ChosenItems give the
// final state once ShowModal returns OK.
bool TPickerDialog::Accept() {
  ReadCodeSelection();
  ReadItemSelection();
  return true;
}

// Every step up to building the dialog is inside the try block. Any exception there is shown in
// the dialog language and gives false, with both lists untouched.
bool RunPicker(const std::string& context, const std::string& module, const std::string& lang,
               TCorList& codes, TEdbList& items, TPickerStyle style) {
  const TSelectionContext ctx = ParseSelectionContext(context);
  std::unique_ptr<TPickerDialog> dialog;
  std::string table;
  try {
    table = EntryTable(module, ctx.DataFolder, ctx.GroupCode, ctx.EntryCode);
    auto store = TDataStore::OpenFolder(ctx.DataFolder);
    const TDataTable& t = store->Table(table);
    dialog = std::make_unique<TPickerDialog>(
        lang, dialogkit::IsChinese(lang) ? t.DescC : t.DescE, OfferedCodes(*store, table),
        OfferedItems(*store, table), !NoItemOption(ctx.Options), style);
  } catch (const std::exception& e) {
    ShowDataStoreError(e, lang);
    return false;
  }
  // The incoming lists preselect the dialog, so reopening the picker shows the earlier choice.
  dialog->Preselect(codes, items);
  if (dialog->ShowModal() != mrOk) return false;
  TCorList c;
  for (size_t k : dialog->ChosenCodes()) c.push_back(CodeRecord(dialog->Codes()[k], table));
  TEdbList i;
  // With NOITEM the item list is hidden, so every offered item is returned.
  if (NoItemOption(ctx.Options)) {
    for (const auto& it : dialog->Items()) i.push_back(ItemRecord(it, table));
  } else {
    for (size_t k : dialog->ChosenItems()) i.push_back(ItemRecord(dialog->Items()[k], table));
  }
  // The caller's lists are replaced only on OK. Cancel returns false and leaves them as they were.
  codes = std::move(c);
  items = std::move(i);
  return true;
}

}  // namespace kestrin::pick
