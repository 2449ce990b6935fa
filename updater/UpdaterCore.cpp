/*
 * Holds the updater's engine: folder lookup, time-stamp text, listing and copying.
 * ReadUpdaterFolders takes the source folder from the executable path and the target from
 * Kestrin.ini. StartupCheck combines CopyAllowed with the wait for the main program. CopyPass
 * lists the source with ListSourceFiles and compares time-stamp texts through StampOf and
 * NeedsCopy. It writes each needed file to a temporary copy with WriteTemporaryCopy, then renames
 * all of them over their targets with ReplaceTarget. The temporary names share a process-wide
 * counter and a prefix built from the process id.
 */
#include "updater/UpdaterCore.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

namespace kestrin::updater {

namespace {

// Reads errno at the call, so it must come straight after the failing call, before anything else
// can change errno.
std::string ErrnoText(const char* step) {
  return std::string(step) + ": " + std::strerror(errno);
}

// Only ASCII a–z change; other bytes, including UTF-8, stay as they are.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return Upper(a) == Upper(b);
}

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  // An all-blank line gives empty text; "  a b \r" gives "a b".
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Owns one file descriptor.
class TFd {
 public:
  // -1 means no descriptor is owned.
  explicit TFd(int fd = -1) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over to the caller, who must close it.
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    // The old descriptor is closed before the new one is taken over.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::optional<std::string> StampOf(const struct stat& st) {
  // Only regular files get a stamp; a time that TimeStampText cannot format also gives nullopt.
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  std::string text = TimeStampText(st.st_mtim.tv_sec);
  if (text.empty()) return std::nullopt;
  return text;
}

// Copies `size` bytes (the source's size when it was opened) from `in` to `out`, both at
// their start; a source that shrank meanwhile ends the copy at its end.
bool CopyBytes(int in, int out, off_t size, std::string* error) {
  bool kernelCopy = true;
  off_t done = 0;
  while (done < size) {
    // Chunks are capped at 1 GiB, so each request fits the size_t and ssize_t counts.
    size_t want = static_cast<size_t>(std::min<off_t>(size - done, off_t{1} << 30));
    if (kernelCopy) {
      // Null offsets use and advance both descriptors' file offsets, so the read/write loop goes
      // on where the kernel copy stopped.
      ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
      if (n > 0) {
        done += n;
        continue;
      }
      // Zero before `size` is reached means the source shrank, and the copy ends there.
      if (n == 0) return true;
      if (errno == EINTR) continue;
      // These errors mean the kernel cannot copy between this pair of files, so the loop falls
      // back; any other error fails the copy.
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
          errno != EPERM) {
        *error = ErrnoText("copy");
        return false;
      }
      kernelCopy = false;  // this pair of files needs the plain read/write loop
    }
    char buffer[64 * 1024];
    ssize_t n = ::read(in, buffer, std::min(want, sizeof buffer));
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = ErrnoText("read");
      return false;
    }
    // Loops over short writes until the whole chunk is out.
    for (ssize_t written = 0; written < n;) {
      ssize_t w = ::write(out, buffer + written, static_cast<size_t>(n - written));
      if (w < 0) {
        if (errno == EINTR) continue;
        *error = ErrnoText("write");
        return false;
      }
      written += w;
    }
    done += n;
  }
  return true;
}

// Writes the open regular file `in` (described by `st`) into a new temporary file in the
// folder `targetDir`, with the source's permission bits and times; `temp` gets its name.
// On failure nothing is left behind.
bool WriteTemporaryCopy(int in, const struct stat& st, int targetDir, const char* name,
                        bool targetExists, std::string* temp, std::string* error) {
  // A target we may not write stays as it is, as with any plain file copy.
  if (targetExists && ::faccessat(targetDir, name, W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    *error = ErrnoText("target not writable");
    return false;
  }
  // Names take the form ".CHKKSTN-<pid>-<n>.tmp"; the leading dot keeps them out of
  // ListSourceFiles, and the atomic counter keeps the names within one process apart.
  static std::atomic<unsigned> sequence{0};
  static const std::string prefix = ".CHKKSTN-" + std::to_string(::getpid()) + "-";
  TFd out;
  // O_EXCL fails with EEXIST on a name already taken, and the next number is tried, up to 100
  // names; any other error stops the search at once.
  for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
    *temp = prefix + std::to_string(sequence++) + ".tmp";
    out.reset(::openat(targetDir, temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                       st.st_mode & 0777));
    if (out.get() < 0 && errno != EEXIST) break;
  }
  if (out.get() < 0) {
    *error = ErrnoText("create temporary file");
    return false;
  }
  // The times are taken from the stat made when the source was opened and set after writing,
  // because writing would change the copy's modification time.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  bool ok = CopyBytes(in, out.get(), st.st_size, error);
  if (ok && ::futimens(out.get(), times) != 0) {
    *error = ErrnoText("set time");
    ok = false;
  }
  // release hands the descriptor over so TFd does not close it twice; a failed close counts as a
  // failed copy.
  if (ok && ::close(out.release()) != 0) {
    *error = ErrnoText("close");
    ok = false;
  }
  // On any failure the partial temporary file is removed.
  if (!ok) ::unlinkat(targetDir, temp->c_str(), 0);
  return ok;
}

