// kestrin-script FILE|-: runs a command script against the module libraries
// in the headless widget model and prints what the script asks for.
#include <iostream>

#include "host/AllocatorSetup.h"
#include "host/headless/ScriptHost.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  kestrin::TuneAllocator();
  if (argc != 2) {
    std::cerr << "usage: kestrin-script FILE|-\n";
    return 2;
  }
  std::string path = argv[1];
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
