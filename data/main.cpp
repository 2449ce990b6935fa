// kestrin-sample: builds a complete sample environment (settings, menus, group
// files and a database of mainland-China companies, funds and price series).
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "data/SampleEnvironment.h"
#include "data/SampleServer.h"
#include "platform/CommandLine.h"
#include "platform/SysUtils.h"
#include "services/datastore/DataStore.h"

namespace {

constexpr const char* kProgram = "kestrin-sample";
constexpr const char* kUsage =
    "usage: kestrin-sample DIR [--scale N] [--postgres CONNECTION]\n"
    "  Writes DIR/windows (settings), DIR/data (menus, group files, kestrin.db),\n"
    "  DIR/client and DIR/program. --scale N (a whole number, 1 by default)\n"
    "  multiplies the companies, funds, series and years of data.\n"
    "  --postgres CONNECTION (a connection string or URI) loads the data into\n"
    "  that database server instead and writes DIR/data/kestrin.conn naming it;\n"
    "  the password comes from ~/.pgpass or PGPASSWORD.\n"
    "  --help, -h   this text\n"
    "  --version    the version\n";

int Usage(const std::string& why) {
  return kestrin::UsageError(kProgram, why, kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  // AnswerHelpOrVersion gives a code of 0 or more when it has already dealt with --help, -h or
  // --version, and main exits with that code; a negative code means carry on parsing.
  if (int rc = kestrin::AnswerHelpOrVersion(argc, argv, kProgram, kUsage); rc >= 0) return rc;
  kestrin::sample::TSampleOptions options;
  std::string server;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scale") {
      // The bounds check comes before argv[i + 1] is read; a value that does not parse or is below
      // 1 is refused, and ++i below skips the consumed value.
      if (i + 1 >= argc || !kestrin::TryStrToInt(argv[i + 1], options.Scale) || options.Scale < 1)
        return Usage("--scale needs a whole number from 1");
      ++i;
    } else if (a == "--postgres") {
      // An empty connection string counts as missing.
      if (i + 1 >= argc || !*argv[i + 1]) return Usage("--postgres needs a connection");
      server = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (options.Dir.empty()) {
      options.Dir = a;
    } else {
      return Usage("one folder expected, not also " + a);
    }
  }
  if (options.Dir.empty()) return Usage("the folder to write is missing");
  try {
    const auto layout = kestrin::sample::WriteSampleEnvironment(options);
    if (!server.empty()) {
      // The server holds the data; the data folder keeps the menus, the
      // group files and the connection file.
      const std::string file = layout.Data + kestrin::kDataBaseFileName;
      // Copy first, then name the server, then delete the local file; if the copy throws, the
      // local database stays and the catch below reports it.
      kestrin::sample::CopyDatabaseToServer(file, server);
      kestrin::sample::WriteConnectionFile(layout.Data, server);
      std::filesystem::remove(file);
      std::printf("Sample data loaded into the database server; %s%s names it.\n",
                  layout.Data.c_str(), kestrin::kConnectionFileName);
    }
    std::printf(
        "Sample environment written to %s (scale %d).\n"
        "Set KESTRIN_WINDIR=%s to use it.\n",
        layout.Root.c_str(), options.Scale,
        layout.Windows.substr(0, layout.Windows.size() - 1).c_str());
    return 0;
  } catch (const std::exception& e) {
    // Any failure in writing the environment or loading the server ends here as one line on stderr
    // and exit status 1.
    std::fprintf(stderr, "kestrin-sample: %s\n", e.what());
    return 1;
  }
}
