// Finding the main program's window by its exact title on a real X server (Xvfb, started
// by the test): plain top-level windows, titles set only through _NET_WM_NAME, and client
// windows under a window manager's frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/updater/UpdaterTestFiles.h"
#include "updater/HostDetect.h"

// Xlib's macros (None, Bool, Status) clash with GoogleTest's names: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace kestrin::updater {
namespace {

class UpdaterWindowSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!WindowSearchBuiltIn() || ::access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    // -noreset: the server stays up between the tests' connections (a reset
    // after the last client leaves refuses connections while it runs, longer
    // on a busy machine).
    const char* argv[] = {"Xvfb",     "-displayfd", fd.c_str(), "-nolisten",  "tcp",
                          "-noreset", "-screen",    "0",        "320x240x24", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = ::posix_spawn(&server_, "/usr/bin/Xvfb", &actions, nullptr,
                           const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The server writes "N\n" once it accepts connections; it fails if the pipe closes early.
    std::string number;
    char c = 0;
    while (rc == 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (c == '\n' && !number.empty()) display_ = ":" + number;
  }
  static void TearDownTestSuite() {
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
      server_ = 0;
    }
  }

  void SetUp() override {
    if (display_.empty()) GTEST_SKIP() << "no Xvfb or no Xlib: window search not testable here";
    x_ = XOpenDisplay(display_.c_str());
    ASSERT_NE(x_, nullptr) << "cannot open the display " << display_;
  }
  void TearDown() override {
    if (x_ == nullptr) return;
    // Gone before the next test looks: closing the connection alone destroys them later.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) XDestroyWindow(x_, *it);
    XSync(x_, False);
    XCloseDisplay(x_);
  }

  // A top-level window (or a child of `parent`), titled through WM_NAME and/or
  // _NET_WM_NAME; the caller's connection keeps it alive.
  Window MakeWindow(const char* wmName, const char* netWmName, Window parent = None) {
    Window w = XCreateSimpleWindow(x_, parent == None ? DefaultRootWindow(x_) : parent, 0, 0, 10,
                                   10, 0, 0, 0);
    if (wmName != nullptr) XStoreName(x_, w, wmName);
    if (netWmName != nullptr) {
      XChangeProperty(x_, w, XInternAtom(x_, "_NET_WM_NAME", False),
                      XInternAtom(x_, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(netWmName),
                      static_cast<int>(std::string(netWmName).size()));
    }
    XSync(x_, False);
    windows_.push_back(w);
    return w;
  }

  bool Found() { return TopLevelWindowExists(display_.c_str(), "Kestrin"); }

  static inline pid_t server_ = 0;
  static inline std::string display_;
  Display* x_ = nullptr;
  std::vector<Window> windows_;
};

TEST_F(UpdaterWindowSearch, FindsOnlyTheExactTitle) {
  EXPECT_FALSE(Found());
  MakeWindow("kestrin", nullptr);
  MakeWindow("Kestrin - Corp", nullptr);
  MakeWindow("Kestri", "Kestrin ");
  EXPECT_FALSE(Found());
  Window exact = MakeWindow("Kestrin", nullptr);
  EXPECT_TRUE(Found());
  XDestroyWindow(x_, exact);
  XSync(x_, False);
  windows_.pop_back();
  EXPECT_FALSE(Found()) << "the window is gone";
}

TEST_F(UpdaterWindowSearch, FindsTitleSetThroughNetWmNameOnly) {
  MakeWindow(nullptr, "Kestrin");
  EXPECT_TRUE(Found());
}

TEST_F(UpdaterWindowSearch, FindsClientWindowUnderAWindowManagerFrame) {
  Window frame = MakeWindow("frame", nullptr);
  Window decoration = MakeWindow(nullptr, nullptr, frame);
  Window client = MakeWindow("Kestrin", nullptr, decoration);
  long state[2] = {1, 0};  // NormalState
  Atom wmState = XInternAtom(x_, "WM_STATE", False);
  XChangeProperty(x_, client, wmState, wmState, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(state), 2);
  XSync(x_, False);
  EXPECT_TRUE(Found());
}

TEST_F(UpdaterWindowSearch, MainProgramRunsWhileItsWindowExistsOnTheDisplay) {
  testing::TTempTree tree;
  std::string windir = tree.Folder("windows");
  testing::TScopedEnv display("DISPLAY", display_.c_str());
  EXPECT_FALSE(MainProgramRunning(windir));
  MakeWindow("Kestrin", "Kestrin");
  EXPECT_TRUE(MainProgramRunning(windir));
}

}  // namespace
}  // namespace kestrin::updater
