// The command script's interpreter.
#include "host/headless/ScriptRunner.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "contracts/Entry.h"
#include "framework/ModuleFormView.h"
#include "framework/StatusLine.h"
#include "host/Language.h"
#include "host/headless/DialogAnswers.h"
#include "host/headless/FormQuery.h"
#include "platform/Dialogs.h"
#include "platform/Grids.h"
#include "platform/SysUtils.h"
#include "platform/gridpack/NewGrid.h"

namespace kestrin {

namespace {

// Gives a colour the name "print shown" prints. The listed standard colours get fixed words. Any
// other colour becomes "#" plus six upper-case hex digits of its RGB value, so a ColorToRGB result
// of 0x1234 prints as "#001234". The names for window, windowtext, btnface, highlight and
// highlighttext must stay as they are, because PrintShown compares them as strings against its
// per-state defaults.
std::string ColorName(TColor c) {
  switch (static_cast<uint32_t>(c)) {
    case static_cast<uint32_t>(clBlack):
      return "black";
    case static_cast<uint32_t>(clWhite):
      return "white";
    case static_cast<uint32_t>(clGreen):
      return "green";
    case static_cast<uint32_t>(clAqua):
      return "aqua";
    case static_cast<uint32_t>(clRed):
      return "red";
    case static_cast<uint32_t>(clWindowText):
      return "windowtext";
    case static_cast<uint32_t>(clWindow):
      return "window";
    case static_cast<uint32_t>(clBtnFace):
      return "btnface";
    case static_cast<uint32_t>(clHighlight):
      return "highlight";
    case static_cast<uint32_t>(clHighlightText):
      return "highlighttext";
    default: {
      char buf[16];
      // Only the low 24 bits are kept, so the text is at most "#" plus six digits plus the
      // terminator, which fits in the buffer.
      std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(ColorToRGB(c)) & 0xFFFFFFu);
      return buf;
    }
  }
}

// Writes CR, LF and tab as two-character backslash sequences and copies every other character
// unchanged. This keeps a grid cell, message or clipboard text on one output line and keeps the
// tab that separates grid columns unambiguous.
std::string Escape(std::string_view s) {
  std::string r;
  for (char c : s) {
    if (c == '\r')
      r += "\\r";
    else if (c == '\n')
      r += "\\n";
    else if (c == '\t')
      r += "\\t";
    else
      r += c;
  }
  return r;
}

// Turns a key word from the script into the character KeyPress receives. Names match in any case,
// so "esc" and "Escape" both give 27. A word that is not a name gives its own first character, so
// "x" gives 'x' and "hello" gives 'h'. KeyCommand relies on that last rule to tell typed text from
// key names.
char KeyOf(const std::string& k) {
  std::string u = UpperCase(k);
  if (u == "ENTER" || u == "RETURN") return VK_RETURN;
  if (u == "BACKSPACE" || u == "BACK") return VK_BACK;
  if (u == "SPACE") return ' ';
  if (u == "TAB") return '\t';
  if (u == "ESC" || u == "ESCAPE") return 27;
  // An empty word gives 0 rather than reading past the string.
  return k.empty() ? 0 : k[0];
}

// Writes one line per item of m and then that item's sub-items at the next depth, indented two
// spaces per level. Each line holds the caption, the name in parentheses when it has one, and a
// bracketed note for checked, disabled or hidden. m itself is not printed, only what is under it.
void DescribeMenu(std::ostream& os, const TMenuItem* m, int depth) {
  for (int i = 0; i < m->Count(); ++i) {
    const TMenuItem* it = m->Items(i);
    os << std::string(static_cast<size_t>(depth) * 2, ' ') << it->Caption();
    if (!it->Name().empty()) os << " (" << it->Name() << ")";
    if (it->Checked) os << " [checked]";
    if (!it->Enabled) os << " [disabled]";
    if (!it->Visible) os << " [hidden]";
    os << '\n';
    // Recursion stops at items whose Count is zero.
    DescribeMenu(os, it, depth + 1);
  }
}

}  // namespace

// Every message the module owner reports is echoed to the output, so a script's expected text also
// pins which messages reached a module. The handler captures this, and the destructor unhooks it.
ScriptRunner::ScriptRunner(std::ostream& out, ModuleHost& modules) : modules_(modules), out_(out) {
  modules_.OnMessage = [this](Module& m, const TMessage& msg) {
    out_ << "host: message " << msg.Msg << " to the scroll box of " << m.Name << '\n';
  };
}

ScriptRunner::~ScriptRunner() {
  // The input hook is put back only when CancelCommand replaced it, so the front end's own hook
  // survives the runner.
  if (pollHooked_) Application()->OnPollInput = pollBefore_;
  modules_.OnMessage = nullptr;
}

// current_ is only a name. Once that module is no longer loaded the runner has no current module,
// and every command that needs one fails instead of touching a stale form.
ScriptRunner::Module* ScriptRunner::Current() {
  return modules_.IsLoaded(current_) ? modules_.Find(current_) : nullptr;
}

// Every error goes through here: it is counted, printed with the script name and current line
// count, and returns false so a handler can end with "return Fail(...)".
bool ScriptRunner::Fail(const std::string& msg) {
  ++errors_;
  out_ << "error: " << scriptName_ << ":" << lineNo_ << ": " << msg << '\n';
  return false;
}

std::string ScriptRunner::Expand(const std::string& s) const {
  // Variables in a line are resolved from the process environment when the line runs, so a
  // "windir" earlier in the script affects later lines.
  return ExpandVariables(s, [](const std::string& name) { return std::getenv(name.c_str()); });
}

