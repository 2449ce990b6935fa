// kestrin-test-sample: the CTest fixtures of the shared sample environment.
//   kestrin-test-sample file     writes the SQLite sample (when it is missing or stale)
//   kestrin-test-sample server   loads it into the test run's database server; where
//                                the server could not start, says why and succeeds, and
//                                the tests that need it report themselves skipped
#include <cstdio>
#include <exception>
#include <string>

#include "tests/sample/SharedSample.h"

int main(int argc, char** argv) {
  using namespace kestrin::testing;
  const std::string what = argc == 2 ? argv[1] : "";
  try {
    if (what == "file") {
      std::printf("sample environment in %s\n", SharedSample().Root.c_str());
      return 0;
    }
    if (what == "server") {
      if (ReadStateFile("conninfo").empty()) {
        std::printf("no test database server (%s): nothing loaded\n",
                    ReadStateFile("unavailable").c_str());
        return 0;
      }
      std::printf("sample environment on the test server in %s\n",
                  SharedServerSample().Root.c_str());
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrin-test-sample: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: kestrin-test-sample file|server\n");
  return 2;
}
