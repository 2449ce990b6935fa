// The updater's engine on real folders: settings from "Kestrin.ini", time-stamp texts, the
// copy rule and its edge cases, the listing, the safe copy and its failures, the start-up
// check and the running-host lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "tests/updater/UpdaterTestFiles.h"
#include "updater/HostDetect.h"
#include "updater/UpdaterCore.h"

namespace kestrin::updater {
namespace {

using testing::EntryNames;
using testing::kBaseTime;
using testing::ReadFile;
using testing::TScopedEnv;
using testing::TTempTree;
using testing::WriteFile;

// Runs `body` in a child process and returns its exit code (or 128 + signal).
template <typename F>
int RunInChild(F body) {
  // The child leaves through _exit, so it runs no atexit handlers and flushes no stdio buffers
  // inherited from the test process; only the low eight bits of body's result reach the parent.
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus that signal, out of the range the bodies here
  // return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ---- Settings ------------------------------------------------------------------------

struct TIniCase {
  // Used by PrintTo and by the name generator, so each case shows under this label.
  const char* Label;
  const char* Content;  // nullptr: no Kestrin.ini at all
  const char* Target;
};

// GoogleTest prints the label instead of the raw bytes of the struct.
void PrintTo(const TIniCase& c, std::ostream* os) {
  *os << c.Label;
}

class UpdaterFolders : public ::testing::TestWithParam<TIniCase> {};

// Folder returns a path ending in a separator; the windows folder is passed without it.
TEST_P(UpdaterFolders, TargetComesFromProgramPathOfSectionIni) {
  TTempTree tree;
  std::string windir = tree.Folder("windows");
  windir.pop_back();
  if (GetParam().Content != nullptr)
    WriteFile(windir + "/Kestrin.ini", GetParam().Content, kBaseTime);
  // The own path is split at its last separator: the folder becomes Source and the rest
  // OwnFileName, whatever the ini holds.
  TUpdaterFolders folders = ReadUpdaterFolders("/opt/update/CHKKSTN", windir);
  EXPECT_EQ(folders.Target, GetParam().Target);
  EXPECT_EQ(folders.Source, "/opt/update/");
  EXPECT_EQ(folders.OwnFileName, "CHKKSTN");
}

// Section and key names match regardless of case and surrounding blanks, a BOM and CR LF are
// ignored, only the key inside [INI] counts, a missing trailing separator is added, an empty value
// stays empty rather than becoming a lone separator, and a commented line or a longer key name
// does not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterFolders,
    ::testing::Values(
        TIniCase{"Plain", "[INI]\nProgramPath=/opt/kestrin/\n", "/opt/kestrin/"},
        TIniCase{"NamesIgnoreCaseAndBlanks", "[ini]\n  programPATH = /opt/kestrin/ \n",
                 "/opt/kestrin/"},
        TIniCase{"BomAndCrLf", "\xEF\xBB\xBF[INI]\r\nProgramPath=/opt/kestrin/\r\n",
                 "/opt/kestrin/"},
        TIniCase{"OtherSectionIgnored",
                 "[Main]\nProgramPath=/wrong/\n[INI]\nOther=1\nProgramPath=/opt/kestrin/\n",
                 "/opt/kestrin/"},
        TIniCase{"Utf8Value", "[INI]\nProgramPath=/opt/金融/\n", "/opt/金融/"},
        TIniCase{"MissingSeparatorAdded", "[INI]\nProgramPath=/opt/kestrin\n", "/opt/kestrin/"},
        TIniCase{"EmptyValue", "[INI]\nProgramPath=\n", ""},
        TIniCase{"KeyOnlyInComment", "; ProgramPath=/opt/kestrin/\n[INI]\nProgramPaths=/x/\n", ""},
        TIniCase{"NoIniFile", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(UpdaterWindowsFolder, ComesFromKestrinWindirOrHome) {
  {
    // The trailing separator of KESTRIN_WINDIR is dropped.
    TScopedEnv windir("KESTRIN_WINDIR", "/srv/win/");
    EXPECT_EQ(WindowsFolder(), "/srv/win");
  }
  // With the variable unset the folder falls back to .kestrin/windows under HOME.
  TScopedEnv windir("KESTRIN_WINDIR", nullptr);
  TScopedEnv home("HOME", "/home/analyst");
  EXPECT_EQ(WindowsFolder(), "/home/analyst/.kestrin/windows");
}

// Each folder must be non-empty and name an existing directory; a regular file given with a
// trailing separator fails too.
TEST(UpdaterCopyAllowed, NeedsBothFoldersToExist) {
  TTempTree tree;
  std::string src = tree.Folder("src");
  std::string tgt = tree.Folder("tgt");
  EXPECT_TRUE(CopyAllowed({src, tgt, "CHKKSTN"}));
  EXPECT_FALSE(CopyAllowed({src, "", "CHKKSTN"}));
  EXPECT_FALSE(CopyAllowed({"", tgt, "CHKKSTN"}));
  EXPECT_FALSE(CopyAllowed({src, tree.Root() + "gone/", "CHKKSTN"}));
  WriteFile(tree.Root() + "plain", "x", kBaseTime);
  EXPECT_FALSE(CopyAllowed({src, tree.Root() + "plain/", "CHKKSTN"}));
}

// ---- Time stamps ----------------------------------------------------------------------

struct TStampCase {
  const char* Zone;
  std::time_t Time;
  const char* Text;
};

void PrintTo(const TStampCase& c, std::ostream* os) {
  *os << c.Zone << " " << c.Time;
}

class UpdaterTimeStamp : public ::testing::TestWithParam<TStampCase> {};

TEST_P(UpdaterTimeStamp, LocalTimeInTwoSecondSteps) {
  {
    // tzset makes the C library read the new TZ; the inner block lets TScopedEnv restore TZ before
    // the second tzset reapplies the old zone for later tests.
    TScopedEnv tz("TZ", GetParam().Zone);
    ::tzset();
    EXPECT_EQ(TimeStampText(GetParam().Time), GetParam().Text);
  }
  ::tzset();
}

// Odd seconds round down to the even one: kBaseTime + 1 shows :20, + 3 shows :22, 23:59:59 shows
// :58. In POSIX TZ form CST-8 is eight hours ahead of UTC, so 22:13:20 becomes 06:13:20 next day
// and time 0 becomes 08:00:00.
INSTANTIATE_TEST_SUITE_P(Cases, UpdaterTimeStamp,
                         ::testing::Values(TStampCase{"UTC0", kBaseTime, "2023/11/14 22:13:20"},
                                           TStampCase{"UTC0", kBaseTime + 1, "2023/11/14 22:13:20"},
                                           TStampCase{"UTC0", kBaseTime + 3, "2023/11/14 22:13:22"},
                                           TStampCase{"CST-8", kBaseTime, "2023/11/15 06:13:20"},
                                           TStampCase{"CST-8", 0, "1970/01/01 08:00:00"},
                                           TStampCase{"UTC0", 946684799, "1999/12/31 23:59:58"}));

TEST(UpdaterFileTimeStamp, FoldersAndMissingFilesHaveNone) {
  TTempTree tree;
  WriteFile(tree.Root() + "file", "x", kBaseTime + 1);
  // Written at kBaseTime + 1, the file shows the same text as kBaseTime because of the two-second
  // rounding.
  EXPECT_EQ(FileTimeStampText(tree.Root() + "file"), TimeStampText(kBaseTime));
  // A folder has no stamp, just like a missing path.
  EXPECT_EQ(FileTimeStampText(tree.Folder("folder")), std::nullopt);
  EXPECT_EQ(FileTimeStampText(tree.Root() + "missing"), std::nullopt);
}

// ---- The copy rule ----------------------------------------------------------------------

struct TRuleCase {
  const char* Label;
  std::time_t SourceSec;
  long SourceNsec;
  bool TargetExists;
  std::time_t TargetSec;
  bool Copied;
};

void PrintTo(const TRuleCase& c, std::ostream* os) {
  *os << c.Label;
}

class UpdaterCopyRule : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(UpdaterCopyRule, CopiesWhenTargetMissingOrItsStampTextIsSmaller) {
  const TRuleCase& c = GetParam();
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  WriteFile(folders.Source + "Data.dll", "new", c.SourceSec, c.SourceNsec);
  if (c.TargetExists) WriteFile(folders.Target + "Data.dll", "old", c.TargetSec);

  TCopyReport report = CopyPass(folders);

  // The target keeps its old content whenever no copy happened.
  EXPECT_EQ(ReadFile(folders.Target + "Data.dll"), c.Copied ? "new" : "old");
  EXPECT_EQ(report.Copied.size(), c.Copied ? 1u : 0u);
  EXPECT_TRUE(report.Failed.empty());
}

// Stamp texts are compared, not raw times: a source at kBaseTime + 1.9 s shows the same text as a
// target at kBaseTime and is not copied, while a source at + 2 beats a target at + 1, which rounds
// down to + 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterCopyRule,
    ::testing::Values(
        TRuleCase{"TargetMissing", kBaseTime, 0, false, 0, true},
        TRuleCase{"EqualStamps", kBaseTime, 0, true, kBaseTime, false},
        TRuleCase{"SourceTwoSecondsNewer", kBaseTime + 2, 0, true, kBaseTime, true},
        TRuleCase{"SourceNewerWithinTheSameStep", kBaseTime + 1, 900000000, true, kBaseTime, false},
        TRuleCase{"SourceOneSecondNewerAcrossAStep", kBaseTime + 2, 0, true, kBaseTime + 1, true},
        TRuleCase{"TargetNewer", kBaseTime, 0, true, kBaseTime + 60, false},
        TRuleCase{"SourceOlderByYears", kBaseTime - 86400 * 800, 0, true, kBaseTime, false}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(UpdaterCopyPass, CopiedFileKeepsSourceTimeModeAndContentAndLeavesNoTemporaryFile) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  // A 300000-byte body, mode 0755 and a nanosecond part in the time check that content, execute
  // bit and the full modification time all come across.
  std::string big(300000, 'k');
  WriteFile(folders.Source + "kestrin-run", big, kBaseTime + 4, 123456789);
  ::chmod((folders.Source + "kestrin-run").c_str(), 0755);
  WriteFile(folders.Target + "kestrin-run", "old", kBaseTime);

  TCopyReport report = CopyPass(folders);

  ASSERT_EQ(report.Copied, std::vector<std::string>{"kestrin-run"});
  struct stat st;
  ASSERT_EQ(::stat((folders.Target + "kestrin-run").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, kBaseTime + 4);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(ReadFile(folders.Target + "kestrin-run"), big);
  // Only the copied name is in the target, so no temporary file is left beside it.
  EXPECT_EQ(EntryNames(folders.Target), std::set<std::string>{"kestrin-run"});
  // A second pass finds everything up to date.
  EXPECT_TRUE(CopyPass(folders).Copied.empty());
}

TEST(UpdaterCopyPass, UpdaterItselfIsNeverCopiedWhateverTheCaseOfItsName) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  // The five names equal to OwnFileName ignoring case, with or without a trailing .EXE, are
  // skipped; the .DLL and .EXE.BAK names differ and are copied.
  for (const char* name : {"CHKKSTN.EXE", "chkkstn.exe", "ChkKstn.Exe", "CHKKSTN", "chkkstn",
                           "CHKKSTN.DLL", "CHKKSTN.EXE.BAK"}) {
    WriteFile(folders.Source + name, name, kBaseTime);
  }
  TCopyReport report = CopyPass(folders);
  EXPECT_EQ(EntryNames(folders.Target), (std::set<std::string>{"CHKKSTN.DLL", "CHKKSTN.EXE.BAK"}));
  EXPECT_EQ(report.Skipped.size(), 5u);
}

TEST(UpdaterCopyPass, TargetOnlyFilesAndUpToDateFilesStayUntouched) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  WriteFile(folders.Source + "a.dat", "new a", kBaseTime + 10);
  WriteFile(folders.Target + "a.dat", "old a", kBaseTime);
  // user.ini and .settings exist only in the target; the pass neither removes nor rewrites them.
  WriteFile(folders.Target + "user.ini", "mine", kBaseTime - 1000);
  WriteFile(folders.Target + ".settings", "hidden", kBaseTime - 1000);

  CopyPass(folders);

  EXPECT_EQ(ReadFile(folders.Target + "a.dat"), "new a");
  EXPECT_EQ(ReadFile(folders.Target + "user.ini"), "mine");
  // The old time stamp also stays, so the file was not rewritten.
  EXPECT_EQ(FileTimeStampText(folders.Target + "user.ini"), TimeStampText(kBaseTime - 1000));
  EXPECT_EQ(ReadFile(folders.Target + ".settings"), "hidden");
}

TEST(UpdaterListing, RegularVisibleFilesSortedByNameAndLinksOnlyInsideTheFolder) {
  TTempTree tree;
  std::string src = tree.Folder("src");
  std::string outside = tree.Folder("outside");
  WriteFile(src + "b.dll", "b", kBaseTime);
  WriteFile(src + "A.exe", "A", kBaseTime);
  WriteFile(src + "a.txt", "a", kBaseTime);
  WriteFile(src + ".hidden", "h", kBaseTime);
  WriteFile(tree.Folder("src/sub") + "deep.dll", "d", kBaseTime);
  WriteFile(outside + "secret", "s", kBaseTime);
  ::mkfifo((src + "pipe").c_str(), 0644);
  // A link to a file in src and a relative one into its subfolder are listed; links leading
  // outside by absolute path or through .., a dangling link and a link to a folder are not.
  std::filesystem::create_symlink(src + "b.dll", src + "link-inside");
  std::filesystem::create_symlink("sub/deep.dll", src + "link-into-sub");
  std::filesystem::create_symlink(outside + "secret", src + "link-outside");
  std::filesystem::create_symlink("../outside/secret", src + "link-dotdot");
  std::filesystem::create_symlink(src + "gone", src + "link-dangling");
  std::filesystem::create_symlink(src + "sub", src + "link-folder");

  std::vector<std::string> names;
  for (const TSourceFile& f : ListSourceFiles(src)) names.push_back(f.Name);

  // Sorted by bytes, so upper-case A.exe comes before a.txt.
  EXPECT_EQ(names,
            (std::vector<std::string>{"A.exe", "a.txt", "b.dll", "link-inside", "link-into-sub"}));
}

TEST(UpdaterCopyPass, SubFoldersAndOutsideLinksAreNotCopiedLinkedFilesArriveAsFiles) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  WriteFile(tree.Folder("src/plugins") + "p.bpl", "p", kBaseTime);
  WriteFile(tree.Folder("outside") + "passwd", "secret", kBaseTime);
  WriteFile(folders.Source + "real.dll", "real", kBaseTime);
  // alias.dll points inside the source folder, passwd outside it.
  std::filesystem::create_symlink(folders.Source + "real.dll", folders.Source + "alias.dll");
  std::filesystem::create_symlink(tree.Root() + "outside/passwd", folders.Source + "passwd");

  CopyPass(folders);

  EXPECT_EQ(EntryNames(folders.Target), (std::set<std::string>{"alias.dll", "real.dll"}));
  // The copy follows the link and writes a plain file with the linked content.
  EXPECT_FALSE(std::filesystem::is_symlink(folders.Target + "alias.dll"));
  EXPECT_EQ(ReadFile(folders.Target + "alias.dll"), "real");
}

// ---- Failures leave the old files whole ---------------------------------------------------

TEST(UpdaterCopyPass, FailedWriteLeavesOldTargetWholeAndPassGoesOn) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  WriteFile(folders.Source + "big.dll", std::string(256 * 1024, 'n'), kBaseTime + 10);
  WriteFile(folders.Target + "big.dll", "old but whole", kBaseTime);
  WriteFile(folders.Source + "small.dll", "small", kBaseTime + 10);

  // The child may write files of at most 16 KiB, so the big copy breaks off mid-way.
  int failed = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, ignored above so the write fails with an error
    // instead of killing the child; the limit exists only in the child, so the test process can
    // still write.
    struct rlimit limit = {16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TCopyReport report = CopyPass(folders);
    // Failures in the tens and copies in the units: 11 is one of each.
    return static_cast<int>(report.Failed.size() * 10 + report.Copied.size());
  });

