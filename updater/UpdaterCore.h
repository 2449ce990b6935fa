// The updater's engine, free of any window code: where the two folders come from
// ("Kestrin.ini" in the Windows folder, the updater's own executable), the time-stamp
// text of a file, the listing of the update folder, the safe copy of one file, the
// copy pass over the whole folder and the start-up check that waits for the main
// program to stop. CHKKSTN's window (Form1.h) drives these; tests call them directly.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrin::updater {

// The name the updater's executable carries in every shipment, compared after
// converting a listed name to upper case.
inline constexpr const char* kOwnExeName = "CHKKSTN.EXE";
// Title of the main program's top-level window.
inline constexpr const char* kMainWindowTitle = "Kestrin";
// Text of the warning box shown while the main program runs.
inline constexpr const char* kRunningWarning = "程式自動更新中,Kestrin";

// ---- Windows folder and "Kestrin.ini" -------------------------------------------

// The Windows folder: $KESTRIN_WINDIR, or ~/.kestrin/windows when that is unset or
// empty. Returned without a trailing '/'.
std::string WindowsFolder();

// Reads one value from an ini file: `[Section]` headers, `Key=Value` lines, section and
// key names matched without regard to (ASCII) case, blanks around names and values
// dropped, ';' and '#' lines are comments, a UTF-8 byte-order mark is skipped. The first
// occurrence wins. Returns `def` when the file, the section or the key is missing.
std::string ReadIniString(const std::string& iniPath, const std::string& section,
                          const std::string& key, const std::string& def);

// The executable this process runs, with symbolic links resolved (/proc/self/exe).
std::string OwnExecutablePath();

// The two folders of one run, each empty or ending in '/'.
struct TUpdaterFolders {
  std::string Source;       // folder of the updater's own executable
  std::string Target;       // "ProgramPath" of section "INI" in Kestrin.ini
  std::string OwnFileName;  // the executable's real file name, skipped like "CHKKSTN.EXE"
};

// Fills the folders from the executable path and the Windows folder. A "ProgramPath"
// without a trailing '/' is given one: the value names a folder, and joining it to a file
// name without a separator would write beside the installation instead of into it.
TUpdaterFolders ReadUpdaterFolders(const std::string& exePath, const std::string& windowsFolder);

// True when both texts are non-empty and both name existing folders.
bool CopyAllowed(const TUpdaterFolders& folders);

// ---- Time stamps --------------------------------------------------------------

// "YYYY/MM/DD HH:NN:SS" of `t` in local time, seconds rounded down to even (the
// two-second steps of a DOS date-time). Empty when the time cannot be converted.
std::string TimeStampText(std::time_t t);

// The time-stamp text of a file's last modification; nullopt when no time can be read
// for it or it is not a regular file (a folder of that name does not count).
std::optional<std::string> FileTimeStampText(const std::string& path);

// ---- Listing and copying ------------------------------------------------------------

// One copy candidate of the update folder.
struct TSourceFile {
  std::string Name;      // file name without path, as listed
  std::string ReadPath;  // where the content is read from (a link's resolved target)
  bool Link = false;     // listed through a symbolic link inside the folder
};

// Regular files of `folder`, sorted by name (byte order): no folders, no hidden (dot)
// files, no special files. A symbolic link is listed only when it resolves to a regular
// file inside `folder`; links leading out of it, dangling links and links to folders are
// left out.
std::vector<TSourceFile> ListSourceFiles(const std::string& folder);

// Copies `source` to `target` so that the target is either the old file or the whole
// new one: the content goes into a temporary file in the target's folder that gets the
// source's permission bits and access/modification times, and is then renamed over the
// target. A target that exists but may not be written (read-only) is left alone. On any
// failure the temporary file is removed and `error` (when given) says what failed.
bool CopyFileKeepingTime(const std::string& source, const std::string& target,
                         std::string* error = nullptr);

// What one copy pass did. Copied and Skipped are in listing order; Failed lists failed copies
// first, then failed replacements.
struct TCopyReport {
  std::vector<std::string> Copied;
  std::vector<std::string> Skipped;  // up to date, or the updater itself
  struct TFailure {
    std::string Name;
    std::string Error;
  };
  std::vector<TFailure> Failed;
};

// True when the file `name` is the updater itself: its upper-case form is
// "CHKKSTN.EXE" or equals the upper-case form of `ownFileName`.
bool IsOwnExecutable(const std::string& name, const std::string& ownFileName);

// The copy rule for one file: copy when the target has no time-stamp text or its text
// is smaller (byte order) than the source's.
bool NeedsCopy(const std::optional<std::string>& sourceStamp,
               const std::optional<std::string>& targetStamp);

// The copy pass: every listed file of `folders.Source` that is missing or older in
// `folders.Target` is copied; a failed copy leaves the target file as it was and the
// pass goes on. Each copy is written in full to a temporary file first; the finished
// copies replace their targets together at the end of the pass. Nothing is ever deleted
// from the target folder.
TCopyReport CopyPass(const TUpdaterFolders& folders);

// ---- Start-up check -------------------------------------------------------------------

enum class TBoxAnswer { Abort, Retry };

// The start-up check: the copy is allowed when CopyAllowed(folders); then, while
// `mainProgramRunning()` says yes, `askAbortRetry()` is asked: Abort forbids the copy and
// ends the wait, Retry looks again. Returns whether the copy pass may run.
bool StartupCheck(const TUpdaterFolders& folders, const std::function<bool()>& mainProgramRunning,
                  const std::function<TBoxAnswer()>& askAbortRetry);

}  // namespace kestrin::updater
