// CHKKSTN's window, offscreen: its picture and place, the flow start-up check → 1153 →
// copy pass → 1163 → close with the Abort/Retry box answered by the test, and one run of
// the real program on real folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLabel>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "tests/updater/UpdaterTestFiles.h"
#include "updater/Form1.h"

extern char** environ;

namespace kestrin::updater {
namespace {

using testing::EntryNames;
using testing::kBaseTime;
using testing::ReadFile;
using testing::TTempTree;
using testing::WriteFile;

// One offscreen application for the whole test program.
class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // the next line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps argc and argv by reference for its whole life, which is why they are
    // members of this long-lived object and not locals.
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // Each form closes itself during the tests, so closing the last window must not ask the
    // application to quit while later tests still need it.
    app_->setQuitOnLastWindowClosed(false);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  // argv needs writable char*, so the name sits in a 16-byte array ("UpdaterTests" plus its
  // terminator fits).
  char name_[16] = "UpdaterTests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// This is registered during static initialisation, before main runs the tests; GoogleTest owns and
// deletes the environment object.
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Records the updater's window messages as they reach its window.
class TMessageLog : public QObject {
 public:
  std::vector<int> Msgs;

 protected:
  // Returning false lets every event still reach the form, so the log only watches and never
  // changes the flow.
  bool eventFilter(QObject*, QEvent* e) override {
    // Only the copy and close messages are kept, in arrival order, which is what TFlowCase::Msgs
    // is compared against.
    if (e->type() == TWindowMessage::TypeOf(kMsgCopy) ||
        e->type() == TWindowMessage::TypeOf(kMsgClose)) {
      Msgs.push_back(static_cast<TWindowMessage*>(e)->Msg);
    }
    return false;
  }
};

TEST(UpdaterForm, ShowsTheKstnPictureAsItsOnlyControlAtTheDesignedPlace) {
  ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif"));
  // The paths do not exist and both callbacks are fixed; only the form's construction is checked
  // here, and it is never shown.
  TForm1 form(TUpdaterEnvironment{"/nowhere/CHKKSTN", "/nowhere", [] { return false; },
                                  [] { return TBoxAnswer::Abort; }});
  EXPECT_EQ(form.windowTitle(), "KSTN");
  EXPECT_EQ(form.pos(), QPoint(328, 143));
  EXPECT_EQ(form.size(), QSize(400, 300));
  // Exactly one child widget means the label below is the window's only control.
  ASSERT_EQ(form.findChildren<QWidget*>().size(), 1);
  auto* image = form.findChild<QLabel*>("Image1");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->geometry(), QRect(0, 0, 400, 300));
  QImage picture = image->pixmap().toImage();
  ASSERT_EQ(picture.size(), QSize(400, 300));
  // The frame's corners and a cell of the K: the whole image data was decoded.
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(212, 175, 55));
  EXPECT_EQ(picture.pixelColor(399, 299), QColor(212, 175, 55));
  EXPECT_EQ(picture.pixelColor(52, 46), QColor(250, 250, 245));
}

struct TFlowCase {
  const char* Label;
  int RunningLooks;   // how many looks find the main program running
  TBoxAnswer Answer;  // what the box answers each time
  bool WithIni;       // Kestrin.ini names the target folder
  // These are the expected messages in order, the expected number of box questions, and whether
  // Module.bpl was replaced.
  std::vector<int> Msgs;
  int Asks;
  bool Copied;
};

// Without this overload GoogleTest would print the parameter as raw bytes in failure messages.
void PrintTo(const TFlowCase& c, std::ostream* os) {
  *os << c.Label;
}

class UpdaterFormFlow : public ::testing::TestWithParam<TFlowCase> {};

TEST_P(UpdaterFormFlow, StartupCheckThenCopyThenClose) {
  const TFlowCase& c = GetParam();
  TTempTree tree;
  std::string src = tree.Folder("src");
  std::string tgt = tree.Folder("tgt");
  std::string windir = tree.Folder("windows");
  // Without the ini file the updater has no target folder, so that case expects a close with no
  // copy.
  if (c.WithIni) WriteFile(windir + "Kestrin.ini", "[INI]\nProgramPath=" + tgt + "\n", kBaseTime);
  // The source file is 10 seconds newer than the target's, so it counts as the newer version;
  // CHKKSTN exists only in the source and must not be copied.
  WriteFile(src + "Module.bpl", "new", kBaseTime + 10);
  WriteFile(src + "CHKKSTN", "updater", kBaseTime + 10);
  WriteFile(tgt + "Module.bpl", "old", kBaseTime);

  int looks = 0;
  int asks = 0;
  // The first RunningLooks calls report the main program running. For example, with 3, calls 1–3
  // return true and call 4 returns false, so a box answered Retry is asked 3 times before the
  // copy.
  TForm1 form(TUpdaterEnvironment{src + "CHKKSTN", windir,
                                  [&] { return ++looks <= c.RunningLooks; },
                                  [&] {
                                    ++asks;
                                    return c.Answer;
                                  }});
  TMessageLog log;
  // The filter is installed before show() so the first message sent after showing is not missed.
  form.installEventFilter(&log);
  form.show();
  QElapsedTimer clock;
  clock.start();
  // The loop waits until the window is hidden and the last logged message is the close, with a
  // 20-second cap so a stuck form fails instead of hanging.
  while ((form.isVisible() || log.Msgs.empty() || log.Msgs.back() != kMsgClose) &&
         clock.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }

  EXPECT_FALSE(form.isVisible()) << "the window closes by itself";
  EXPECT_EQ(log.Msgs, c.Msgs);
  EXPECT_EQ(asks, c.Asks);
  EXPECT_EQ(ReadFile(tgt + "Module.bpl"), c.Copied ? "new" : "old");
  // Only Module.bpl may be in the target: the updater's own file stays in the source.
  EXPECT_EQ(EntryNames(tgt), std::set<std::string>{"Module.bpl"}) << "the updater itself stays";
}