  EXPECT_EQ(failed, 11);  // one failed, one copied
  // The broken copy leaves neither a partial big.dll nor a temporary file, and small.dll after it
  // is still copied.
  EXPECT_EQ(ReadFile(folders.Target + "big.dll"), "old but whole");
  EXPECT_EQ(ReadFile(folders.Target + "small.dll"), "small");
  EXPECT_EQ(EntryNames(folders.Target), (std::set<std::string>{"big.dll", "small.dll"}));
}

TEST(UpdaterCopyPass, FolderInPlaceOfTargetFileCountsAsMissingAndStaysWhenCopyFails) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  WriteFile(folders.Source + "Data", "file", kBaseTime);
  // A folder named Data stands in the target, holding a file of its own.
  WriteFile(tree.Folder("tgt/Data") + "keep", "kept", kBaseTime);
  WriteFile(folders.Source + "Next.dll", "next", kBaseTime);

  TCopyReport report = CopyPass(folders);

  // The folder counts as a missing target, so a copy is tried and fails, the folder and its file
  // stay, and the pass goes on to Next.dll.
  ASSERT_EQ(report.Failed.size(), 1u);
  EXPECT_EQ(report.Failed[0].Name, "Data");
  EXPECT_EQ(ReadFile(folders.Target + "Data/keep"), "kept");
  EXPECT_EQ(ReadFile(folders.Target + "Next.dll"), "next");
  EXPECT_EQ(EntryNames(folders.Target), (std::set<std::string>{"Data", "Next.dll"}));
}