bool ScriptRunner::RunFile(const std::string& path) {
  std::ifstream in(path);
  // A missing script counts as one error and prints without a line position, because no line has
  // been read.
  if (!in) {
    out_ << "error: cannot open script " << path << '\n';
    ++errors_;
    return false;
  }
  return Run(in, path);
}

bool ScriptRunner::Run(std::istream& in, const std::string& name) {
  scriptName_ = name;
  std::string line;
  // Success is judged by errors added during this run only, so errors from earlier runs on the
  // same runner don't fail this one.
  int before = errors_;
  while (ReadScriptLine(in, line)) {
    ++lineNo_;
    RunLine(line);
  }
  // An "answer modal" block still open at the end of input was never queued; its lines are dropped
  // and the run fails.
  if (collecting_) Fail("answer modal without end");
  return errors_ == before;
}

// An answer nobody asked for means the script expected a window that never
// came (a menu item that does nothing would pass otherwise): each is an error.
bool ScriptRunner::EndScript() {
  auto* sp = Application()->Scripted();
  // With no scripted presenter, or nothing left in its queue, there is nothing to report.
  if (!sp || !sp->Pending()) return true;
  for (const auto& a : sp->PendingAnswers()) {
    ++errors_;
    // Each unused answer names the line that queued it, from Where, or the script when it carries
    // no source.
    out_ << "error: " << (a.source.empty() ? scriptName_ : a.source)
         << ": this answer was never used\n";
  }
  // The queue is emptied so the same leftovers are not reported again by a later EndScript.
  sp->ClearQueue();
  return false;
}

std::string ScriptRunner::Where(const std::string& line) const {
  // Trim keeps the quoted command free of indentation and surrounding spaces.
  return scriptName_ + ":" + std::to_string(lineNo_) + ": " + Trim(line);
}

bool ScriptRunner::RunLine(const std::string& raw) {
  std::string line = Expand(raw);
  std::vector<std::string> w = SplitCommand(line);
  // While an "answer modal" block is open, lines are stored rather than run. A nested "answer
  // modal" raises depth_, and "end" closes the block only at depth 0. Trace: answer modal / answer
  // modal / end / end. The outer line starts collecting at depth 0, the inner one raises it to 1,
  // the first end tests 1 == 0 and drops to 0 while being stored, and the second end tests 0 == 0
  // and closes the block.
  if (collecting_) {
    if (!w.empty() && w[0] == "answer" && w.size() >= 2 && w[1] == "modal") ++depth_;
    if (!w.empty() && w[0] == "end" && depth_-- == 0) {
      collecting_ = false;
      depth_ = 0;
      auto* sp = Application()->Scripted();
      if (!sp) return Fail("answer needs the scripted presenter");
      // The block moves into the answer. The clear leaves the moved-from vector certainly empty
      // for the next block.
      std::vector<std::string> lines = std::move(block_);
      block_.clear();
      ScriptedPresenter::Answer a{ScriptedPresenter::Answer::Modal};
      // When the window opens, it becomes the innermost root, so names resolve inside it first.
      // The stored lines then run through RunLine until one of them sets a modal result, such as a
      // click on OK. A block that never closes the window answers Cancel.
      a.modal = [this, lines](TCustomForm& form) {
        modalStack_.push_back(&form);
        for (const auto& l : lines) {
          RunLine(l);
          // Lines after the one that closed the window are not run, because they would act on a
          // window that is going away.
          if (form.ModalResult != mrNone) break;
        }
        modalStack_.pop_back();
        return form.ModalResult == mrNone ? static_cast<int>(mrCancel) : form.ModalResult();
      };
      a.source = blockSource_;
      sp->Queue(std::move(a));
      return true;
    }
    // The raw line is stored. Variables are expanded and comments skipped only when the block is
    // replayed, so nested blocks are queued only when their outer window opens.
    block_.push_back(raw);
    return true;
  }
  std::string t = Trim(line);
  // Blank lines and lines starting with "#" are no-ops outside blocks; inside a block they are
  // stored and skipped at replay.
  if (t.empty() || t[0] == '#') return true;
  bool ok;
  // What the system says itself speaks the current module's language.
  if (Module* m = Current(); m && m->Form) SetSystemLanguage(FormLanguage(*m->Form));
  // A handler that throws, for too few words, a control a user could not use, or a failure inside
  // the framework, becomes one counted error instead of ending the script.
  try {
    ok = Dispatch(w, line);
  } catch (const std::exception& e) {
    ok = Fail(std::string("exception: ") + e.what());
  }
  // Messages the command posted are handled before the next line, so its effects are visible to
  // the next command and to print.
  Application()->ProcessMessages();
  if (AfterCommand) AfterCommand();
  return ok;
}

TComponent* ScriptRunner::Root() {
  // The innermost open modal window wins over the module form, so a dialog's controls are found
  // while it is up.
  if (!modalStack_.empty()) return modalStack_.back();
  Module* m = Current();
  return m ? static_cast<TComponent*>(m->Form) : nullptr;
}

// Looks in the root itself, matching its name case-insensitively, then its descendants, and
// finally anywhere in the application. A name inside an open modal window therefore shadows the
// same name on the module form.
TComponent* ScriptRunner::Find(const std::string& name) {
  if (TComponent* root = Root()) {
    if (SameText(root->Name(), name)) return root;
    if (TComponent* c = FindComponentDeep(root, name)) return c;
  }
  return FindComponentDeep(Application(), name);
}

TStringGrid* ScriptRunner::ViewGrid() {
  Module* m = Current();
  // Only a module form that is a TModuleFormView has a view grid; any other form gives null.
  auto* view = m ? dynamic_cast<TModuleFormView*>(m->Form) : nullptr;
  return view ? view->Controls().ViewGrid : nullptr;
}

