// kestrin-run's work.
#include "host/headless/SetupRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "framework/ModuleFormView.h"
#include "framework/StatusLine.h"
#include "host/ModuleHost.h"
#include "host/headless/DialogAnswers.h"
#include "platform/Application.h"
#include "platform/Grids.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

namespace {

// ---- stopping on a signal ------------------------------------------------------

volatile std::sig_atomic_t gStopSignal = 0;

// The first signal stops the work at its next step; a second one, while the
// run is still busy, ends the program as the signal does.
void NoteStopSignal(int signal) {
  // A second signal that arrives while the first is still noted puts back the default action and
  // raises the signal again, so the process ends as it would without the handler.
  if (gStopSignal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  // Only a store to the sig_atomic_t happens here; the poll hook in Execute turns it into a cancel
  // request at the next step of the work.
  gStopSignal = signal;
}

// SIGINT and SIGTERM stop the work under way for the length of a run; the
// handlers before are put back after it.
class TStopSignals {
 public:
  // gStopSignal is cleared first, so a signal noted in an earlier run does not stop this one; the
  // zero-initialised action leaves sa_flags at zero, and the handlers replaced are saved into
  // interrupt_ and terminate_.
  TStopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &interrupt_);
    sigaction(SIGTERM, &action, &terminate_);
  }
  // Putting the saved handlers back here means a signal after Run returns goes to whatever handled
  // it before the run.
  ~TStopSignals() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGTERM, &terminate_, nullptr);
  }
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction terminate_ {};
};

// Sets a hook of the application object for a scope and puts back the one before.
class THookScope {
 public:
  // before_ takes the current hook by move, and the new hook runs it ahead of mine, so a hook
  // already set keeps working during the scope. The new hook captures this, which is why copying
  // is deleted and the destructor must put before_ back before the object goes.
  THookScope(std::function<void()>& hook, std::function<void()> mine)
      : hook_(hook), before_(std::move(hook)) {
    hook_ = [this, mine = std::move(mine)] {
      if (before_) before_();
      mine();
    };
  }
  ~THookScope() { hook_ = std::move(before_); }
  THookScope(const THookScope&) = delete;
  THookScope& operator=(const THookScope&) = delete;

 private:
  std::function<void()>& hook_;
  std::function<void()> before_;
};

// ---- the arguments -------------------------------------------------------------

bool OutputOf(const std::string& path, TRunOutput& output) {
  // The extension is taken from the file name, not the path, so a dot in a folder name is not read
  // as one, and case is ignored, so "Report.PDF" gives Report. The final dot > 0 turns down a name
  // that is only an extension: for "out/.txt" the name is ".txt" and dot is 0, so the answer is
  // false although output was already set.
  const std::string name = ExtractFileName(path);
  const size_t dot = name.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : LowerCase(name.substr(dot));
  if (ext == ".txt" || ext == ".prn")
    output = TRunOutput::Text;
  else if (ext == ".xlsx")
    output = TRunOutput::Workbook;
  else if (ext == ".pdf")
    output = TRunOutput::Report;
  else
    return false;
  return dot > 0;
}

// The module's name as the module table spells it; empty when none is meant.
std::string ModuleName(const std::string& name) {
  // Case is ignored and the table's own spelling is returned, so the options hold the name as the
  // table writes it.
  for (const TModuleInfo& m : ModuleTable())
    if (SameText(m.Name, name)) return m.Name;
  return "";
}

// "today", YYYYMMDD or YYYY-MM-DD as a day (YYYYMMDD); empty when it is none.
std::string EndDay(const std::string& text) {
  // A 10-character text with dashes at positions 4 and 7 has them cut out, leaving eight
  // characters. Any text must then be eight characters long and pass CheckDate, or the empty
  // answer tells the caller it is no day.
  if (text == "today") return TodayText();
  std::string day = text;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    day = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
  return day.size() == 8 && CheckDate(day, "D") ? day : "";
}

// ---- reading what the module said ---------------------------------------------

