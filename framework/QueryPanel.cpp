// The standard query panel: opening and closing it, the date boxes and their
// calendar buttons, the key combo box (page selector) and the date list.
#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"
#include "services/pickkit/DateLists.h"

namespace kestrin {

// Shape "2" has no pages, so the page selector is hidden and the page is pinned to 0. The swap
// button and the grid-change menu item are put out of use: hidden in quote modules, disabled
// elsewhere.
void TModuleForm::MainOption() {
  Panel1->Visible = true;
  BitItem->Visible = true;
  if (Query.DimCode == "2") {
    cmb_Key1->Visible = false;
    BitChange->Enabled = false;
    if (module_.IsQuote)
      MenuItem("M_GridChang")->Visible = false;
    else
      MenuItem("M_GridChang")->Enabled = false;
    Query.ComboIndex = 0;
    std::string opts = UpperCase(PickerOptions);
    // UpperCase makes the option match case-insensitive, and the Item button is hidden only when
    // both words appear.
    if (opts.find("EMPTY") != std::string::npos && opts.find("NOITEM") != std::string::npos)
      BitItem->Visible = false;
  } else if (Query.DimCode == "3") {
    cmb_Key1->Visible = true;
    if (module_.IsQuote)
      MenuItem("M_GridChang")->Visible = true;
    else
      MenuItem("M_GridChang")->Enabled = true;
    BitChange->Enabled = true;
  }
  // This runs for every shape, including one that is neither "2" nor "3", so the layout, captions
  // and handlers are set whichever branch ran.
  MainBBsIni();
}

// Places the panel's controls left to right at fixed pixel positions, captions the buttons in the
// form's language and wires their handlers. ProcessMessages at the end lets the new layout paint
// before the method returns.
void TModuleForm::MainBBsIni() {
  MenuItem("M_Stat")->Visible = true;
  cmb_Key1->SetBounds(3, 6, 145, 20);
  BitItem->SetBounds(152, 3, 40, 30);
  BitSt->SetBounds(195, 6, 40, 25);
  BitSt->Visible = true;
  Edit1->SetBounds(238, 8, 70, 20);
  Edit1->Font.SetSize(9);
  Edit1->Visible = true;
  BitEd->SetBounds(311, 6, 26, 28);
  BitEd->Visible = true;
  Edit2->SetBounds(340, 8, 70, 20);
  Edit2->Font.SetSize(9);
  Edit2->Visible = true;
  BitGo->SetBounds(413, 3, 36, 30);
  BitGo->Visible = true;
  BitChange->SetBounds(451, 3, 36, 30);
  BitChange->Visible = true;
  BitSt->Caption = Txt("期間", "From");
  BitEd->Caption = Txt("至", "To");
  BitItem->Caption = Txt("選項", "Item");
  Dummy->OnClick = [this](TObject*) { MainBBSClose(); };
  Edit1->OnKeyPress = [this](TObject* s, char& k) { Edit1KeyPress(s, k); };
  Edit2->OnKeyPress = [this](TObject* s, char& k) { Edit1KeyPress(s, k); };
  cmb_Key1->OnClick = [this](TObject* s) { ComboBox1Click(s); };
  cmb_Key1->OnKeyPress = [this](TObject* s, char& k) { ComboBox1KeyPress(s, k); };
  BitGo->OnClick = [this](TObject* s) { BitGoClick(s); };
  BitItem->OnClick = [this](TObject* s) { BitItemClick(s); };
  // Both calendar buttons share BitEdClick, which picks the date box by comparing Sender with
  // BitSt.
  BitSt->OnClick = [this](TObject* s) { BitEdClick(s); };
  BitEd->OnClick = [this](TObject* s) { BitEdClick(s); };
  Application()->ProcessMessages();
}

// Undoes MainBBsIni's wiring: clicks go to DoNothing and key presses only pump messages, so an
// event that reaches a control after closing changes no query state. The page selector is emptied
// and left with no item chosen before DefaultPanel runs.
void TModuleForm::MainBBSClose() {
  auto key = [](TObject*, char&) { Application()->ProcessMessages(); };
  Edit1->OnKeyPress = key;
  Edit2->OnKeyPress = key;
  cmb_Key1->OnClick = DoNothing;
  cmb_Key1->OnKeyPress = key;
  BitGo->OnClick = DoNothing;
  BitItem->OnClick = DoNothing;
  rdoQryWay->OnClick = DoNothing;
  Dummy->OnClick = DoNothing;
  Dummy->OnDblClick = DoNothing;
  if (module_.IsFund) {
    GridDblClickHook = [](TObject*, int, int) { Application()->ProcessMessages(); };
    if (BitDate) BitDate->OnClick = DoNothing;
  }
  cmb_Key1->Items.Clear();
  cmb_Key1->SetItemIndex(-1);
  if (FdGRID) FdGRID->Visible = false;
  MenuItem("M_GRIDSWAP")->Visible = true;
  MenuItem("M_Stat")->Visible = false;
  DefaultPanel();
}

void TModuleForm::BitItemClick(TObject*) {
  int slot = SlotOf(module_.Pickers, PickerCode);
  if (slot < 0) return;
  // -1 marks the page as unset, which GetComboBox1 turns into page 0, or into the newest date in
  // the date layouts.
  Query.ComboIndex = -1;
  RunItemPicker(slot);
  AfterItemPicker();
}

void TModuleForm::BitEdClick(TObject* Sender) {
  bool start = Sender == BitSt;
  TEdit* box = start ? Edit1 : Edit2;
  std::string text = Trim(box->Text);
  // An empty box is checked, and handed to the calendar, as the query's own date for that end.
  if (text.empty()) text = start ? Query.StartDate : Query.EndDate;
  // A date that fails the check puts up the error, and the calendar is not opened.
  if (std::string why = DateFieldReason(start, text); !why.empty()) {
    ShowDateError(why);
    return;
  }
  std::string answer;
  char freq = FreqCode.empty() ? 'D' : FreqCode[0];
  // The calendar marks the exchange's holidays from the entry's table while it is open.
  const TUseHolidaySource holidays(TableHolidays(GsDbfPath, TableName, Query.LangCode));
  // The holiday guard above is a named object, so it lives until the method ends and covers this
  // call. An empty answer leaves the box as it was.
  CallPlugin<TFDCalr_Cls>([&](TFDCalr_Cls& p) { answer = p.PickDate(freq, Query.LangCode, text); });
  if (!answer.empty()) box->SetText(answer);
}

namespace {

// The form a date text of a frequency takes, as the date error names it.
const char* DateForm(const std::string& freq) {
  // An empty frequency counts as daily, and any letter not listed gets the daily form. For "Q" the
  // error reads YYYYMM (MM 03, 06, 09, 12).
  switch (freq.empty() ? 'D' : freq[0]) {
    case 'M':
      return "YYYYMM";
    case 'Q':
      return "YYYYMM (MM 03, 06, 09, 12)";
    case 'H':
      return "YYYYMM (MM 06, 12)";
    case 'Y':
      return "YYYY";
    default:
      return "YYYYMMDD";
  }
}

}  // namespace

// Returns an empty string when the text is acceptable, otherwise the sentence for ShowDateError. A
// blank text gives "Start date is empty"; a text that CheckDate rejects, say 2023-1 under
// frequency M, gives "Start date 2023-1: should be YYYYMM".
std::string TModuleForm::DateFieldReason(bool start, const std::string& text) const {
  const std::string field = start ? Txt("起始日期", "Start date") : Txt("結束日期", "End date");
  if (Trim(text).empty()) return field + Txt("空白", " is empty");
  if (CheckDate(text, FreqCode)) return "";
  return field + " " + text + Txt("：格式應為 ", ": should be ") + DateForm(FreqCode);
}

std::string TModuleForm::DateRangeReason(const std::string& start, const std::string& end) const {
  if (start > end)
    return Txt("起始日期 " + start + " 晚於結束日期 " + end,
               "Start date " + start + " is after end date " + end);
  // Dates of the table's own form only: a range wholly outside the data
  // fetches nothing.
  std::string first, last;
  // Dates are compared as strings, which orders them only because texts of one form are
  // fixed-width digits. So the span check is skipped when the span cannot be read or its dates
  // differ in length from start, e.g. 20230105 against 202301. With first 20200102 and last
  // 20231229, a start of 20240102 gets the after-last message.
  if (!TableDateSpan(GsDbfPath, TableName, first, last) || first.size() != start.size()) return "";
  if (start > last)
    return Txt("起始日期 " + start + " 晚於最後資料日 " + last,
               "Start date " + start + " is after the last data day " + last);
  if (end < first)
    return Txt("結束日期 " + end + " 早於第一個資料日 " + first,
               "End date " + end + " is before the first data day " + first);
  return "";
}

void TModuleForm::ShowDateError(const std::string& reason) const {
  MessageDlg(Txt("日期輸入錯誤", "Date Field Error") + "\n" + reason, TMsgDlgType::mtError, mbOK);
}

void TModuleForm::ShowDataEmpty(bool needsDates) const {
  // What is missing, and the button that picks it.
  std::vector<std::string> missing;
  if (Query.CodeList.empty()) missing.push_back(Txt("代碼", "codes"));
  if (Query.ItemList.empty()) missing.push_back(Txt("資料項目", "items"));
  std::string how;
  if (!missing.empty()) {
    // Two gaps are joined into one phrase, as in "No codes and items picked yet: press Item to
    // pick them." The caption falls back to the default text when the button has none.
    const std::string what =
        missing.size() == 2 ? missing[0] + Txt("與", " and ") + missing[1] : missing[0];
    const std::string button =
        BitItem->Caption().empty() ? Txt("選項", "Item") : BitItem->Caption();
    how = Txt("尚未選擇" + what + ": 請按「" + button + "」挑選。",
              "No " + what + " picked yet: press " + button + " to pick them.");
  }
  // A date line is added only for callers that need dates, on its own line after the code and item
  // hint. With nothing missing, the box shows the title alone.
  if (needsDates && Query.DateList.empty()) {
    const std::string button = BitDate ? BitDate->Caption() : Txt("日期", "Dates");
    how += (how.empty() ? "" : "\n") +
           Txt("尚未選擇日期: 請按「" + button + "」挑選。",
               "No dates chosen yet: press " + button + " to choose them.");
  }
  MessageDlg(Txt("尚無資料!", "Data Empty!") + (how.empty() ? "" : "\n" + how),
             TMsgDlgType::mtError, mbOK);
}

// Enter in the start box moves focus to the end box, and Enter is swallowed in both. Only digits
// and backspace reach a box; every other key is dropped by setting it to 0.
void TModuleForm::Edit1KeyPress(TObject* Sender, char& Key) {
  if (Key == VK_RETURN) {
    if (Sender == Edit1) Edit2->SetFocus();
    Key = 0;
    return;
  }
  if (Key == VK_BACK || (Key >= '0' && Key <= '9')) return;
  Key = 0;
}

namespace {

// Date pages are listed latest first (see GetComboBox1), so the page
// selector's item index and the combo index (a position in the date list) run
// in opposite directions whatever the data shape. The mapping is its own
// inverse.
int PageOfItem(const TModuleForm& f, int item) {
  // Example: with five dates, item 0 (the newest) is page 4, and page 4 maps back to item 0.
  if (f.Query.LayoutCode == 20 || f.Query.LayoutCode == 21)
    return static_cast<int>(f.Query.DateList.size()) - 1 - item;
  return item;
}

}  // namespace

void TModuleForm::ComboBox1KeyPress(TObject*, char& Key) {
  if (Key != VK_RETURN || cmb_Key1->Text().empty()) return;
  Key = 0;
  int found = cmb_Key1->FindStringPrefix(cmb_Key1->Text, 0);
  // A prefix match from the top chooses that page. With no match, the current page's title is put
  // back and selected, so the next keystrokes replace it.
  if (found >= 0) {
    Query.ComboIndex = PageOfItem(*this, found);
    cmb_Key1->SetItemIndex(found);
  } else {
    cmb_Key1->SelectAll();
    int item = PageOfItem(*this, Query.ComboIndex);
    cmb_Key1->SetItemIndex(item);
    if (item >= 0 && item < cmb_Key1->Items.Count()) cmb_Key1->Text = cmb_Key1->Items[item];
  }
}

void TModuleForm::ComboBox1Click(TObject*) {
  Query.ComboIndex = PageOfItem(*this, cmb_Key1->ItemIndex);
}

std::vector<std::string> PageTitles(int layoutCode, const std::string& langCode,
                                    const TCorList& codes, const TEdbList& items,
                                    const TDateList& dates, const std::string& dateFormat) {
  std::vector<std::string> titles;
  const bool chinese = langCode == "C";
  // Layouts 0/1 list code names, and 10/11 list item names with a non-blank qualifier in
  // parentheses (Close and adj give Close(adj)). Layouts 20/21 list the dates newest first, and
  // any other layout gets no titles.
  switch (layoutCode) {
    case 0:
    case 1:
      for (const auto& c : codes) titles.push_back(chinese ? c.NameC : c.NameE);
      break;
    case 10:
    case 11:
      for (const auto& e : items) {
        const std::string& qualifier = chinese ? e.QualC : e.QualE;
        titles.push_back((chinese ? e.NameC : e.NameE) +
                         (Trim(qualifier).empty() ? "" : "(" + qualifier + ")"));
      }
      break;
    case 20:
    case 21:
      for (auto it = dates.rbegin(); it != dates.rend(); ++it)
        titles.push_back(GetDateFormat(it->Date, dateFormat));
      break;
    default:
      break;
  }
  return titles;
}

void TModuleForm::GetComboBox1() {
  const std::string dt = Table.Options().DateFormat;
  // With the panel hidden, the selector keeps its old items; a layout outside the six known ones
  // leaves it empty.
  if (!Panel1->Visible) return;
  cmb_Key1->Items.Clear();
  const int layout = Query.LayoutCode;
  if (layout != 0 && layout != 1 && layout != 10 && layout != 11 && layout != 20 && layout != 21)
    return;
  std::vector<std::string> items =
      PageTitles(layout, Query.LangCode, Query.CodeList, Query.ItemList, Query.DateList, dt);
  const int n = static_cast<int>(items.size());
  if (layout == 20 || layout == 21) {
    // An unset or out-of-range page becomes the last date of the list, which GetDateList builds
    // oldest first. With 3 dates, -1 becomes 2 and the selector shows item 0, the newest.
    if (Query.ComboIndex == -1 || Query.ComboIndex >= n) Query.ComboIndex = n - 1;
    cmb_Key1->Items.Assign(items);
    cmb_Key1->SetItemIndex(n - 1 - Query.ComboIndex);
    return;
  }
  if (Query.ComboIndex == -1 || Query.ComboIndex >= n) Query.ComboIndex = 0;
  cmb_Key1->Items.Assign(items);
  cmb_Key1->SetItemIndex(Query.ComboIndex);
}

// Reads the layout, lists and page the table was fetched for, not the query's current ones, so a
// selector moved since does not change the answer. Only the thousands flag is filled when no
// result is shown or the selector is hidden.
TShownTable TModuleForm::ShownTable() const {
  TShownTable t;
  t.Thousands = Table.Options().Thousands;
  if (!ResultShown() || !cmb_Key1->Visible()) return t;
  const TFetchedFor& f = Table.FetchedFor();
  const std::vector<std::string> pages = PageTitles(f.LayoutCode, Query.LangCode, f.Codes, f.Items,
                                                    f.Dates, Table.Options().DateFormat);
  const int n = static_cast<int>(pages.size());
  const bool dates = f.LayoutCode == 20 || f.LayoutCode == 21;
  // The page fetched, as the selector lists it (dates newest first); a page
  // beyond the list is the one the fetch took instead, as the selector does.
  int page = f.Page;
  if (page < 0 || page >= n) page = dates ? n - 1 : 0;
  // Example: four dates fetched for page 3 give item 0, position 1 of 4. With no pages, the check
  // below returns PageCount 0.
  const int item = dates ? n - 1 - page : page;
  if (item < 0 || item >= n) return t;
  t.Page = pages[static_cast<size_t>(item)];
  t.PagePosition = item + 1;
  t.PageCount = n;
  return t;
}

void TModuleForm::GetDateList() {
  // The list is rebuilt from StartDate up to EndDate inclusive, compared as strings; a start after
  // the end leaves it empty.
  Query.DateList.clear();
  // Frequencies D and X both step by day; any other code steps by its own letter.
  std::string letter = FreqCode == "D" || FreqCode == "X" ? "D" : FreqCode;
  std::string cur = Query.StartDate;
  // Each step must move the date on; a frequency without a step ends the list.
  while (!(cur > Query.EndDate) && !cur.empty()) {
    Query.DateList.push_back({cur, 1});
    std::string next = GetDate(cur, letter, 1);
    if (next <= cur) break;
    cur = next;
  }
}

}  // namespace kestrin
