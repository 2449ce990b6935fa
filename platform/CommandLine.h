// What every Kestrin program says about itself on its command line: --help
// (or -h) prints its usage on standard output and --version its version line,
// each ending the program with status 0; a wrong argument prints what was
// wrong and the usage on standard error and ends it with status 2. The
// version is the build's (the project version).
#pragma once

#include <string>

#include "platform/Export.h"

namespace kestrin {

// The product's version, "1.0.0".
KESTRIN_EXPORT const char* KestrinVersion();

// "PROGRAM (Kestrin) VERSION".
KESTRIN_EXPORT std::string VersionLine(const std::string& program);

// When the arguments hold --help, -h or --version (wherever they stand),
// prints the usage or the version line on standard output and returns 0;
// returns -1 when they hold neither. Runs before anything else the program
// does, so that it needs no display, settings or data.
KESTRIN_EXPORT int AnswerHelpOrVersion(int argc, char** argv, const std::string& program,
                                       const std::string& usage);

// A wrong argument: "PROGRAM: WHY" and the usage on standard error; returns 2.
KESTRIN_EXPORT int UsageError(const std::string& program, const std::string& why,
                              const std::string& usage);

}  // namespace kestrin