// The message boxes shown since the first `from` of the log, joined into one
// line (a box said again right after itself once); with skipInformation,
// information boxes are left out.
std::string Said(const ScriptedPresenter& sp, size_t from, bool skipInformation = false) {
  // last holds the last box kept, so only a box that repeats the one just kept is dropped; a box
  // shown twice with another between them appears twice. Boxes before from belong to earlier steps
  // and are not read.
  std::string said, last;
  const auto& shown = sp.Messages();
  for (size_t i = from; i < shown.size(); ++i) {
    if (skipInformation && shown[i].Type == TMsgDlgType::mtInformation) continue;
    // A box's lines become one: its second line says more of its first.
    std::string text = Trim(shown[i].Text);
    // Each newline becomes ": ", or a single space where the line already ends in a colon: "Cannot
    // open\nno rows" gives "Cannot open: no rows", and "Error:\nno rows" gives "Error: no rows".
    // The search restarts from the beginning each time, which is correct because every replacement
    // removes the newline it found.
    for (size_t p; (p = text.find('\n')) != std::string::npos;)
      text.replace(p, 1, p > 0 && text[p - 1] == ':' ? " " : ": ");
    if (text.empty() || text == last) continue;
    said += (said.empty() ? "" : "; ") + text;
    last = text;
  }
  return said;
}

// Identifies the file at a path, to tell a file written now from one before.
struct TFileMark {
  // Exists is false also for a path that exists but is not a regular file, such as a folder.
  bool Exists = false;
  ino_t Inode = 0;
  timespec Modified{};
};

TFileMark MarkOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {true, st.st_ino, st.st_mtim};
}

// A file counts as written when it exists now and either did not exist before, has a new inode (a
// file replaced under the name), or has a different modification time to the nanosecond. An
// existing file left untouched answers false.
bool Rewritten(const TFileMark& before, const TFileMark& after) {
  return after.Exists && (!before.Exists || before.Inode != after.Inode ||
                          before.Modified.tv_sec != after.Modified.tv_sec ||
                          before.Modified.tv_nsec != after.Modified.tv_nsec);
}

std::string SignalName(int signal) {
  // Signals other than these two are named by their number.
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : std::to_string(signal);
}

}  // namespace

const std::string& RunUsage() {
  static const std::string usage =
      "usage: kestrin-run --module MODULE --setup NAME --out FILE [--end today|DATE] [--days N]\n"
      "       kestrin-run --module MODULE --list\n"
      "  Opens the query module MODULE (CorpView, FundView or QuoteView) without a\n"
      "  window, restores its saved setup NAME, fetches its table and writes it whole\n"
      "  to FILE as the File menu does: a text file (.txt), a workbook (.xlsx) or a\n"
      "  PDF report (.pdf), chosen by the extension.\n"
      "  --end today|DATE   the query ends on DATE (YYYYMMDD) or today; it keeps its\n"
      "                     length, or covers --days days\n"
      "  --days N           the query covers the N days that end on its end date\n"
      "  --list             lists the module's saved setups, the newest first\n"
      "  --windir DIR       the Windows folder (else $KESTRIN_WINDIR, else\n"
      "                     ~/.kestrin/windows)\n"
      "  --help, -h         this text\n"
      "  --version          the version\n"
      "  Exit status: 0 written, 2 a wrong argument or no such setup, 3 the data could\n"
      "  not be fetched, 4 the file could not be written. A table that is not whole is\n"
      "  never written.\n";
  return usage;
}

