// The answerers of the modal windows, by window class.
#include "host/headless/DialogAnswers.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/SysUtils.h"

namespace kestrin {

namespace {

// ---- driving controls ---------------------------------------------------------

// A named control of the window, or null.
template <class T>
T* Control(TCustomForm& form, const char* name) {
  return dynamic_cast<T*>(FindComponentDeep(&form, name));
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Clicks a named control as a user would; false when the window has none.
bool Click(TCustomForm& form, const char* name) {
  auto* c = Control<TControl>(form, name);
  if (!c) return false;
  c->Click();
  return true;
}

// The parts of a comma-separated list, trimmed, empty parts left out.
std::vector<std::string> SplitComma(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = s.find(',', start);
    std::string part =
        Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!part.empty()) out.push_back(std::move(part));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// Selects the lines of a multiple-choice list keyed with these keys, as a
// user picks them one by one; false, with the selection as it was, when one
// is not listed.
bool SelectKeys(TListBox& list, const std::vector<std::string>& keys) {
  std::vector<int> rows;
  for (const std::string& key : keys) {
    const int row = list.Items.IndexOfKey(key);
    if (row < 0) return false;
    rows.push_back(row);
  }
  list.ClearSelection();
  for (int row : rows) list.SetSelected(row, true);
  return true;
}

// Words joined by single blanks (a file name the script split apart).
std::string JoinWords(const TAnswerWords& words, size_t from) {
  std::string s;
  for (size_t i = from; i < words.size(); ++i) s += (i > from ? " " : "") + words[i];
  return s;
}

// ---- the frame with OK and Cancel ----------------------------------------------

// What a dialog on the frame adds to "ok" and "cancel".
struct TFrameWords {
  // Sets the controls from the words after "ok"; false when they make no
  // sense. Null: "ok" takes no words.
  bool (*ok)(TCustomForm& form, const TAnswerWords& args) = nullptr;
  // One of the dialog's other words at words[at]: does what the user would
  // and returns how many words it used, 0 when it is not a word of the dialog.
  size_t (*word)(TCustomForm& form, const TAnswerWords& words, size_t at) = nullptr;
};

// "cancel"; "ok" followed by the dialog's own words; or a run of the
// dialog's other words, optionally ending in "ok" or "cancel". OK is pressed
// as the user would: the dialog's check runs, and the answer is false when it
// refused (the dialog stays open).
bool AnswerFrame(TCustomForm& form, const TAnswerWords& words, const TFrameWords& dialog) {
  if (words.empty()) return false;
  size_t i = 0;
  while (i < words.size()) {
    std::string w = LowerCase(words[i]);
    if (w == "cancel") {
      if (i + 1 != words.size()) return false;
      return Click(form, "BitCancel");
    }
    if (w == "ok") {
      TAnswerWords args(words.begin() + static_cast<long>(i) + 1, words.end());
      if (dialog.ok ? !dialog.ok(form, args) : !args.empty()) return false;
      return Click(form, "BitOK") && form.ModalResult == mrOk;
    }
    size_t used = dialog.word ? dialog.word(form, words, i) : 0;
    if (used == 0) return false;
    i += used;
  }
  return true;
}

// ---- the column-width dialog ----------------------------------------------------

// "ok auto=0|1 width=N", each at most once, in any order.
bool ColWidthOk(TCustomForm& form, const TAnswerWords& args) {
  auto* chkAuto = Control<TCheckBox>(form, "chkAuto");
  auto* edtWidth = Control<TEdit>(form, "edtWidth");
  if (!chkAuto || !edtWidth) return false;
  for (const std::string& a : args) {
    std::string w = LowerCase(a);
    if (w == "auto=0" || w == "auto=1") {
      if (chkAuto->Checked != (w == "auto=1")) chkAuto->Click();
    } else if (w.rfind("width=", 0) == 0) {
      edtWidth->SetText(a.substr(6));
    } else {
      return false;
    }
  }
  return true;
}

// A window on the frame with no words of its own: "ok" and "cancel".
bool AnswerOkCancel(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {});
}

bool AnswerColWidth(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {ColWidthOk, nullptr});
}

// ---- the statistics windows -------------------------------------------------------

// The plain form's words: "ok" and "cancel" set the modal result.
bool PlainWord(TCustomForm& form, const std::string& word) {
  std::string w = LowerCase(word);
  if (w == "ok") return form.ModalResult = mrOk, true;
  if (w == "cancel") return form.ModalResult = mrCancel, true;
  return false;
}

// The statistics window: "copy", "exit", any number in a row.
bool AnswerStatWindow(TCustomForm& form, const TAnswerWords& words) {
  if (words.empty()) return false;
  for (const std::string& word : words) {
    const std::string w = LowerCase(word);
    if (w == "copy") {
      if (!Click(form, "BitCopy")) return false;
    } else if (w == "exit") {
      if (!Click(form, "BitBtn2")) return false;
    } else if (!PlainWord(form, word)) {
      return false;
    }
  }
  return true;
}

// The variable number an entry of the regression window's lists starts
// with ("3-Sales"), or -1.
int VariableNumber(const std::string& entry) {
  return StrToIntDef(entry.substr(0, entry.find('-')), -1);
}

int IndexOfNumber(const TStringList& items, int n) {
  for (int i = 0; i < items.Count(); ++i)
    if (VariableNumber(items[i]) == n) return i;
  return -1;
}

// Selects the entries of these variable numbers ("1,2,10") as a user would
// pick them in the list; false when one is not listed.
bool SelectNumbers(TListBox& list, const std::string& numbers) {
  list.ClearSelection();
  size_t start = 0;
  while (start <= numbers.size()) {
    const size_t comma = std::min(numbers.find(',', start), numbers.size());
    const int i = IndexOfNumber(list.Items, StrToIntDef(numbers.substr(start, comma - start), -1));
    if (i < 0) return false;
    list.SetSelected(i, true);
    start = comma + 1;
  }
  return true;
}

// The regression window: "dependent N", "add N[,N…]", "remove N[,N…]",
// "calc", "clear", "copy", "exit", any number in a row (N: a variable number).
bool AnswerRegWindow(TCustomForm& form, const TAnswerWords& words) {
  auto* combo = Control<TComboBox>(form, "ComboBox1");
  auto* candidates = Control<TListBox>(form, "ListBox1");
  auto* chosen = Control<TListBox>(form, "ListBox2");
  if (words.empty() || !combo || !candidates || !chosen) return false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string w = LowerCase(words[i]);
    const bool takesArgument = w == "dependent" || w == "add" || w == "remove";
    if (takesArgument && i + 1 >= words.size()) return false;
    bool done = true;
    if (w == "dependent") {
      const int k = IndexOfNumber(combo->Items, StrToIntDef(words[++i], -1));
      if (k < 0) return false;
      combo->Text = combo->Items[k];
      combo->KeyPress(VK_RETURN);
    } else if (w == "add") {
      if (!SelectNumbers(*candidates, words[++i])) return false;
      done = Click(form, "BitBtn3");
    } else if (w == "remove") {
      if (!SelectNumbers(*chosen, words[++i])) return false;
      done = Click(form, "BitBtn4");
    } else if (w == "calc") {
      done = Click(form, "BitBtn5");
    } else if (w == "clear") {
      done = Click(form, "BitBtn1");
    } else if (w == "copy") {
      done = Click(form, "BitCopy");
    } else if (w == "exit") {
      done = Click(form, "BitBtn2");
    } else {
      done = PlainWord(form, words[i]);
    }
    if (!done) return false;
  }
  return true;
}