// Renames the finished temporary copy over the target `name`; on failure the temporary file
// is removed and the target stays as it was.
bool ReplaceTarget(int targetDir, const std::string& temp, const char* name, std::string* error) {
  // The temporary file is in the same folder, so the rename swaps the target in one step.
  if (::renameat(targetDir, temp.c_str(), targetDir, name) == 0) return true;
  *error = ErrnoText("replace target");
  ::unlinkat(targetDir, temp.c_str(), 0);
  return false;
}

// Opens a listed file for reading and checks it is still a regular file.
int OpenSource(int sourceDir, const TSourceFile& file, struct stat* st, std::string* error) {
  // A listed link is opened through its resolved path; a plain entry is opened relative to the
  // folder with O_NOFOLLOW, so an entry that became a link after listing fails to open.
  TFd in(file.Link ? ::open(file.ReadPath.c_str(), O_RDONLY | O_CLOEXEC)
                   : ::openat(sourceDir, file.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.get() < 0) {
    *error = ErrnoText("open source");
    return -1;
  }
  if (::fstat(in.get(), st) != 0) {
    *error = ErrnoText("read source");
    return -1;
  }
  // The file is checked again on the open descriptor, because the entry may have changed since it
  // was listed.
  if (!S_ISREG(st->st_mode)) {
    *error = "source is no longer a regular file";
    return -1;
  }
  // The caller owns the descriptor from here on; every error path above lets TFd close it.
  return in.release();
}

}  // namespace

// ---- Windows folder and "Kestrin.ini" -------------------------------------------

