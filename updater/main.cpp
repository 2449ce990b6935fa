// CHKKSTN: refreshes the installed program files from the folder it is started from, once
// the main program has stopped, while its window shows the picture; then it ends.
//
// Started without arguments it does just that. --help and --version are answered before
// any window is made (they need no display), and an unknown option is refused with
// status 2; Qt's own options (-platform NAME, ...) are passed on to Qt. The updater shares
// no code with the rest of the product, so it answers these itself.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "updater/Form1.h"

namespace {

constexpr const char* kUsage =
    "usage: CHKKSTN\n"
    "  Refreshes the program folder named by ProgramPath in section [INI] of\n"
    "  Kestrin.ini (in $KESTRIN_WINDIR, else ~/.kestrin/windows) from the folder\n"
    "  CHKKSTN is started from: every file missing there or older is copied, once\n"
    "  the main program \"Kestrin\" has stopped. It shows a picture while it works\n"
    "  and ends by itself.\n"
    "  --help, -h   this text\n"
    "  --version    the version\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("CHKKSTN (Kestrin) %s\n", KESTRIN_VERSION);
      return 0;
    }
    if (!std::strncmp(argv[i], "--", 2)) {
      std::fprintf(stderr, "CHKKSTN: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  QApplication app(argc, argv);
  kestrin::updater::TUpdaterEnvironment env;
  env.ExePath = kestrin::updater::OwnExecutablePath();
  env.WindowsFolder = kestrin::updater::WindowsFolder();
  kestrin::updater::TForm1 form(std::move(env));
  form.show();
  return app.exec();
}