TEST(UpdaterCopyPass, UnreadableSourceAndReadOnlyTargetStayAsTheyAre) {
  TTempTree tree;
  ::chmod(tree.Root().c_str(), 0755);
  // The root above is opened to others and the target below made writable for all, so an
  // unprivileged child can reach both folders and create files in the target.
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  ::chmod(folders.Target.c_str(), 0777);
  // The source of locked.dll is made unreadable with mode 0 below.
  WriteFile(folders.Source + "locked.dll", "new locked", kBaseTime + 10);
  ::chmod((folders.Source + "locked.dll").c_str(), 0);
  WriteFile(folders.Target + "locked.dll", "old locked", kBaseTime);
  // The target readonly.dll gets mode 0444 while its folder stays writable; the test expects this
  // to count as a failure too.
  WriteFile(folders.Source + "readonly.dll", "new readonly", kBaseTime + 10);
  WriteFile(folders.Target + "readonly.dll", "old readonly", kBaseTime);
  ::chmod((folders.Target + "readonly.dll").c_str(), 0444);
  WriteFile(folders.Source + "ok.dll", "ok", kBaseTime + 10);

  // The superuser may read and write anything, so the pass runs as nobody then.
  int code = RunInChild([&] {
    // Run as root, the child switches group first and then user to 65534, since after setuid a
    // non-root process can no longer change its group; 99 marks a failed switch.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 99;
    TCopyReport report = CopyPass(folders);
    return static_cast<int>(report.Failed.size() * 10 + report.Copied.size());
  });

  ASSERT_NE(code, 99) << "could not drop privileges";
  // Two failures in the tens, ok.dll copied in the units.
  EXPECT_EQ(code, 21);  // two failed, one copied
  EXPECT_EQ(ReadFile(folders.Target + "locked.dll"), "old locked");
  EXPECT_EQ(ReadFile(folders.Target + "readonly.dll"), "old readonly");
  EXPECT_EQ(ReadFile(folders.Target + "ok.dll"), "ok");
  // Both failures leave their old target files whole and nothing extra behind.
  EXPECT_EQ(EntryNames(folders.Target),
            (std::set<std::string>{"locked.dll", "ok.dll", "readonly.dll"}));
}