bool ScriptRunner::Load(const std::string& name) {
  // On failure the current module stays what it was.
  if (!modules_.Load(name)) return Fail(modules_.LastError());
  current_ = name;
  return true;
}

// Whether a user can reach a control: it and its parents are visible, where
// the hidden module form counts as visible because the host shows its tool
// bars and caption panel.
bool ScriptRunner::Reachable(const TControl* c) const {
  // Walks from the control up through its parents, and a null control counts as reachable. An
  // invisible link fails the check unless it is one of the loaded modules' forms, found by
  // scanning every module.
  for (; c; c = c->Parent()) {
    if (c->Visible) continue;
    bool moduleForm = false;
    for (const auto& [name, m] : modules_.Modules()) moduleForm |= c == m.Form;
    if (!moduleForm) return false;
  }
  return true;
}

// ---- commands ----------------------------------------------------------------

// The commands: name, the fewest words after it, and what it does. A new
// command is one row here and one handler.
const std::vector<ScriptRunner::Command>& ScriptRunner::Commands() {
  // Searched in order by Dispatch. Args counts words after the command name.
  static const std::vector<Command> table{
      {"echo", 0, &ScriptRunner::Echo},
      {"windir", 1, &ScriptRunner::WinDir},
      {"load", 1, &ScriptRunner::LoadCommand},
      {"use", 1, &ScriptRunner::Use},
      {"close", 0, &ScriptRunner::CloseCommand},
      {"answer", 0, &ScriptRunner::Answer},
      {"print", 0, &ScriptRunner::PrintCommand},
      {"mouse", 0, &ScriptRunner::MouseCommand},
      {"screenshot", 1, &ScriptRunner::ScreenshotCommand},
      {"entry", 1, &ScriptRunner::Entry},
      {"select", 4, &ScriptRunner::Select},
      {"process", 0, &ScriptRunner::Process},
      {"cancel", 2, &ScriptRunner::CancelCommand},
      {"click", 1, &ScriptRunner::ClickCommand},
      {"dblclick", 1, &ScriptRunner::DblClickCommand},
      {"text", 1, &ScriptRunner::TextCommand},
      {"key", 2, &ScriptRunner::KeyCommand},
      {"choose", 2, &ScriptRunner::ChooseCommand},
  };
  return table;
}

bool ScriptRunner::Dispatch(const std::vector<std::string>& w, const std::string& line) {
  const std::string& cmd = w[0];
  for (const Command& c : Commands()) {
    if (cmd != c.Name) continue;
    // Too few words throw, so RunLine reports "exception: select needs 4 argument(s)" for "select
    // 1 2 3".
    if (w.size() < c.Args + 1)
      throw Exception(cmd + " needs " + std::to_string(c.Args) + " argument(s)");
    return (this->*c.Run)(w, line);
  }
  // No row matched the first word.
  return Fail("unknown command " + cmd);
}

bool ScriptRunner::Echo(const Words& w, const std::string& line) {
  // Prints the expanded line after its first "echo", keeping the inner spacing and quotes that
  // splitting into words would lose. For example "  echo  a   b" prints "a   b".
  out_ << Trim(line.substr(line.find("echo") + 4)) << '\n';
  return true;
}

bool ScriptRunner::WinDir(const Words& w, const std::string&) {
  // Set in the process environment, so later lines' variables and anything else reading this
  // variable see it.
  setenv("KESTRIN_WINDIR", w[1].c_str(), 1);
  return true;
}

bool ScriptRunner::LoadCommand(const Words& w, const std::string&) {
  return Load(w[1]);
}

bool ScriptRunner::Use(const Words& w, const std::string&) {
  // Switches only between modules already loaded; it never loads one.
  if (!modules_.IsLoaded(w[1])) return Fail(w[1] + " is not loaded");
  current_ = w[1];
  return true;
}

bool ScriptRunner::CloseCommand(const Words&, const std::string&) {
  Module* m = Current();
  if (!m || !m->Form) return Fail("no module form to close");
  TCustomForm* f = m->Form;
  // The form is closed before its module is marked closed, so the form's own close handling runs
  // while the module still counts as open.
  f->Close();
  modules_.MarkClosed(current_);
  return true;
}

bool ScriptRunner::PrintCommand(const Words& w, const std::string&) {
  return Print(w);
}

bool ScriptRunner::MouseCommand(const Words& w, const std::string&) {
  return Mouse(w);
}

bool ScriptRunner::ScreenshotCommand(const Words& w, const std::string&) {
  if (!Screenshot) return Fail("screenshot needs the desktop window");
  // A screenshot hook that returns false becomes a counted error, and the command fails.
  return Screenshot(w[1]) || Fail("screenshot failed: " + w[1]);
}

bool ScriptRunner::Entry(const Words& w, const std::string&) {
  TComponent* root = Root();
  auto* form = dynamic_cast<TCustomForm*>(root);
  std::string msg;
  // Needs a form as root, either a modal window or the module form. An empty message from
  // ChooseEntry falls back to a generic one.
  if (!form || !ChooseEntry(*form, w[1], msg)) return Fail(msg.empty() ? "no entries here" : msg);
  return true;
}

bool ScriptRunner::Select(const Words& w, const std::string&) {
  // Takes left, top, right and bottom in that order, and an optional sixth word naming the grid.
  // Without a name it uses the view grid.
  TStringGrid* g = w.size() > 5 ? dynamic_cast<TStringGrid*>(Find(w[5])) : ViewGrid();
  if (!g) return Fail("no grid to select in");
  g->SetSelection({StrToInt(w[1]), StrToInt(w[2]), StrToInt(w[3]), StrToInt(w[4])});
  return true;
}