// In AbortEndsWithoutCopying the first look finds the program running, the box is asked once and
// answers Abort, so only the close message follows. In NoIniClosesAfterTheCheck, one Retry leads
// to a look that finds nothing running, but with no ini file the form closes without copying.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterFormFlow,
    ::testing::Values(
        TFlowCase{
            "MainProgramNotRunning", 0, TBoxAnswer::Retry, true, {kMsgCopy, kMsgClose}, 0, true},
        TFlowCase{"RetryUntilMainProgramGone",
                  3,
                  TBoxAnswer::Retry,
                  true,
                  {kMsgCopy, kMsgClose},
                  3,
                  true},
        TFlowCase{"AbortEndsWithoutCopying", 100, TBoxAnswer::Abort, true, {kMsgClose}, 1, false},
        TFlowCase{"NoIniClosesAfterTheCheck", 1, TBoxAnswer::Retry, false, {kMsgClose}, 1, false}),
    [](const auto& info) { return std::string(info.param.Label); });

// ---- The real program ---------------------------------------------------------------------

// Runs `program` with the current environment minus `drop`, plus `add`; returns the exit
// code, or -1 when it did not end within `seconds`.
int RunProgram(const std::string& program, const std::vector<std::string>& drop,
               const std::vector<std::string>& add, int seconds) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool dropped = false;
    // This is a prefix test on "NAME=", so dropping DISPLAY leaves a variable such as DISPLAY_X
    // untouched.
    for (const std::string& name : drop) dropped |= entry.rfind(name + "=", 0) == 0;
    if (!dropped) env.push_back(entry);
  }
  env.insert(env.end(), add.begin(), add.end());
  std::vector<char*> envp;
  // envp points into env's strings, so env must not change or be destroyed until posix_spawn has
  // returned.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  // A failed spawn returns -2, which is distinct from -1 for a timeout.
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -2;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls every 20 ms
  // until the deadline.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child killed by a signal is reported as 128 plus the signal number, so a crash with SIGSEGV
  // gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(UpdaterProgram, RunsOffscreenCopiesMissingAndOlderFilesAndEnds) {
  TTempTree tree;
  std::string src = tree.Folder("update");
  std::string tgt = tree.Folder("installed");
  std::string windir = tree.Folder("windows");
  // KESTRIN_CHKKSTN_PATH comes from the build. The program is copied into the update folder so it
  // runs from there, like the src + "CHKKSTN" path in the form test.
  std::filesystem::copy_file(KESTRIN_CHKKSTN_PATH, src + "CHKKSTN");
  // owner_all adds the execute bit that posix_spawn needs.
  std::filesystem::permissions(src + "CHKKSTN", std::filesystem::perms::owner_all);
  WriteFile(windir + "Kestrin.ini", "[INI]\nProgramPath=" + tgt + "\n", kBaseTime);
  // The expected results are: CorpView.so is newer and replaced; FundView.so has an equal time and
  // is kept; pkDate.BPL is missing and added; chkkstn.exe is not copied; Kestrin.cfg exists only
  // in the target and stays.
  WriteFile(src + "CorpView.so", "new corp", kBaseTime + 10);
  WriteFile(tgt + "CorpView.so", "old corp", kBaseTime);
  WriteFile(src + "FundView.so", "same fund", kBaseTime);
  WriteFile(tgt + "FundView.so", "installed fund", kBaseTime);
  WriteFile(src + "pkDate.BPL", "new plug-in", kBaseTime);
  WriteFile(src + "chkkstn.exe", "another updater", kBaseTime);
  WriteFile(tgt + "Kestrin.cfg", "user's", kBaseTime);

  // Display variables are removed so the run cannot reach a real screen, and KESTRIN_WINDIR points
  // it at the test's ini folder.
  int code = RunProgram(src + "CHKKSTN", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                        {"QT_QPA_PLATFORM=offscreen", "KESTRIN_WINDIR=" + windir}, 120);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(EntryNames(tgt),
            (std::set<std::string>{"CorpView.so", "FundView.so", "Kestrin.cfg", "pkDate.BPL"}));
  EXPECT_EQ(ReadFile(tgt + "CorpView.so"), "new corp");
  EXPECT_EQ(ReadFile(tgt + "FundView.so"), "installed fund");
  EXPECT_EQ(ReadFile(tgt + "pkDate.BPL"), "new plug-in");
}

}  // namespace
}  // namespace kestrin::updater