TEST(UpdaterCopyFile, MissingTargetFolderFailsWithReason) {
  TTempTree tree;
  WriteFile(tree.Root() + "a", "a", kBaseTime);
  std::string error;
  // The error out-parameter carries a reason that names the target folder.
  EXPECT_FALSE(CopyFileKeepingTime(tree.Root() + "a", tree.Root() + "none/a", &error));
  EXPECT_NE(error.find("target folder"), std::string::npos) << error;
}

// ---- Start-up check ----------------------------------------------------------------------

TEST(UpdaterStartupCheck, RetryAsksAgainUntilTheMainProgramIsGone) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  int looks = 0;
  int asks = 0;
  // looks answers true for its first three calls and each true look is followed by one Retry
  // question; the fourth look, false, ends the wait, and with both folders present the copy is
  // allowed.
  bool allowed = StartupCheck(
      folders, [&] { return ++looks <= 3; },
      [&] {
        ++asks;
        return TBoxAnswer::Retry;
      });
  EXPECT_TRUE(allowed);
  EXPECT_EQ(asks, 3);
  EXPECT_EQ(looks, 4);
}

TEST(UpdaterStartupCheck, AbortForbidsTheCopyAndEndsTheWait) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  int asks = 0;
  // Abort at the first question ends the wait at once and forbids the copy, although both folders
  // exist.
  bool allowed = StartupCheck(
      folders, [] { return true; },
      [&] {
        ++asks;
        return TBoxAnswer::Abort;
      });
  EXPECT_FALSE(allowed);
  EXPECT_EQ(asks, 1);
}

