// kestrin-run's work: a module opened without a window, one of its saved
// setups restored with its dates moved, its table fetched and written whole
// to a file through the module's own File-menu code — a text file, a
// workbook, or a PDF report through the report plug-in — chosen by the
// file's extension. Or the module's saved setups listed.
//
// Every failure ends the run with one line that says why and a status:
//   0 written (or listed), 2 a wrong argument or no such setup (or one that
//   cannot be restored), 3 the module or its data could not be opened or the
//   fetch failed, 4 the file could not be written.
// A table that is not whole (a fetch that failed or was stopped) is never
// written; a file already under the name stays as it was. Stopped by SIGINT
// or SIGTERM, the run stops the work under way, writes nothing and ends with
// 128 + the signal's number.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/SetupDateMove.h"

namespace kestrin {

class TComponent;

enum class TRunOutput { Text, Workbook, Report };

struct TRunOptions {
  std::string Module;  // CorpView, FundView, QuoteView
  std::string Setup;   // the saved setup's name
  std::string Out;     // the file to write
  TRunOutput Output = TRunOutput::Text;
  TSetupDateMove Move;
  std::string WindowsFolder;  // empty: $KESTRIN_WINDIR, else ~/.kestrin/windows
  bool List = false;          // list the module's setups instead
  bool Help = false, Version = false;
};

// The exit statuses.
enum TRunStatus : int { kRunDone = 0, kRunUsage = 2, kRunData = 3, kRunOutput = 4 };

// The usage text (--help).
const std::string& RunUsage();

// Reads the arguments (the program's name left out). False, with why, on a
// wrong one; --help and --version set their flags and end the reading.
bool ParseRunArguments(const std::vector<std::string>& args, TRunOptions& options,
                       std::string& why);

class SetupRun {
 public:
  // err gets the one line of a failure and, when progress is on, the
  // progress of the work under way (a terminal); out gets the --list lines.
  SetupRun(std::ostream& out, std::ostream& err, bool progress);
  // Runs the options and answers the exit status. The modules it loaded are
  // unloaded before it returns; their settings files are left as they were.
  int Run(const TRunOptions& options);

  // Called at every step of long work (tests stop the work from here).
  std::function<void()> OnPoll;

 private:
  int Fail(int status, const std::string& why);
  int Execute(const TRunOptions& options);
  void ShowProgress();

  std::ostream& out_;
  std::ostream& err_;
  bool progress_;
  std::string shown_;                 // the progress text on the terminal's last line
  const TComponent* form_ = nullptr;  // the module form while it is loaded
};

}  // namespace kestrin