bool ScriptRunner::Process(const Words&, const std::string&) {
  // Does nothing itself. RunLine's message pump and AfterCommand, run after every command, are
  // what "process" is for.
  return true;
}

// "cancel after N": the next long work is stopped after its N-th step (a
// fetch's code, an export's or a report's share of rows or pages), as the
// user's Cancel would stop it; the status line's progress at that moment is
// printed.
bool ScriptRunner::CancelCommand(const Words& w, const std::string&) {
  // A non-number gives 0 and is refused like any count below 1.
  const int steps = StrToIntDef(w[2], 0);
  if (w[1] != "after" || steps < 1) return Fail("cancel after N (N from 1)");
  cancelAfter_ = steps;
  // The hook is installed once. A later "cancel after" only resets the count, which the same hook
  // keeps reading.
  if (!pollHooked_) {
    pollBefore_ = Application()->OnPollInput;
    // Chains to the front end's hook first. It then spends one step for each poll made while long
    // work runs, and polls with no work running spend nothing. With "cancel after 3", the third
    // such poll prints the progress and asks the work to stop.
    Application()->OnPollInput = [this] {
      if (pollBefore_) pollBefore_();
      if (cancelAfter_ > 0 && Application()->WorkRunning() && --cancelAfter_ == 0) {
        // What the status line showed the user as they stopped it.
        if (auto it = modules_.Modules().find(current_);
            it != modules_.Modules().end() && it->second.Form)
          out_ << "cancel at: " << ProgressField(*it->second.Form) << '\n';
        Application()->RequestCancel();
      }
    };
    pollHooked_ = true;
  }
  return true;
}

// The component a command on a named component works on (null, an error,
// when there is none), refused (thrown) when a user could not use it: hidden,
// disabled, or a menu item not enabled.
TComponent* ScriptRunner::Usable(const Words& w) {
  // Null is returned, after a counted error, only when nothing by that name exists. Refusals
  // throw, and RunLine reports them as exceptions.
  TComponent* c = Find(w[1]);
  if (!c) {
    Fail("no component " + w[1]);
    return nullptr;
  }
  auto* ctl = dynamic_cast<TControl*>(c);
  auto* item = dynamic_cast<TMenuItem*>(c);
  // Controls must be reachable and enabled. Menu items are judged on their own Enabled and Visible
  // only, not on their parents'.
  if (ctl && !Reachable(ctl)) throw Exception(w[1] + " is not showing");
  if (ctl && !ctl->Enabled) throw Exception(w[1] + " is disabled");
  if (item && (!item->Enabled || !item->Visible)) throw Exception(w[1] + " is not enabled");
  return c;
}

bool ScriptRunner::ClickCommand(const Words& w, const std::string&) {
  TComponent* c = Usable(w);
  if (!c) return false;
  // Menu items are tried before controls.
  if (auto* item = dynamic_cast<TMenuItem*>(c))
    item->Click();
  else if (auto* ctl = dynamic_cast<TControl*>(c))
    ctl->Click();
  else
    return Fail(w[1] + " cannot be clicked");
  return true;
}

bool ScriptRunner::DblClickCommand(const Words& w, const std::string&) {
  // The type check runs before Usable, so a component that is not a control reports "cannot be
  // double-clicked" before any reach or enabled check. Usable's result is unused, but its throws
  // still refuse the click.
  TComponent* c = Find(w[1]);
  if (!c) return Fail("no component " + w[1]);
  auto* ctl = dynamic_cast<TControl*>(c);
  if (!ctl) return Fail(w[1] + " cannot be double-clicked");
  Usable(w);
  ctl->DblClick();
  return true;
}

bool ScriptRunner::TextCommand(const Words& w, const std::string&) {
  TComponent* c = Usable(w);
  if (!c) return false;
  // With no third word the text is cleared.
  std::string value = w.size() > 2 ? w[2] : "";
  if (auto* e = dynamic_cast<TEdit*>(c))
    e->SetText(value);
  else if (auto* cb = dynamic_cast<TComboBox*>(c)) {
    // The caret goes to the end of the new text with nothing selected, as after typing it.
    cb->Text = value;
    cb->SelStart = static_cast<int>(value.size());
    cb->SelLength = 0;
  } else
    return Fail(w[1] + " has no text");
  return true;
}

bool ScriptRunner::KeyCommand(const Words& w, const std::string&) {
  TComponent* c = Usable(w);
  if (!c) return false;
  auto* wc = dynamic_cast<TWinControl*>(c);
  if (!wc) return Fail(w[1] + " takes no keys");
  // Focus is given first, so the control is the focused one while it receives the keys.
  wc->SetFocus();
  for (size_t i = 2; i < w.size(); ++i) {
    std::string k = w[i];
    // A word of several characters that is not a key name is typed as text.
    if (k.size() > 1 && KeyOf(k) == k[0] && UpperCase(k) != "ENTER")
      for (char ch : k) wc->KeyPress(ch);
    else
      wc->KeyPress(KeyOf(k));
  }
  return true;
}