// ---- the table layout dialog -------------------------------------------------------

// "ok CODE": the offered layout whose line starts with that code.
bool LayoutOk(TCustomForm& form, const TAnswerWords& args) {
  auto* layouts = Control<TRadioGroup>(form, "rdoLayout");
  if (!layouts) return false;
  if (args.empty()) return true;
  int code = 0;
  if (args.size() != 1 || !TryStrToInt(args[0], code)) return false;
  const std::string prefix = IntToStr(code) + " ";
  for (int i = 0; i < layouts->Items.Count(); ++i)
    if (layouts->Items[i].rfind(prefix, 0) == 0) {
      layouts->SetItemIndex(i);
      return true;
    }
  return false;
}

bool AnswerLayout(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {LayoutOk, nullptr});
}

// ---- the report print dialog -----------------------------------------------------

// "ok FILE.pdf" prints to that file, "ok printer NAME" to a listed printer.
bool PrintOk(TCustomForm& form, const TAnswerWords& args) {
  auto* printers = Control<TComboBox>(form, "cmbPrinter");
  auto* file = Control<TEdit>(form, "edtFile");
  if (!printers || !file) return false;
  if (args.empty()) return true;
  if (LowerCase(args[0]) == "printer") {
    int i = printers->Items.IndexOf(JoinWords(args, 1));
    if (i < 1) return false;  // entry 0 is the PDF file
    printers->Choose(i);
    return true;
  }
  printers->Choose(0);
  file->SetText(JoinWords(args, 0));
  return true;
}

