// The main function of every test program: GoogleTest's, plus a last line
// when the program dies inside a case (a sanitizer's report, a crash, an
// abort), so that the brief output CTest shows names the case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The case running now, kept in a fixed buffer: read by a signal handler.
char running[512];

class TRunningCase : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::snprintf(running, sizeof running, "%s.%s", info.test_suite_name(), info.name());
  }
  void OnTestEnd(const ::testing::TestInfo&) override { running[0] = '\0'; }
};

void SayWhereItDied() {
  if (!running[0]) return;
  const char head[] = "[  DIED    ] ";
  // write(2) only: this runs inside a signal handler or a sanitizer's report.
  [[maybe_unused]] auto n = ::write(2, head, sizeof head - 1);
  n = ::write(2, running, std::strlen(running));
  n = ::write(2, "\n", 1);
}

void OnFatalSignal(int sig) {
  SayWhereItDied();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TRunningCase);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reports crashes itself and then calls this; its own
  // handlers of the crash signals stay.
  __sanitizer_set_death_callback(SayWhereItDied);
  for (int sig : {SIGABRT, SIGTERM}) std::signal(sig, OnFatalSignal);
#else
  for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM})
    std::signal(sig, OnFatalSignal);
#endif
  return RUN_ALL_TESTS();
}