bool ParseRunArguments(const std::vector<std::string>& args, TRunOptions& o, std::string& why) {
  bool hasEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i], value;
    bool inlineValue = false;
    // Only options that start with "--" are split, at their first "=", so "--out=a.txt" gives the
    // option "--out" and the value "a.txt"; a short option such as -h is never split.
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a.resize(eq);
      inlineValue = true;
    }
    // take uses the inline value, or else consumes the next argument by advancing i, so the loop
    // does not read it again as an option. With neither, why names the option without any value.
    auto take = [&](std::string& into) {
      if (!inlineValue && i + 1 >= args.size()) {
        why = a + " needs a value";
        return false;
      }
      into = inlineValue ? value : args[++i];
      return true;
    };
    // --help and --version end the reading at once and answer true, so the arguments after them
    // are not checked and no required option is asked for.
    if (a == "--help" || a == "-h") {
      o.Help = true;
      return true;
    }
    if (a == "--version") {
      o.Version = true;
      return true;
    }
    if (a == "--list") {
      o.List = true;
    } else if (a == "--module") {
      std::string name;
      if (!take(name)) return false;
      o.Module = ModuleName(name);
      if (o.Module.empty()) {
        why = "unknown module " + name + " (CorpView, FundView or QuoteView)";
        return false;
      }
    } else if (a == "--setup") {
      if (!take(o.Setup)) return false;
    } else if (a == "--out") {
      if (!take(o.Out)) return false;
    } else if (a == "--windir") {
      if (!take(o.WindowsFolder)) return false;
    } else if (a == "--end") {
      std::string end;
      if (!take(end)) return false;
      o.Move.End = EndDay(end);
      hasEnd = true;
      if (o.Move.End.empty()) {
        why = "--end takes today or a date YYYYMMDD, not " + end;
        return false;
      }
    } else if (a == "--days") {
      std::string days;
      if (!take(days)) return false;
      // The accepted range is 1 to 36600 days, and text that TryStrToInt cannot read fails too.
      // The --list check below treats a nonzero Days as given.
      if (!TryStrToInt(days, o.Move.Days) || o.Move.Days < 1 || o.Move.Days > 36600) {
        why = "--days takes a whole number of days from 1, not " + days;
        return false;
      }
    } else {
      // The message quotes the argument as typed, with any =value, and calls it an option when it
      // starts with a dash.
      why = (a.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + args[i];
      return false;
    }
  }
  // The required options are checked after the loop, so they may come in any order; --module is
  // needed in both modes.
  if (o.Module.empty()) {
    why = "--module is missing";
    return false;
  }
  if (o.List) {
    // --list lets --windir through, but nothing that belongs to writing a file.
    if (!o.Setup.empty() || !o.Out.empty() || hasEnd || o.Move.Days) {
      why = "--list takes no setup, file or dates";
      return false;
    }
    return true;
  }
  if (o.Setup.empty()) {
    why = "--setup is missing";
    return false;
  }
  if (o.Out.empty()) {
    why = "--out is missing";
    return false;
  }
  // OutputOf also fills o.Output, the kind of file Execute writes.
  if (!OutputOf(o.Out, o.Output)) {
    why = "--out " + o.Out + ": the file's extension chooses what is written: .txt, .xlsx or .pdf";
    return false;
  }
  return true;
}

SetupRun::SetupRun(std::ostream& out, std::ostream& err, bool progress)
    : out_(out), err_(err), progress_(progress) {}

int SetupRun::Fail(int status, const std::string& why) {
  // When a progress line is on the terminal, a carriage return and the erase-line sequence clear
  // it first, so the failure line starts at the left edge. shown_ is emptied so the next progress
  // text is drawn again. Returning status lets callers write return Fail(...).
  if (progress_ && !shown_.empty()) err_ << "\r\033[K";
  shown_.clear();
  err_ << "kestrin-run: " << why << std::endl;
  return status;
}

void SetupRun::ShowProgress() {
  // Progress goes only to a terminal and needs a loaded form to read. The line is redrawn only
  // when its text changes, since the poll hook calls this at every step.
  if (!progress_ || !form_) return;
  const std::string text = ProgressField(*form_);
  if (text == shown_) return;
  shown_ = text;
  err_ << "\r\033[K" << text << std::flush;
}

int SetupRun::Run(const TRunOptions& options) {
  // signals lives across Execute, so the stop handlers cover loading, fetching and writing, and
  // they are put back before Run returns.
  TStopSignals signals;
  const int status = Execute(options);
  // The form belonged to the module host local to Execute, which is gone by now, so form_ is
  // cleared before anything could read it.
  form_ = nullptr;
  if (progress_ && !shown_.empty()) err_ << "\r\033[K" << std::flush;
  shown_.clear();
  return status;
}