// "portrait" and "landscape".
size_t PrintWord(TCustomForm& form, const TAnswerWords& words, size_t at) {
  std::string w = LowerCase(words[at]);
  auto* orient = Control<TRadioGroup>(form, "rdoOrient");
  if (!orient || (w != "portrait" && w != "landscape")) return 0;
  orient->SetItemIndex(w == "landscape" ? 1 : 0);
  return 1;
}

bool AnswerPrint(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {PrintOk, PrintWord});
}

// ---- the default date ranges --------------------------------------------------------

// "ok D=45 M=6 …": the count of each frequency's edit (EditD … EditY).
bool RangeOk(TCustomForm& form, const TAnswerWords& args) {
  for (const auto& a : args) {
    if (a.size() < 3 || a[1] != '=') return false;
    const char freq = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
    if (std::string("DWMQY").find(freq) == std::string::npos) return false;
    auto* edit = Control<TEdit>(form, (std::string("Edit") + freq).c_str());
    if (!edit) return false;
    edit->SetText(a.substr(2));
  }
  return true;
}

bool AnswerRange(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {RangeOk, nullptr});
}

// ---- the date picker -----------------------------------------------------------------

// "ok DATE": the year, then the month and the day button for days and weeks
// (the calendar names a week by its Friday), the radio item of the month,
// quarter or half-year otherwise; the chosen date the dialog shows must then
// be the one asked for (for weeks: a date of that week was clicked).
bool CalendarOk(TCustomForm& form, const TAnswerWords& args) {
  auto* years = Control<TComboBox>(form, "cmbYear");
  auto* chosen = Control<TLabel>(form, "labChosen");
  if (!years || !chosen) return false;
  if (args.empty()) return true;
  const std::string& date = args[0];
  if (args.size() != 1 || (date.size() != 4 && date.size() != 6 && date.size() != 8)) return false;
  for (char ch : date)
    if (ch < '0' || ch > '9') return false;
  int year = -1;
  for (int i = 0; i < years->Items.Count(); ++i)
    if (years->Items[i].rfind(date.substr(0, 4), 0) == 0) year = i;
  if (year < 0) return false;
  years->Choose(year);
  auto* months = Control<TComboBox>(form, "cmbMonth");
  auto* periods = Control<TRadioGroup>(form, "rdoPeriod");
  if (months) {  // a calendar of days
    if (date.size() != 8) return false;
    int month = StrToInt(date.substr(4, 2)), day = StrToInt(date.substr(6, 2));
    if (month < 1 || month > 12) return false;
    months->Choose(month - 1);
    bool clicked = false;
    for (int i = 0; i < 42 && !clicked; ++i) {
      auto* b = Control<TButton>(
          form, (std::string("BitDay") + (i < 10 ? "0" : "") + IntToStr(i)).c_str());
      if (b && b->Visible && b->Caption() == IntToStr(day)) b->Click(), clicked = true;
    }
    // A day that the month has was clicked: for a calendar of weeks the dialog
    // now shows that week's Friday, for days the date itself.
    return clicked;
  }
  if (periods) {
    if (date.size() != 6) return false;
    int month = StrToInt(date.substr(4, 2));
    int per = 12 / std::max(1, periods->Items.Count());
    if (month < 1 || month > 12 || month % per != 0) return false;
    periods->SetItemIndex((month - 1) / per);
  } else if (date.size() != 4) {
    return false;
  }
  return EndsWith(chosen->Caption(), date);
}

bool AnswerCalendar(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {CalendarOk, nullptr});
}

// ---- the plain form -------------------------------------------------------------------

// A form of no class of its own takes "ok" and "cancel" (the words after the
// first are not looked at).
bool AnswerPlainForm(TCustomForm& form, const TAnswerWords& words) {
  return !words.empty() && PlainWord(form, words[0]);
}

// ---- the list choice (date and NA formats) ----------------------------------------------

// "ok VALUE": the line keyed with that value, blanks around either not
// counted ("ok 0" chooses the value "0 ").
bool ListChoiceOk(TCustomForm& form, const TAnswerWords& args) {
  auto* list = Control<TListBox>(form, "lstChoice");
  if (!list) return false;
  if (args.empty()) return true;
  const std::string wanted = Trim(JoinWords(args, 0));
  for (int i = 0; i < list->Items.Count(); ++i)
    if (Trim(list->Items.Key(i)) == wanted) {
      list->ItemIndex = i;
      list->Click();
      return true;
    }
  return false;
}

