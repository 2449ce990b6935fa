// kestrin: the desktop window. Without arguments it opens the three query
// modules in the main window "Kestrin". With --script FILE it runs the
// headless host's commands against the live window instead (message boxes and
// dialogs are answered by the script and still shown); with --screenshot PNG
// it then saves the main window and exits (1 when a command failed).
#include <QApplication>
#include <QTimer>
#include <cstring>
#include <iostream>
#include <sstream>

#include "host/AllocatorSetup.h"
#include "host/qt/Desktop.h"
#include "host/qt/Help.h"

#if defined(__SANITIZE_ADDRESS__)
// Leaks of the system's font and display libraries, which every Qt program
// shows under the leak checker; our own are still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libxcb\n";
}
#endif

int main(int argc, char** argv) {
  kestrin::TuneAllocator();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kestrin");
  kestrin::qt::InstallQtTranslations();
  std::string script, shot;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--script") && i + 1 < argc) {
      script = argv[++i];
    } else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
      shot = argv[++i];
    } else {
      std::cerr << "usage: kestrin [--script FILE [--screenshot PNG]]\n";
      return 2;
    }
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
        ok = desktop.Host().EndScript() && ok;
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
        desktop.Window().LoadModules({"CorpView", "FundView", "QuoteView"});
      });
    }
    QApplication::exec();
  }
  kestrin::Application()->DestroyComponents();
  std::cout.flush();
  return rc;
}