bool ScriptRunner::ChooseCommand(const Words& w, const std::string&) {
  TComponent* c = Usable(w);
  if (!c) return false;
  // What the number means depends on the control: an item index for combo boxes, radio groups and
  // list boxes, and for a check box 0 means unchecked and anything else means checked.
  int i = StrToInt(w[2]);
  if (auto* cb = dynamic_cast<TComboBox*>(c))
    cb->Choose(i);
  else if (auto* rg = dynamic_cast<TRadioGroup*>(c))
    rg->SetItemIndex(i);
  else if (auto* lb = dynamic_cast<TListBox*>(c)) {
    // In a multi-select list the item's selection is toggled, so choosing it twice leaves it as it
    // was.
    if (lb->MultiSelect)
      lb->SetSelected(i, !lb->Selected(i));
    else
      lb->ItemIndex = i;
    // The list box's click handler, when it has one, is called directly after the change.
    if (lb->OnClick) lb->OnClick(lb);
  } else if (auto* cbx = dynamic_cast<TCheckBox*>(c)) {
    // Clicks only when the box differs from the wanted state. On a checked box "choose Box 1" does
    // nothing and "choose Box 0" clicks once.
    if (cbx->Checked != (i != 0)) cbx->Click();
  } else
    return Fail(w[1] + " has nothing to choose");
  return true;
}

// Each kind builds one answer, tags it with Where for EndScript's report, and queues it for the
// presenter. The one exception is "modal", which starts collecting a block.
bool ScriptRunner::Answer(const std::vector<std::string>& w, const std::string& line) {
  auto* sp = Application()->Scripted();
  if (!sp) return Fail("answer needs the scripted presenter");
  if (w.size() < 2) return Fail("answer what?");
  const std::string& kind = w[1];
  using A = ScriptedPresenter::Answer;
  if (kind == "box") {
    if (w.size() < 3) return Fail("answer box BUTTON");
    std::string b = UpperCase(w[2]);
    // Button words match in any case; anything else gives -1 and is refused.
    int mr = b == "OK"       ? mrOk
             : b == "CANCEL" ? mrCancel
             : b == "YES"    ? mrYes
             : b == "NO"     ? mrNo
             : b == "ABORT"  ? mrAbort
             : b == "RETRY"  ? mrRetry
             : b == "IGNORE" ? mrIgnore
                             : -1;
    if (mr < 0) return Fail("unknown button " + w[2]);
    A a{A::Button, mr};
    a.source = Where(line);
    sp->Queue(std::move(a));
    return true;
  }
  if (kind == "input") {
    bool cancel = w.size() >= 3 && w[2] == "-cancel";
    // "-cancel" answers the input box with ok off and empty text. Otherwise the third word, or an
    // empty string when absent, is the text entered.
    A a{A::Input, mrOk, !cancel, w.size() >= 3 && !cancel ? w[2] : ""};
    a.source = Where(line);
    sp->Queue(std::move(a));
    return true;
  }
  if (kind == "save") {
    A a{A::Save};
    // A save dialog succeeds only with a path that is not "-cancel". An optional fourth word picks
    // the filter index.
    a.ok = !(w.size() < 3 || w[2] == "-cancel");
    if (a.ok) a.text = w[2];
    if (w.size() >= 4) a.filterIndex = StrToInt(w[3]);
    a.source = Where(line);
    sp->Queue(std::move(a));
    return true;
  }
  if (kind == "printer") {
    A a{A::Printer};
    // A printer dialog succeeds unless "-cancel" is given, and the printer name is optional.
    a.ok = !(w.size() >= 3 && w[2] == "-cancel");
    if (a.ok && w.size() >= 3) a.text = w[2];
    a.source = Where(line);
    sp->Queue(std::move(a));
    return true;
  }
  if (kind == "font") {
    A a{A::Font};
    a.ok = !(w.size() < 3 || w[2] == "-cancel");
    if (a.ok) {
      std::vector<std::string> args(w.begin() + 2, w.end());
      // The font gets the name, an optional size, and exactly the listed styles; earlier styles
      // are cleared and unknown style words are ignored. "answer font Arial 12 bold" gives Arial,
      // 12, bold only.
      a.font = [args](TFont& f) {
        f.SetName(args[0]);
        if (args.size() > 1) f.SetSize(StrToInt(args[1]));
        TFontStyles st = 0;
        for (size_t i = 2; i < args.size(); ++i) {
          if (args[i] == "bold") st |= fsBold;
          if (args[i] == "italic") st |= fsItalic;
          if (args[i] == "underline") st |= fsUnderline;
          if (args[i] == "strikeout") st |= fsStrikeOut;
        }
        f.SetStyle(st);
      };
    }
    a.source = Where(line);
    sp->Queue(std::move(a));
    return true;
  }
  if (kind == "modal") {
    // The lines that follow, up to the matching "end", are collected by RunLine and queued there.
    blockSource_ = Where(line);
    collecting_ = true;
    depth_ = 0;
    block_.clear();
    return true;
  }
  // "answer picker CODES ITEMS", "answer dialog WORDS…", "answer cancel":
  // the next modal window is answered by the answerer of its window class.
  std::vector<std::string> words(w.begin() + 1, w.end());
  if (words[0] == "dialog") words.erase(words.begin());
  A a{A::Modal};
  // Runs when the window opens. A window class with no answerer, or one that rejects the words,
  // counts an error at that moment and answers Cancel. Otherwise the window's own modal result is
  // used, or Ok when it set none.
  a.modal = [this, words](TCustomForm& form) {
    if (!FindAnswerer(form.ClassName())) {
      Fail("no answers for the window class " + std::string(form.ClassName()));
      return static_cast<int>(mrCancel);
    }
    if (!AnswerDialog(form, words)) {
      Fail("the dialog " + std::string(form.ClassName()) + " does not take that answer");
      return static_cast<int>(mrCancel);
    }
    return form.ModalResult == mrNone ? static_cast<int>(mrOk) : form.ModalResult();
  };
  a.source = Where(line);
  sp->Queue(std::move(a));
  return true;
}