bool AnswerListChoice(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {ListChoiceOk, nullptr});
}

// ---- the tools-menu editor -----------------------------------------------------------

// Chooses the menu of the menu box whose command list holds the command and
// selects that command; false, with the menu box as it was, when no menu has it.
bool SelectCommand(TComboBox& menus, TListBox& commands, const std::string& code) {
  const int before = menus.ItemIndex;
  for (int m = 0; m < menus.Items.Count(); ++m) {
    menus.Choose(m);
    const int row = commands.Items.IndexOfKey(code);
    if (row >= 0) {
      commands.ItemIndex = row;
      return true;
    }
  }
  if (before >= 0) menus.Choose(before);
  return false;
}

// "add CODE", "remove CODE", "separator", "up N", "down N" (N: line of the
// tools menu, counted from 1).
size_t ToolsWord(TCustomForm& form, const TAnswerWords& words, size_t at) {
  auto* menus = Control<TComboBox>(form, "cmbMenu");
  auto* commands = Control<TListBox>(form, "lstCommand");
  auto* tools = Control<TListBox>(form, "lstTools");
  if (!menus || !commands || !tools) return 0;
  const std::string w = LowerCase(words[at]);
  if (w == "separator") return Click(form, "BitSeparator") ? 1 : 0;
  if (at + 1 >= words.size()) return 0;
  const std::string& arg = words[at + 1];
  if (w == "add") return SelectCommand(*menus, *commands, arg) && Click(form, "BitAdd") ? 2 : 0;
  if (w == "remove") {
    const int row = tools->Items.IndexOfKey(arg);
    if (row < 0) return 0;
    tools->ItemIndex = row;
    return Click(form, "BitRemove") ? 2 : 0;
  }
  if (w == "up" || w == "down") {
    int line = 0;
    if (!TryStrToInt(arg, line) || line < 1 || line > tools->Items.Count()) return 0;
    tools->ItemIndex = line - 1;
    return Click(form, w == "up" ? "BitUp" : "BitDown") ? 2 : 0;
  }
  return 0;
}

bool AnswerTools(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {nullptr, ToolsWord});
}

// ---- the date-list editor ------------------------------------------------------------

// "add D1,D2", "remove D1,D2" (stored date texts), "clear", "last N".
size_t DateListWord(TCustomForm& form, const TAnswerWords& words, size_t at) {
  auto* all = Control<TListBox>(form, "lstAll");
  auto* chosen = Control<TListBox>(form, "lstDates");
  if (!all || !chosen) return 0;
  const std::string w = LowerCase(words[at]);
  if (w == "clear") return Click(form, "BitClear") ? 1 : 0;
  if (at + 1 >= words.size()) return 0;
  const std::string& arg = words[at + 1];
  if (w == "add" || w == "remove") {
    if (!SelectKeys(w == "add" ? *all : *chosen, SplitComma(arg))) return 0;
    return Click(form, w == "add" ? "BitAdd" : "BitRemove") ? 2 : 0;
  }
  if (w == "last") {
    const int n = StrToIntDef(arg, -1);
    if (n < 0) return 0;
    all->ClearSelection();
    for (int i = std::max(0, all->Items.Count() - n); i < all->Items.Count(); ++i)
      all->SetSelected(i, true);
    return Click(form, "BitAdd") ? 2 : 0;
  }
  return 0;
}

bool AnswerDateList(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {nullptr, DateListWord});
}

// ---- the pickers -------------------------------------------------------------------

// The meaning of a list word: "-" none, "*" all, "*N" the first N, or keys.
struct TListWord {
  enum TKind { kNone, kAll, kFirst, kKeys, kBad } Kind = kBad;
  size_t Count = 0;
  std::vector<std::string> Keys;
};

TListWord ReadListWord(const std::string& word) {
  TListWord w;
  if (word == "-") {
    w.Kind = TListWord::kNone;
  } else if (word == "*") {
    w.Kind = TListWord::kAll;
  } else if (word.size() > 1 && word[0] == '*') {
    int n = 0;
    if (TryStrToInt(word.substr(1), n) && n >= 0) {
      w.Kind = TListWord::kFirst;
      w.Count = static_cast<size_t>(n);
    }
  } else {
    w.Keys = SplitComma(word);
    if (!w.Keys.empty()) w.Kind = TListWord::kKeys;
  }
  return w;
}

