// kestrin-run: a saved setup refreshed from the command line — the module
// opened without a window, the setup restored (its dates moved), the table
// fetched and written whole to a text file, a workbook or a PDF report.
#include <unistd.h>

#include <iostream>

#include "host/AllocatorSetup.h"
#include "host/headless/SetupRun.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  kestrin::TRunOptions options;
  std::string why;
  if (!kestrin::ParseRunArguments({argv + 1, argv + argc}, options, why))
    return kestrin::UsageError("kestrin-run", why, kestrin::RunUsage());
  if (options.Help) {
    std::cout << kestrin::RunUsage();
    return 0;
  }
  if (options.Version) {
    std::cout << kestrin::VersionLine("kestrin-run") << '\n';
    return 0;
  }
  kestrin::TuneAllocator();
  int status = 0;
  {
    kestrin::SetupRun run(std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
    status = run.Run(options);
  }
  kestrin::Application()->DestroyComponents();
  return status;
}