std::string WindowsFolder() {
  // Order of choice: $KESTRIN_WINDIR, then $HOME, then the passwd entry; with none of them the
  // result is "/.kestrin/windows".
  const char* dir = std::getenv("KESTRIN_WINDIR");
  std::string folder;
  if (dir != nullptr && *dir != '\0') {
    folder = dir;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      struct passwd* pw = ::getpwuid(::getuid());
      home = pw != nullptr ? pw->pw_dir : "";
    }
    folder = std::string(home) + "/.kestrin/windows";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string ReadIniString(const std::string& iniPath, const std::string& section,
                          const std::string& key, const std::string& def) {
  std::ifstream in(iniPath, std::ios::binary);
  if (!in) return def;
  std::string line;
  bool first = true;
  bool inSection = false;
  while (std::getline(in, line)) {
    // The UTF-8 byte-order mark is stripped only from the first line.
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    first = false;
    std::string text = Trim(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    if (text[0] == '[') {
      size_t close = text.find(']');
      // A header without ']' is ignored, and the current section stays in force.
      if (close == std::string::npos) continue;
      // Any other header ends the wanted section; a later header with the same name starts it
      // again.
      inSection = SameIgnoringCase(Trim(text.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    // Only the first '=' splits the line, so "ProgramPath = /opt/k=1 " gives "/opt/k=1".
    if (SameIgnoringCase(Trim(text.substr(0, eq)), key)) return Trim(text.substr(eq + 1));
  }
  return def;
}

std::string OwnExecutablePath() {
  char buffer[PATH_MAX];
  // readlink writes no terminator, so the returned length bounds the text; a failure gives empty
  // text.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

TUpdaterFolders ReadUpdaterFolders(const std::string& exePath, const std::string& windowsFolder) {
  TUpdaterFolders folders;
  size_t slash = exePath.rfind('/');
  // "/opt/up/CHKKSTN" gives Source "/opt/up/" and OwnFileName "CHKKSTN"; a path without '/' leaves
  // both empty, and CopyAllowed then fails.
  if (slash != std::string::npos) {
    folders.Source = exePath.substr(0, slash + 1);
    folders.OwnFileName = exePath.substr(slash + 1);
  }
  folders.Target = ReadIniString(windowsFolder + "/Kestrin.ini", "INI", "ProgramPath", "");
  // An empty ProgramPath stays empty instead of becoming "/".
  if (!folders.Target.empty() && folders.Target.back() != '/') folders.Target += '/';
  return folders;
}

bool CopyAllowed(const TUpdaterFolders& folders) {
  return !folders.Source.empty() && !folders.Target.empty() && IsFolder(folders.Source) &&
         IsFolder(folders.Target);
}

// ---- Time stamps --------------------------------------------------------------

std::string TimeStampText(std::time_t t) {
  struct tm tm;
  if (::localtime_r(&t, &tm) == nullptr) return {};
  int year = tm.tm_year + 1900;
  // Only four-digit years fit the fixed layout; any other year gives empty text.
  if (year < 0 || year > 9999) return {};
  // Clearing the low bit rounds down to even: 37 becomes 36, 58 stays 58.
  int second = tm.tm_sec & ~1;  // two-second steps
  char text[20];
  auto put2 = [&](int at, int v) {
    text[at] = static_cast<char>('0' + v / 10);
    text[at + 1] = static_cast<char>('0' + v % 10);
  };
  // The year is written as two two-digit halves; the 19 characters have no terminator, and the
  // string is built from an explicit length.
  put2(0, year / 100);
  put2(2, year % 100);
  text[4] = '/';
  put2(5, tm.tm_mon + 1);
  text[7] = '/';
  put2(8, tm.tm_mday);
  text[10] = ' ';
  put2(11, tm.tm_hour);
  text[13] = ':';
  put2(14, tm.tm_min);
  text[16] = ':';
  put2(17, second);
  return std::string(text, 19);
}

std::optional<std::string> FileTimeStampText(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StampOf(st);
}

// ---- Listing and copying ------------------------------------------------------------

std::vector<TSourceFile> ListSourceFiles(const std::string& folder) {
  std::vector<TSourceFile> files;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list, so the pass copies nothing and reports
  // nothing.
  if (dir == nullptr) return files;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  std::string realRoot;  // resolved only when a link needs it
  while (struct dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.') continue;  // hidden files, "." and ".."
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      // A type is resolved without following links; anything neither regular nor a link is marked
      // as a folder and so dropped.
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_DIR;
    }
    if (type == DT_REG) {
      files.push_back({name, base + name, false});
    } else if (type == DT_LNK) {
      // The real root is resolved once, on the first link; the trailing '/' keeps root "/a/b/"
      // from accepting a target in "/a/bc".
      if (realRoot.empty()) {
        char* root = ::realpath(base.c_str(), nullptr);
        if (root == nullptr) continue;
        realRoot = root;
        std::free(root);
        if (realRoot.back() != '/') realRoot += '/';
      }
      char* resolved = ::realpath((base + name).c_str(), nullptr);
      if (resolved == nullptr) continue;  // dangling
      std::string target = resolved;
      std::free(resolved);
      struct stat st;
      if (target.rfind(realRoot, 0) != 0 || ::stat(target.c_str(), &st) != 0 ||
          !S_ISREG(st.st_mode)) {
        continue;  // leads out of the folder, or not to a regular file
      }
      files.push_back({name, target, true});
    }
  }
  ::closedir(dir);
  // readdir order is unspecified; sorting fixes the order of the pass and of the report.
  std::sort(files.begin(), files.end(),
            [](const TSourceFile& a, const TSourceFile& b) { return a.Name < b.Name; });
  return files;
}

bool CopyFileKeepingTime(const std::string& source, const std::string& target, std::string* error) {
  std::string ignored;
  // A null `error` is redirected to a local, so the helpers can always write to it.
  if (error == nullptr) error = &ignored;
  size_t slash = target.rfind('/');
  // "/x/a.txt" splits into "/x/" and "a.txt"; a bare "a.txt" uses the folder ".".
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) {
    *error = ErrnoText("open target folder");
    return false;
  }
  TFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
    *error = ErrnoText("open source");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "source is not a regular file";
    return false;
  }
  std::string temp;
  // targetExists is passed as true; a target that turns out to be missing passes the write check
  // through its ENOENT.
  return WriteTemporaryCopy(in.get(), st, dir.get(), name.c_str(), true, &temp, error) &&
         ReplaceTarget(dir.get(), temp, name.c_str(), error);
}

bool IsOwnExecutable(const std::string& name, const std::string& ownFileName) {
  std::string upper = Upper(name);
  // "chkkstn.exe" is skipped like "CHKKSTN.EXE", and so is the executable's actual name in any
  // case.
  return upper == kOwnExeName || (!ownFileName.empty() && upper == Upper(ownFileName));
}

bool NeedsCopy(const std::optional<std::string>& sourceStamp,
               const std::optional<std::string>& targetStamp) {
  // Without a source stamp nothing is copied. The texts have fixed width, so byte order is time
  // order: "10:00:02" < "10:00:04" copies, while equal stamps or a newer target skip.
  if (!sourceStamp) return false;
  return !targetStamp || *targetStamp < *sourceStamp;
}

TCopyReport CopyPass(const TUpdaterFolders& folders) {
  TCopyReport report;
  std::vector<TSourceFile> files = ListSourceFiles(folders.Source);
  // Both folders are opened once, and each later step works relative to these descriptors.
  TFd sourceDir(::open(folders.Source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  TFd targetDir(::open(folders.Target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The error text is taken now, while errno still holds the open's failure.
  std::string targetError = targetDir.get() < 0 ? ErrnoText("open target folder") : "";
  std::vector<std::pair<std::string, std::string>> written;  // name, temporary copy
  for (const TSourceFile& file : files) {
    // The updater's own file is skipped before the folder checks, so it is never reported as
    // failed.
    if (IsOwnExecutable(file.Name, folders.OwnFileName)) {
      report.Skipped.push_back(file.Name);
      continue;
    }
    // If either folder could not be opened, every other file is reported failed with that reason.
    if (targetDir.get() < 0 || sourceDir.get() < 0) {
      report.Failed.push_back({file.Name, targetDir.get() < 0 ? targetError : "source folder"});
      continue;
    }
    struct stat st;
    // A link is timed by its resolved target; a plain entry by itself, without following.
    bool readable =
        file.Link ? ::stat(file.ReadPath.c_str(), &st) == 0
                  : ::fstatat(sourceDir.get(), file.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    std::optional<std::string> sourceStamp = readable ? StampOf(st) : std::nullopt;
    if (!sourceStamp) {
      report.Failed.push_back({file.Name, "cannot read the source file's time"});
      continue;
    }
    std::optional<std::string> targetStamp;
    // The target's stat follows links; an existing target that is not a regular file has no stamp,
    // so NeedsCopy asks for a copy.
    bool targetExists = ::fstatat(targetDir.get(), file.Name.c_str(), &st, 0) == 0;
    if (targetExists) targetStamp = StampOf(st);
    if (!NeedsCopy(sourceStamp, targetStamp)) {
      report.Skipped.push_back(file.Name);
      continue;
    }
    std::string error;
    std::string temp;
    // st now describes the opened source and supplies the size, mode and times of the copy.
    TFd in(OpenSource(sourceDir.get(), file, &st, &error));
    if (in.get() >= 0 && WriteTemporaryCopy(in.get(), st, targetDir.get(), file.Name.c_str(),
                                            targetExists, &temp, &error)) {
      // The temporary name is kept for the renames after the loop.
      written.push_back({file.Name, std::move(temp)});
    } else {
      report.Failed.push_back({file.Name, error});
    }
  }
  // The finished copies replace their targets together at the end: the file system does
  // this faster than one rename after each copy, and the installation holds a mix of old
  // and new files for the shortest time.
  for (const auto& [name, temp] : written) {
    std::string error;
    // A failed rename removes only its own temporary file; copies already renamed stay in place.
    if (ReplaceTarget(targetDir.get(), temp, name.c_str(), &error)) {
      report.Copied.push_back(name);
    } else {
      report.Failed.push_back({name, error});
    }
  }
  return report;
}

// ---- Start-up check -------------------------------------------------------------------

bool StartupCheck(const TUpdaterFolders& folders, const std::function<bool()>& mainProgramRunning,
                  const std::function<TBoxAnswer()>& askAbortRetry) {
  // The folders are checked once, before the wait, and not again after it.
  bool allowed = CopyAllowed(folders);
  // The wait has no limit: it ends only when the main program no longer counts as running or the
  // answer is Abort.
  while (mainProgramRunning()) {
    if (askAbortRetry() == TBoxAnswer::Abort) {
      allowed = false;
      break;
    }
  }
  return allowed;
}

}  // namespace kestrin::updater