// Selects the lines of a list that a list word names, as the user would (the
// select-all button for "*"). False when the word names a line the list does
// not hold or more than a single-choice list takes.
bool SelectByWord(TListBox& box, TButton& selectAll, const TListWord& w) {
  const bool single = !box.MultiSelect;
  const int n = box.Items.Count();
  box.ClearSelection();
  switch (w.Kind) {
    case TListWord::kNone:
      return true;
    case TListWord::kAll:
      if (single) return false;
      selectAll.Click();
      return true;
    case TListWord::kFirst:
      if (single && w.Count > 1) return false;
      for (int i = 0; i < n && static_cast<size_t>(i) < w.Count; ++i) box.SetSelected(i, true);
      return true;
    case TListWord::kKeys:
      if (single && w.Keys.size() > 1) return false;
      for (const auto& key : w.Keys) {
        const int row = box.Items.IndexOfKey(key);
        if (row < 0) return false;
        box.SetSelected(row, true);
      }
      return true;
    case TListWord::kBad:
      break;
  }
  return false;
}

// "search TEXT": types the text into the search box and presses Search.
size_t PickerWord(TCustomForm& form, const TAnswerWords& words, size_t at) {
  auto* search = Control<TEdit>(form, "edtSearch");
  if (!search || LowerCase(words[at]) != "search" || at + 1 >= words.size()) return 0;
  search->SetText(words[at + 1]);
  return Click(form, "BitSearch") ? 2 : 0;
}

// "picker CODES [ITEMS]": the code list, cleared of any search first, and
// the item list (kept when ITEMS is left out, ignored when the picker offers
// no items) set from the list words, then OK. Otherwise the frame's words
// with "search TEXT".
bool AnswerPicker(TCustomForm& form, const TAnswerWords& words) {
  if (words.empty() || LowerCase(words[0]) != "picker")
    return AnswerFrame(form, words, {nullptr, PickerWord});
  auto* search = Control<TEdit>(form, "edtSearch");
  auto* codes = Control<TListBox>(form, "lstCodes");
  auto* allCodes = Control<TButton>(form, "BitAllCodes");
  auto* items = Control<TListBox>(form, "lstItems");
  auto* allItems = Control<TButton>(form, "BitAllItems");
  if (!search || !codes || !allCodes || !items || !allItems) return false;
  if (words.size() < 2 || words.size() > 3) return false;
  const TListWord codeWord = ReadListWord(words[1]);
  if (codeWord.Kind == TListWord::kBad) return false;
  search->SetText("");
  if (!Click(form, "BitSearch") || !SelectByWord(*codes, *allCodes, codeWord)) return false;
  if (words.size() == 3) {
    const TListWord itemWord = ReadListWord(words[2]);
    if (itemWord.Kind == TListWord::kBad) return false;
    if (items->Visible && !SelectByWord(*items, *allItems, itemWord)) return false;
  }
  return Click(form, "BitOK") && form.ModalResult == mrOk;
}

// ---- the saved setups ------------------------------------------------------------------

// "name NAME": types the name into the name box.
size_t SaveSetupWord(TCustomForm& form, const TAnswerWords& words, size_t at) {
  auto* name = Control<TEdit>(form, "edtName");
  if (!name || LowerCase(words[at]) != "name" || at + 1 >= words.size()) return 0;
  name->SetText(words[at + 1]);
  return 2;
}

bool AnswerSaveSetup(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {nullptr, SaveSetupWord});
}

// "pick NAME" chooses the setup of that name, "delete NAME" chooses it and
// presses Delete.
size_t OpenSetupWord(TCustomForm& form, const TAnswerWords& words, size_t at) {
  auto* setups = Control<TListBox>(form, "lstSetups");
  const std::string w = LowerCase(words[at]);
  if (!setups || (w != "pick" && w != "delete") || at + 1 >= words.size()) return 0;
  const int row = setups->Items.IndexOfKey(words[at + 1]);
  if (row < 0) return 0;
  setups->ItemIndex = row;
  if (w == "delete" && !Click(form, "BitDelete")) return 0;
  return 2;
}

bool AnswerOpenSetup(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {nullptr, OpenSetupWord});
}

// ---- the group editors ------------------------------------------------------------------