TEST(UpdaterStartupCheck, BoxIsShownEvenWhenNothingCanBeCopied) {
  int asks = 0;
  bool running = true;
  // Empty folders do not skip the question: the box is shown once while the program runs, and only
  // afterwards does the copy rule refuse.
  bool allowed = StartupCheck(
      TUpdaterFolders{"", "", ""}, [&] { return running; },
      [&] {
        ++asks;
        running = false;
        return TBoxAnswer::Retry;
      });
  EXPECT_FALSE(allowed);
  EXPECT_EQ(asks, 1);
}

// A stand-in desktop host: another process holding the lock until told to let go.
class THostProcess {
 public:
  // Two pipes: ready carries one byte from the child telling whether it took the lock, and quit is
  // only closed by the parent to tell the child to go.
  explicit THostProcess(const std::string& lockPath) {
    int ready[2];
    int quit[2];
    if (::pipe(ready) != 0 || ::pipe(quit) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    // The child closes the ends it does not use; its own write end of quit must go, or its read
    // would never see end of file.
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(quit[1]);
      int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
      // The flock lasts until the child exits and its descriptors close.
      char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      // Blocks until the parent closes quit_, when end of file ends the read.
      char c;
      (void)!::read(quit[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(quit[0]);
    quit_ = quit[1];
    // Waiting for the child's byte means the lock is held once the constructor returns; a child
    // that dies first leaves ok at '0' and the constructor throws.
    char ok = '0';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    if (ok != '1') throw std::runtime_error("the host could not take the lock");
  }
  ~THostProcess() { Stop(); }
  // Closing quit_ lets the child exit, and waitpid makes sure the lock is released before Stop
  // returns; resetting pid_ makes the destructor after an explicit Stop do nothing.
  void Stop() {
    if (pid_ <= 0) return;
    ::close(quit_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int quit_ = -1;
};

TEST(UpdaterHostLock, LockHeldByAnotherProcessMeansTheMainProgramRuns) {
  TTempTree tree;
  std::string windir = tree.Folder("windows");
  windir.pop_back();
  // DISPLAY stays unset for the whole test; in that state MainProgramRunning is expected to follow
  // the lock.
  TScopedEnv noDisplay("DISPLAY", nullptr);
  // No lock file exists yet, so nothing can hold it.
  EXPECT_FALSE(HostLockHeld(windir)) << "no lock file";

  THostProcess host(windir + "/Kestrin.lock");
  EXPECT_TRUE(HostLockHeld(windir));
  // A second look must still see the lock, so the first neither took nor broke it.
  EXPECT_TRUE(HostLockHeld(windir)) << "looking must not take the lock";
  EXPECT_TRUE(MainProgramRunning(windir));

  host.Stop();
  // The lock file the host created is still there, yet no one holds it: the check goes by the
  // lock, not the file.
  EXPECT_FALSE(HostLockHeld(windir)) << "a lock file left behind by an ended host";
  EXPECT_FALSE(MainProgramRunning(windir));
}

TEST(UpdaterHostLock, StartupCheckWaitsForTheHostToLetGo) {
  TTempTree tree;
  TUpdaterFolders folders{tree.Folder("src"), tree.Folder("tgt"), "CHKKSTN"};
  std::string windir = tree.Folder("windows");
  windir.pop_back();
  TScopedEnv noDisplay("DISPLAY", nullptr);
  THostProcess host(windir + "/Kestrin.lock");
  int asks = 0;
  // The first question leaves the host running, so the loop asks again; during the second the host
  // lets go, and the next look finds the program gone.
  bool allowed = StartupCheck(
      folders, [&] { return MainProgramRunning(windir); },
      [&] {
        if (++asks == 2) host.Stop();  // the user closes the main program, then retries
        return TBoxAnswer::Retry;
      });
  EXPECT_TRUE(allowed);
  EXPECT_EQ(asks, 2);
}

}  // namespace
}  // namespace kestrin::updater
