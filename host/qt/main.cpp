// kestrin: the desktop window. Without arguments it opens the three query
// modules in the main window "Kestrin". With --script FILE it runs the
// headless host's commands against the live window instead (message boxes and
// dialogs are answered by the script and still shown); with --screenshot PNG
// it then saves the main window and exits (1 when a command failed).
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "host/AllocatorSetup.h"
#include "host/qt/Desktop.h"
#include "host/qt/Help.h"
#include "platform/CommandLine.h"

#if defined(__SANITIZE_ADDRESS__)
// Leaks of the system's font and display libraries, which every Qt program
// shows under the leak checker; our own are still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libxcb\n";
}
#endif

namespace {

constexpr const char* kUsage =
    "usage: kestrin [--script FILE [--screenshot PNG]]\n"
    "  Opens the desktop window \"Kestrin\" with the three query modules.\n"
    "  --script FILE      runs the headless host's commands in FILE against the live\n"
    "                     window (exit status 1 when a command failed)\n"
    "  --screenshot PNG   after the script, saves the window as PNG and exits\n"
    "  --help, -h         this text\n"
    "  --version          the version\n"
    "  Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
    "  The Windows folder is $KESTRIN_WINDIR, else ~/.kestrin/windows.\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the window system is reached: they need no display.
  if (int rc = kestrin::AnswerHelpOrVersion(argc, argv, "kestrin", kUsage); rc >= 0) return rc;
  std::string script, shot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--script" || a == "--screenshot") {
      if (i + 1 >= argc) return kestrin::UsageError("kestrin", a + " needs a file", kUsage);
      (a == "--script" ? script : shot) = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      return kestrin::UsageError("kestrin", "unknown option " + a, kUsage);
    }
  }
  if (!shot.empty() && script.empty())
    return kestrin::UsageError("kestrin", "--screenshot needs --script", kUsage);
  kestrin::TuneAllocator();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kestrin");
  QApplication::setApplicationVersion(QString::fromLatin1(kestrin::KestrinVersion()));
  kestrin::qt::InstallQtTranslations();
  // What Qt did not take of the rest must be ours.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--script" || a == "--screenshot")
      ++i;
    else
      return kestrin::UsageError("kestrin", "unknown argument " + a, kUsage);
  }
  int rc = 0;
  {
    std::ostringstream quiet;
    kestrin::qt::Desktop desktop(script.empty() ? static_cast<std::ostream&>(quiet) : std::cout,
                                 !script.empty());
    desktop.Window().show();
    if (!script.empty()) {
      QTimer::singleShot(0, [&] {
        bool ok = desktop.RunScript(script);
        ok = desktop.Runner().EndScript() && ok;
        rc = ok ? 0 : 1;
        if (!shot.empty()) {
          desktop.Window().AttachLoadedModules();
          if (!kestrin::qt::Desktop::SaveScreenshot(&desktop.Window(), shot)) {
            std::cerr << "kestrin: cannot save " << shot << '\n';
            rc = 1;
          }
          desktop.Window().close();
          QApplication::quit();
        }
      });
    } else {
      QTimer::singleShot(0, [&] {
        const auto loading = std::chrono::steady_clock::now();
        desktop.Window().LoadModules({"CorpView", "FundView", "QuoteView"});
        if (std::getenv("KESTRIN_BENCH_FIRST_PAINT")) {
          // The start-up benchmark: the start page painted, the time the
          // modules took to load said, and the process gone at once (its
          // teardown is no part of a start).
          const double ms =
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loading)
                  .count();
          desktop.Window().repaint();
          std::printf("modules\t%.3f\n", ms);
          std::fflush(stdout);
          std::_Exit(0);
        }
      });
    }
    QApplication::exec();
  }
  kestrin::Application()->DestroyComponents();
  std::cout.flush();
  return rc;
}