std::string WithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// Types a text into the search box and presses Search ("" shows every record).
bool SearchMembers(TCustomForm& form, TEdit& search, const std::string& text) {
  search.SetText(text);
  return Click(form, "BitSearch");
}

// "members LIST": every offered record is shown (the search cleared), the
// records named are selected ("*" all, "-" none) and the search is typed
// back, so members the search hides are chosen too.
bool SelectMembers(TCustomForm& form, const std::string& word) {
  auto* search = Control<TEdit>(form, "edtSearch");
  auto* members = Control<TListBox>(form, "lstMembers");
  if (!search || !members) return false;
  const std::string searched = search->Text;
  if (!SearchMembers(form, *search, "")) return false;
  bool known = true;
  if (word == "-" || word == "*") {
    members->ClearSelection();
    if (word == "*")
      for (int i = 0; i < members->Items.Count(); ++i) members->SetSelected(i, true);
  } else {
    known = SelectKeys(*members, SplitComma(word));
  }
  return SearchMembers(form, *search, searched) && known;
}

// "key KEY" (blanks in the key may be left out), "group NAME", "new",
// "name NAME", "search TEXT" ("-" clears it), "members LIST" (codes or item
// codes joined with ",", "*" all, "-" none), "save", "delete".
size_t GroupWord(TCustomForm& form, const TAnswerWords& words, size_t at) {
  const std::string w = LowerCase(words[at]);
  if (w == "new") return Click(form, "BitNew") ? 1 : 0;
  if (w == "save") return Click(form, "BitSave") ? 1 : 0;
  if (w == "delete") return Click(form, "BitDelete") ? 1 : 0;
  if (at + 1 >= words.size()) return 0;
  const std::string& arg = words[at + 1];
  if (w == "key") {
    auto* keys = Control<TComboBox>(form, "cmbKey");
    if (!keys) return 0;
    for (int i = 0; i < keys->Items.Count(); ++i) {
      const std::string& key = keys->Items.Key(i);
      if (key == arg || WithoutBlanks(key) == arg) {
        keys->Choose(i);
        return 2;
      }
    }
    return 0;
  }
  if (w == "group") {
    auto* groups = Control<TListBox>(form, "lstGroups");
    const int row = groups ? groups->Items.IndexOf(arg) : -1;
    if (row < 0) return 0;
    groups->ItemIndex = row;
    groups->Click();
    return 2;
  }
  if (w == "name") {
    auto* name = Control<TEdit>(form, "edtName");
    if (!name) return 0;
    name->SetText(arg);
    return 2;
  }
  if (w == "search") {
    auto* search = Control<TEdit>(form, "edtSearch");
    return search && SearchMembers(form, *search, arg == "-" ? std::string() : arg) ? 2 : 0;
  }
  if (w == "members") return SelectMembers(form, arg) ? 2 : 0;
  return 0;
}

bool AnswerGroups(TCustomForm& form, const TAnswerWords& words) {
  return AnswerFrame(form, words, {nullptr, GroupWord});
}

// ---- the table -------------------------------------------------------------------

// Every window class with answers of its own. One row per dialog.
const std::map<std::string, TDialogAnswerer>& Answerers() {
  static const std::map<std::string, TDialogAnswerer> table{
      {"TCalendarDialog", AnswerCalendar},
      {"TColWidthDialog", AnswerColWidth},
      {"TDateListDialog", AnswerDateList},
      {"TForm", AnswerPlainForm},
      {"TGroupDialog", AnswerGroups},
      {"TLayoutDialog", AnswerLayout},
      {"TListChoiceDialog", AnswerListChoice},
      {"TMemoWindow", AnswerOkCancel},
      {"TOpenSetupDialog", AnswerOpenSetup},
      {"TPickerDialog", AnswerPicker},
      {"TPrintDialog", AnswerPrint},
      {"TRangeDialog", AnswerRange},
      {"TSaveSetupDialog", AnswerSaveSetup},
      {"TToolsDialog", AnswerTools},
      {"TfrmReg", AnswerRegWindow},
      {"TfrmStac", AnswerStatWindow},
  };
  return table;
}

}  // namespace

TDialogAnswerer FindAnswerer(const std::string& className) {
  auto it = Answerers().find(className);
  return it == Answerers().end() ? nullptr : it->second;
}

bool AnswerDialog(TCustomForm& form, const TAnswerWords& words) {
  TDialogAnswerer answer = FindAnswerer(form.ClassName());
  return answer && answer(form, words);
}

}  // namespace kestrin