bool ScriptRunner::Mouse(const std::vector<std::string>& w) {
  // Takes the action, column and row, then any of right, middle, double and shift in any order.
  if (w.size() < 4) return Fail("mouse down|move|up COL ROW [right] [double] [shift]");
  TStringGrid* g = ViewGrid();
  if (!g) return Fail("no view grid");
  if (!g->Showing()) return Fail("the view grid is not showing");
  int col = StrToInt(w[2]), row = StrToInt(w[3]);
  TMouseButton button = TMouseButton::mbLeft;
  TShiftState shift = 0;
  for (size_t i = 4; i < w.size(); ++i) {
    if (w[i] == "right") button = TMouseButton::mbRight;
    if (w[i] == "middle") button = TMouseButton::mbMiddle;
    if (w[i] == "double") shift |= ssDouble;
    if (w[i] == "shift") shift |= ssShift;
  }
  // Off-screen cells are scrolled into view first, as a user would.
  if (g->CellRect(col, row).Width() == 0 && col < g->ColCount() && row < g->RowCount()) {
    if (col >= g->FixedCols()) g->SetLeftCol(col);
    if (row >= g->FixedRows()) g->SetTopRow(row);
  }
  TRect r = g->CellRect(col, row);
  // The event lands at the cell's centre, so a cell spanning 64 to 128 gets x 96. A negative
  // column or row gives -1. A cell still hidden after scrolling gets a point 10 pixels past the
  // grid's edge.
  int x = col < 0 ? -1 : (r.Width() > 0 ? (r.Left + r.Right) / 2 : g->Width + 10);
  int y = row < 0 ? -1 : (r.Height() > 0 ? (r.Top + r.Bottom) / 2 : g->Height + 10);
  if (w[1] == "down")
    g->MouseDown(button, shift | (button == TMouseButton::mbLeft ? ssLeft : ssRight), x, y);
  else if (w[1] == "move")
    g->MouseMove(shift, x, y);
  else if (w[1] == "up")
    g->MouseUp(button, shift, x, y);
  else
    return Fail("mouse down|move|up");
  return true;
}

// Prints every row, fixed ones included, one line per row with tab-separated escaped cells.
static void PrintGrid(std::ostream& os, const TStringGrid& g) {
  for (int r = 0; r < g.RowCount(); ++r) {
    for (int c = 0; c < g.ColCount(); ++c) os << (c ? "\t" : "") << Escape(g.Cell(c, r));
    os << '\n';
  }
}

// The things "print" shows: the word, the fewest words after it, the usage
// shown when they are missing, and what prints it. A new one is one row.
const std::vector<ScriptRunner::PrintItem>& ScriptRunner::PrintItems() {
  // Searched in order by Print. Args counts words after the subject, and an empty Usage is never
  // shown because those rows need none.
  static const std::vector<PrintItem> table{
      {"grid", 0, "", &ScriptRunner::PrintGrids},
      {"shown", 0, "", &ScriptRunner::PrintShown},
      {"master", 0, "", &ScriptRunner::PrintGrids},
      {"messages", 0, "", &ScriptRunner::PrintMessages},
      {"modals", 0, "", &ScriptRunner::PrintModals},
      {"clipboard", 0, "", &ScriptRunner::PrintClipboard},
      {"file", 1, "print file PATH", &ScriptRunner::PrintFile},
      {"entries", 0, "", &ScriptRunner::PrintQuery},
      {"state", 0, "", &ScriptRunner::PrintQuery},
      {"reasons", 0, "", &ScriptRunner::PrintQuery},
      {"chart", 0, "", &ScriptRunner::PrintChart},
      {"menu", 1, "print menu NAME", &ScriptRunner::PrintMenu},
      {"props", 1, "print props NAME", &ScriptRunner::PrintProps},
      {"cursor", 0, "", &ScriptRunner::PrintCursor},
      {"terminated", 0, "", &ScriptRunner::PrintTerminated},
      {"status", 0, "", &ScriptRunner::PrintStatus},
  };
  return table;
}

bool ScriptRunner::Print(const Words& w) {
  if (w.size() < 2) return Fail("print what?");
  std::string known;
  for (const PrintItem& item : PrintItems()) {
    // The subjects seen so far are collected as the search goes, so a miss can list them all.
    known += (known.empty() ? "" : ", ") + std::string(item.What);
    if (w[1] != item.What) continue;
    // Counts "print" and the subject, so "print file" alone has 2 words, fewer than 3, and shows
    // "print file PATH".
    if (w.size() < item.Args + 2) return Fail(item.Usage);
    return (this->*item.Run)(w);
  }
  return Fail("print what? (" + known + ")");
}

bool ScriptRunner::PrintGrids(const Words& w) {
  const std::string& what = w[1];
  // Without a name: the view grid, or the master grid as the form names it.
  const std::string name = w.size() > 2 ? w[2] : what == "grid" ? "" : "MGrid";
  TStringGrid* g = name.empty() ? ViewGrid() : dynamic_cast<TStringGrid*>(Find(name));
  if (!g) return Fail("no grid " + (name.empty() ? std::string("to print") : name));
  // A hidden view grid is noted but its contents are still printed.
  if (what == "grid" && !g->Visible) out_ << "(no table shown)\n";
  PrintGrid(out_, *g);
  return true;
}

