// kestrin-sample: builds a complete sample environment (settings, menus, group
// files and a database of mainland-China companies, funds and price series).
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "data/SampleEnvironment.h"
#include "platform/SysUtils.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kestrin-sample DIR [--scale N]\n"
               "  Writes DIR/windows (settings), DIR/data (menus, group files, kestrin.db),\n"
               "  DIR/client and DIR/program. --scale N (a whole number, 1 by default)\n"
               "  multiplies the companies, funds, series and years of data.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kestrin::sample::TSampleOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scale") {
      if (i + 1 >= argc || !kestrin::TryStrToInt(argv[i + 1], options.Scale) || options.Scale < 1)
        return Usage();
      ++i;
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else if (options.Dir.empty()) {
      options.Dir = a;
    } else {
      return Usage();
    }
  }
  if (options.Dir.empty()) return Usage();
  try {
    const auto layout = kestrin::sample::WriteSampleEnvironment(options);
    std::printf(
        "Sample environment written to %s (scale %d).\n"
        "Set KESTRIN_WINDIR=%s to use it.\n",
        layout.Root.c_str(), options.Scale,
        layout.Windows.substr(0, layout.Windows.size() - 1).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrin-sample: %s\n", e.what());
    return 1;
  }
}
