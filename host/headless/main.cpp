// kestrin-script FILE|-: runs a command script against the module libraries
// in the headless widget model and prints what the script asks for.
#include <iostream>

#include "host/AllocatorSetup.h"
#include "host/headless/ScriptHost.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"

namespace {

constexpr const char* kUsage =
    "usage: kestrin-script FILE|-\n"
    "  Runs the command script FILE (- reads standard input) against the query\n"
    "  modules without a window and prints what the script asks for. The Windows\n"
    "  folder is $KESTRIN_WINDIR, else ~/.kestrin/windows (or the script's windir).\n"
    "  Exit status: 0 when every command ran, 1 when one failed, 2 on a wrong argument.\n"
    "  --help, -h   this text\n"
    "  --version    the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (int rc = kestrin::AnswerHelpOrVersion(argc, argv, "kestrin-script", kUsage); rc >= 0)
    return rc;
  if (argc != 2) return kestrin::UsageError("kestrin-script", "one script file expected", kUsage);
  std::string path = argv[1];
  if (path.size() > 1 && path[0] == '-')
    return kestrin::UsageError("kestrin-script", "unknown option " + path, kUsage);
  kestrin::TuneAllocator();
  int errors = 0;
  {
    kestrin::ScriptHost host(std::cout);
    bool ok = path == "-" ? host.Run(std::cin, "-") : host.RunFile(path);
    ok = host.EndScript() && ok;
    // Leaving the program closes the module forms that are still open.
    host.CloseAll();
    errors = ok ? 0 : host.Errors();
  }
  kestrin::Application()->DestroyComponents();
  std::cout.flush();
  return errors ? 1 : 0;
}