bool ScriptRunner::PrintShown(const Words& w) {
  auto* g = dynamic_cast<TNewGrid*>(w.size() > 2 ? Find(w[2]) : ViewGrid());
  if (!g) return Fail("no view grid");
  if (!g->Visible) {
    out_ << "(no table shown)\n";
    return true;
  }
  // The cells are painted onto a canvas that records drawing operations, and the recorded text and
  // colours are read back.
  TCanvas canvas;
  for (int r = 0; r < g->RowCount(); ++r) {
    // A cell whose wrapped text grows its row was painted at the old height, as
    // were the cells before it; a window then paints the row again. The row is
    // painted once first so that every cell below is painted at its final height.
    for (int c = 0; c < g->ColCount(); ++c)
      g->PaintCellAt(canvas, c, r, g->CellRectUnscrolled(c, r));
    for (int c = 0; c < g->ColCount(); ++c) {
      // Only the operations of this cell's second painting are read.
      canvas.ClearOps();
      g->PaintCellAt(canvas, c, r, g->CellRectUnscrolled(c, r));
      TFormatOptions fmt;
      TGridDrawState st = g->CellState(c, r);
      if (g->OnGetCellFormat) g->OnGetCellFormat(g, c, r, st, fmt);
      std::string text, fg, bg;
      // Several text runs in one cell are joined with "⏎". The font colour comes from the last
      // text run and the background from the last non-text operation.
      for (const auto& op : canvas.Ops()) {
        if (op.kind == TCanvas::Op::Text) {
          text += (text.empty() ? "" : "⏎") + op.text;
          fg = ColorName(op.fontColor);
        } else {
          bg = ColorName(op.brush);
        }
      }
      bool fixed = st & gdFixed, sel = (st & (gdSelected | gdFocused)) != 0;
      // Default colours depend on the cell's state: fixed cells use btnface, selected or focused
      // cells use highlight, and others use window.
      std::string dfg = fixed ? "windowtext" : sel ? "highlighttext" : "windowtext";
      std::string dbg = fixed ? "btnface" : sel ? "highlight" : "window";
      // HorAlign 1 prefixes the text with ">", 2 with "^", and any other value with nothing.
      out_ << (c ? "\t" : "") << (fmt.HorAlign == 1 ? ">" : fmt.HorAlign == 2 ? "^" : "") << text;
      // Colours are shown only when one differs from the state's default; both are then shown,
      // with the default filling a missing one. An unselected cell in red on window prints
      // "{red/window}".
      if ((!fg.empty() && fg != dfg) || (!bg.empty() && bg != dbg))
        out_ << "{" << (fg.empty() ? dfg : fg) << "/" << (bg.empty() ? dbg : bg) << "}";
      std::string hint = g->CellHint(c, r);
      if (!hint.empty()) out_ << "[tip: " << hint << "]";
    }
    out_ << '\n';
  }
  // Column widths and row heights follow the table, so layout changes show in the output too.
  out_ << "widths:";
  for (int c = 0; c < g->ColCount(); ++c) out_ << ' ' << g->ColWidths(c);
  out_ << "\nheights:";
  for (int r = 0; r < g->RowCount(); ++r) out_ << ' ' << g->RowHeights(r);
  out_ << '\n';
  return true;
}

bool ScriptRunner::PrintMessages(const Words& w) {
  auto* sp = Application()->Scripted();
  if (!sp) return Fail("no scripted presenter");
  int i = 0;
  // Messages are numbered from 1 in the order the presenter kept them.
  for (const auto& m : sp->Messages())
    out_ << "message " << ++i << ": " << MsgDlgTypeName(m.Type) << " [" << ButtonsText(m.Buttons)
         << "] \"" << Escape(m.Text) << "\"\n";
  if (i == 0) out_ << "(no messages)\n";
  return true;
}

bool ScriptRunner::PrintModals(const Words& w) {
  auto* sp = Application()->Scripted();
  for (const auto& m : sp->ModalLog()) out_ << m << '\n';
  return true;
}

bool ScriptRunner::PrintClipboard(const Words& w) {
  // Escaped so multi-line clipboard text stays on one output line.
  out_ << Escape(Clipboard()->AsText()) << '\n';
  return true;
}

bool ScriptRunner::PrintFile(const Words& w) {
  // The file is printed as it is, with no newline added.
  out_ << ReadFileText(w[2]);
  return true;
}

// "entries", "state" and "reasons" share this handler. The subject word tells DescribeForm what to
// describe on the root window, which is an open modal window when there is one.
bool ScriptRunner::PrintQuery(const Words& w) {
  const std::string& what = w[1];
  auto* form = dynamic_cast<TCustomForm*>(Root());
  std::string text;
  if (!form || !DescribeForm(*form, what, text)) return Fail("this window has no " + what);
  out_ << text;
  return true;
}

bool ScriptRunner::PrintChart(const Words& w) {
  auto* sp = Application()->Scripted();
  if (!sp) return Fail("no scripted presenter");
  // Only the most recently shown chart is described.
  if (sp->Charts().empty()) return Fail("no chart was shown");
  out_ << DescribeChart(sp->Charts().back());
  return true;
}

// Types are tried in order. A popup menu or menu item prints its sub-items, and a tool button
// prints its drop-down menu. A tool button with no drop-down falls through to the tool bar test
// and then fails.
bool ScriptRunner::PrintMenu(const Words& w) {
  TComponent* c = Find(w[2]);
  if (auto* pm = dynamic_cast<TPopupMenu*>(c))
    DescribeMenu(out_, pm->Items(), 0);
  else if (auto* mi = dynamic_cast<TMenuItem*>(c))
    DescribeMenu(out_, mi, 0);
  else if (auto* tb = dynamic_cast<TToolButton*>(c); tb && tb->DropdownMenu)
    DescribeMenu(out_, tb->DropdownMenu->Items(), 0);
  else if (auto* bar = dynamic_cast<TToolBar*>(c)) {
    // A tool bar: its buttons, each with its drop-down menu.
    for (int i = 0; i < bar->ButtonCount(); ++i) {
      TToolButton* b = bar->Buttons(i);
      out_ << "[" << b->Caption() << "]";
      if (!b->Name().empty()) out_ << " (" << b->Name() << ")";
      if (!b->Visible) out_ << " [hidden]";
      if (!b->Enabled) out_ << " [disabled]";
      out_ << '\n';
      // A button's drop-down menu is indented one level under its button line.
      if (b->DropdownMenu) DescribeMenu(out_, b->DropdownMenu->Items(), 1);
    }
  } else
    return Fail("no menu " + w[2]);
  return true;
}