int SetupRun::Execute(const TRunOptions& o) {
  // Overwriting the variable makes --windir win over a value already in the environment.
  if (!o.WindowsFolder.empty()) setenv("KESTRIN_WINDIR", o.WindowsFolder.c_str(), 1);
  // A file that cannot be written is found before the fetch, not after it.
  if (!o.List) {
    // A path with no folder part means the current folder. Creating a file there needs both write
    // and search permission, hence W_OK | X_OK.
    std::string folder = ExtractFilePath(o.Out);
    if (folder.empty()) folder = "./";
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return Fail(kRunOutput, "cannot write " + o.Out + ": no folder " + folder);
    if (access(folder.c_str(), W_OK | X_OK) != 0)
      return Fail(kRunOutput,
                  "cannot write " + o.Out + ": the folder " + folder + " is not writable");
  }
  ScriptedPresenter* sp = Application()->Scripted();
  if (!sp) return Fail(kRunData, "the module's windows would need a display");
  // Answers left queued from earlier are dropped, so none reaches this run's dialogs.
  sp->ClearQueue();
  const std::string named = o.Module + (o.Setup.empty() ? "" : " \"" + o.Setup + "\"");
  auto stopped = [&](const std::string& what) {
    // The status is 128 plus the signal number: 130 for SIGINT and 143 for SIGTERM on Linux.
    return Fail(128 + gStopSignal, "stopped by " + SignalName(gStopSignal) +
                                       (what.empty() ? "" : " (" + what + ")") +
                                       ": nothing was written");
  };

  ModuleHost modules;
  modules.UseHeadlessHostForm();
  // Long work lets the terminal see its progress and a signal stop it.
  THookScope poll(Application()->OnPollInput, [this] {
    if (OnPoll) OnPoll();
    if (gStopSignal) Application()->RequestCancel();
    ShowProgress();
  });
  // seen marks where this run's message boxes begin in the presenter's log, and Said reads only
  // those after it.
  size_t seen = sp->Messages().size();
  if (!modules.Load(o.Module))
    return Fail(kRunData, o.Module + " cannot be opened: " + modules.LastError());
  TCustomForm* form = modules.Find(o.Module)->Form;
  form_ = form;
  auto* view = dynamic_cast<TModuleFormView*>(form);
  if (!view) return Fail(kRunData, o.Module + " has no module form");
  if (gStopSignal) return stopped("");
  // A box shown while loading fails the run even when Load answered true.
  if (std::string said = Said(*sp, seen); !said.empty())
    return Fail(kRunData, o.Module + ": " + said);

  if (o.List) {
    const std::vector<std::string> names = view->SetupNames();
    // The names are written only when reading them raised no box.
    if (std::string said = Said(*sp, seen); !said.empty()) return Fail(kRunData, said);
    for (const std::string& name : names) out_ << name << '\n';
    out_.flush();
    return kRunDone;
  }

  // The setup, restored and fetched.
  const TSetupRunResult result = view->RunSetup(o.Setup, o.Move);
  // The boxes are read before the stop check, and a stop reports where the fetch was through
  // ProgressText.
  const std::string said = Said(*sp, seen);
  if (gStopSignal) return stopped(view->ProgressText());
  switch (result) {
    case TSetupRunResult::NoSuchSetup:
      // A missing setup with boxes shown is taken as a data problem (status 3). Without boxes it
      // is a wrong name (status 2), and the message points to --list.
      if (!said.empty()) return Fail(kRunData, said);
      return Fail(kRunUsage, "no saved setup \"" + o.Setup + "\" in " + o.Module +
                                 " (kestrin-run --module " + o.Module + " --list lists them)");
    case TSetupRunResult::NotRestored:
      return Fail(kRunUsage, named + " cannot be restored: " + said);
    case TSetupRunResult::NotFetched:
      return Fail(kRunData, named + ": " + (said.empty() ? "no table was fetched" : said) +
                                ": nothing was written");
    case TSetupRunResult::Fetched:
      break;
  }
  // Even a fetched table is not written when any box was shown during the fetch.
  if (!said.empty()) return Fail(kRunData, named + ": " + said + ": nothing was written");
  // Progress text still present after the fetch is read as a fetch that did not finish.
  if (const std::string partial = view->ProgressText(); !partial.empty())
    return Fail(kRunData,
                named + ": the fetch did not finish (" + partial + "): nothing was written");
  TStringGrid* grid = view->Controls().ViewGrid;
  // The selection below starts at row 1 and column 1, leaving out the first row and column, so the
  // grid needs at least one more of each to hold any data.
  if (!grid || !grid->Visible || grid->ColCount() < 2 || grid->RowCount() < 2)
    return Fail(kRunData, named + ": the fetch gave no table: nothing was written");

  // The whole table, through the File menu's own code.
  grid->SetSelection({1, 1, grid->ColCount() - 1, grid->RowCount() - 1});
  // The mark is taken before writing, so Rewritten can tell a new file from one already at the
  // path.
  const TFileMark before = MarkOf(o.Out);
  // seen moves past the fetch's boxes, so only what the writing says is read below.
  seen = sp->Messages().size();
  if (o.Output == TRunOutput::Text) {
    try {
      // An exception thrown while writing text ends the run with status 4 and the exception's
      // text.
      view->SaveSelectionText(o.Out);
    } catch (const std::exception& e) {
      return Fail(kRunOutput, e.what());
    }
  } else {
    using A = ScriptedPresenter::Answer;
    // The answer waits in the presenter's queue for the dialog the menu item opens. For a workbook
    // it is a save answer with the file name and the first filter; for a report it is a modal
    // answer that fills the print dialog.
    A answer{o.Output == TRunOutput::Workbook ? A::Save : A::Modal};
    if (o.Output == TRunOutput::Workbook) {
      // The workbook is kept through the save dialog of the spreadsheet application.
      answer.text = o.Out;
      answer.filterIndex = 1;
    } else {
      // The report plug-in's print dialog prints to the file.
      answer.modal = [path = o.Out](TCustomForm& dialog) {
        // When AnswerDialog cannot fill the dialog, the dialog is cancelled; a dialog left with no
        // result counts as confirmed.
        if (!AnswerDialog(dialog, {"ok", path})) return static_cast<int>(mrCancel);
        return dialog.ModalResult == mrNone ? static_cast<int>(mrOk) : dialog.ModalResult();
      };
    }
    sp->Queue(std::move(answer));
    const char* command = o.Output == TRunOutput::Workbook ? "M_SaveExcel" : "M_Print";
    // The item is found by its component name anywhere under the form, and a disabled or hidden
    // one fails the run before any click.
    auto* item = dynamic_cast<TMenuItem*>(FindComponentDeep(form, command));
    if (!item || !item->Enabled || !item->Visible)
      return Fail(kRunOutput, std::string("the File menu's ") +
                                  (item ? item->Caption() : std::string(command)) +
                                  " is not enabled");
    item->Click();
    // No answer pending means the queued one was used, so the menu did open its dialog. The queue
    // is then cleared so an unused answer cannot reach a later dialog.
    const bool asked = sp->Pending() == 0;
    sp->ClearQueue();
    if (gStopSignal) return stopped("");
    // Information boxes are left out here, so only boxes of other types shown while writing count
    // as a failure.
    if (const std::string failed = Said(*sp, seen, true); !failed.empty())
      return Fail(kRunOutput, failed);
    if (!asked) return Fail(kRunOutput, "the File menu never asked for " + o.Out);
  }
  // This check covers every kind of output: a dialog answered without a file appearing still fails
  // with status 4.
  if (!Rewritten(before, MarkOf(o.Out))) return Fail(kRunOutput, o.Out + " was not written");
  if (progress_) {
    // The row and column counts leave out the first row and column, matching the selection that
    // was written.
    err_ << (shown_.empty() ? "" : "\r\033[K") << "kestrin-run: wrote " << o.Out << " ("
         << grid->RowCount() - 1 << " rows, " << grid->ColCount() - 1 << " columns)" << std::endl;
    shown_.clear();
  }
  return kRunDone;
}

}  // namespace kestrin
