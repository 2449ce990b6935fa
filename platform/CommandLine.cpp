// The answers of every program's command line.
#include "platform/CommandLine.h"

#include <cstdio>
#include <cstring>

#ifndef KESTRIN_VERSION
#error "KESTRIN_VERSION comes from the project version (platform/CMakeLists.txt)"
#endif

namespace kestrin {

const char* KestrinVersion() {
  return KESTRIN_VERSION;
}

std::string VersionLine(const std::string& program) {
  return program + " (Kestrin) " + KESTRIN_VERSION;
}

int AnswerHelpOrVersion(int argc, char** argv, const std::string& program,
                        const std::string& usage) {
  // Arguments are checked from argv[1] in order, so the first match wins: "tool --version --help"
  // prints only the version line, and nothing after that argument is looked at.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(usage.c_str(), stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("%s\n", VersionLine(program).c_str());
      return 0;
    }
  }
  return -1;
}

int UsageError(const std::string& program, const std::string& why, const std::string& usage) {
  // Standard output is flushed first, so text already printed there comes before the error when
  // both streams go to one terminal or file.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n%s", program.c_str(), why.c_str(), usage.c_str());
  return 2;
}

}  // namespace kestrin