bool ScriptRunner::PrintProps(const Words& w) {
  // Sections are cumulative: a component that is several of the types below prints each matching
  // section in turn.
  TComponent* c = Find(w[2]);
  if (!c) return Fail("no component " + w[2]);
  out_ << c->Name() << ": " << c->ClassName() << '\n';
  if (auto* ctl = dynamic_cast<TControl*>(c)) {
    out_ << "  visible " << ctl->Visible() << ", showing " << ctl->Showing() << ", enabled "
         << ctl->Enabled() << '\n';
    out_ << "  bounds " << ctl->Left() << ' ' << ctl->Top() << ' ' << ctl->Width() << ' '
         << ctl->Height() << '\n';
    out_ << "  parent " << (ctl->Parent() ? ctl->Parent()->Name() : std::string("(none)")) << '\n';
    if (!ctl->Caption().empty()) out_ << "  caption \"" << ctl->Caption() << "\"\n";
    if (!ctl->Hint().empty()) out_ << "  hint \"" << ctl->Hint() << "\"\n";
    if (auto* wc = dynamic_cast<TWinControl*>(ctl)) {
      std::vector<std::string> kids;
      // Unnamed children keep their place and print as "(unnamed)".
      for (int i = 0; i < wc->ControlCount(); ++i) kids.push_back(wc->Controls(i)->Name());
      if (!kids.empty()) {
        out_ << "  children";
        for (auto& k : kids) out_ << ' ' << (k.empty() ? "(unnamed)" : k);
        out_ << '\n';
      }
    }
  }
  if (auto* e = dynamic_cast<TEdit*>(c)) out_ << "  text \"" << e->Text() << "\"\n";
  if (auto* cb = dynamic_cast<TComboBox*>(c)) {
    out_ << "  text \"" << cb->Text() << "\", item index " << cb->ItemIndex() << '\n';
    for (int i = 0; i < cb->Items.Count(); ++i)
      out_ << "  item " << i << " \"" << cb->Items[i] << "\"\n";
  }
  if (auto* rg = dynamic_cast<TRadioGroup*>(c)) {
    out_ << "  item index " << rg->ItemIndex() << '\n';
    for (int i = 0; i < rg->Items.Count(); ++i)
      out_ << "  item " << i << " \"" << rg->Items[i] << "\"\n";
  }
  if (auto* lb = dynamic_cast<TListBox*>(c))
    for (int i = 0; i < lb->Items.Count(); ++i)
      out_ << "  item " << i << (lb->Selected(i) ? " [selected]" : "") << " \"" << lb->Items[i]
           << "\"\n";
  if (auto* memo = dynamic_cast<TMemo*>(c))
    for (int i = 0; i < memo->Lines.Count(); ++i) out_ << "  line \"" << memo->Lines[i] << "\"\n";
  if (auto* cbx = dynamic_cast<TCheckBox*>(c)) out_ << "  checked " << cbx->Checked() << '\n';
  if (auto* ga = dynamic_cast<TGauge*>(c))
    out_ << "  progress " << ga->Progress() << " of " << ga->MinValue() << ".." << ga->MaxValue()
         << '\n';
  if (auto* g = dynamic_cast<TStringGrid*>(c)) {
    const TGridRect& s = g->Selection();
    out_ << "  size " << g->ColCount() << " x " << g->RowCount() << ", fixed " << g->FixedCols()
         << ' ' << g->FixedRows() << ", selection " << s.Left << ' ' << s.Top << ' ' << s.Right
         << ' ' << s.Bottom << ", current " << g->Col() << ' ' << g->Row() << ", top row "
         << g->TopRow() << ", left column " << g->LeftCol() << '\n';
  }
  if (auto* mi = dynamic_cast<TMenuItem*>(c))
    out_ << "  caption \"" << mi->Caption() << "\", checked " << mi->Checked() << ", enabled "
         << mi->Enabled() << ", visible " << mi->Visible() << ", items " << mi->Count() << '\n';
  return true;
}

bool ScriptRunner::PrintCursor(const Words& w) {
  // Any cursor other than hourglass or hand prints as "default".
  out_ << "cursor "
       << (Screen()->Cursor() == crHourGlass   ? "hourglass"
           : Screen()->Cursor() == crHandPoint ? "hand"
                                               : "default")
       << '\n';
  return true;
}

bool ScriptRunner::PrintTerminated(const Words& w) {
  out_ << "terminated " << (Application()->Terminated() ? 1 : 0) << '\n';
  return true;
}

bool ScriptRunner::PrintStatus(const Words&) {
  // Uses the current module by name, and the status text is read in that form's language.
  auto it = modules_.Modules().find(current_);
  if (it == modules_.Modules().end() || !it->second.Form) return Fail("no module");
  out_ << "status: " << StatusLineOf(*it->second.Form, FormLanguage(*it->second.Form)).Text()
       << '\n';
  return true;
}

}  // namespace kestrin
