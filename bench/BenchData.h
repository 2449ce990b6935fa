// What the benchmark programs use besides the benchmark library: running a
// shell command, quoting an SQL text for the sqlite3 shell, the scale-2
// sample, and the square table of prices the grid benchmarks work on.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>

#include "platform/SysUtils.h"
#include "services/coreutil/TextUtil.h"
#include "services/datastore/DataStore.h"

namespace kestrin::bench {

// The exit code of a shell command, -1 when it did not exit.
inline int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An SQL text literal for the sqlite3 shell.
inline std::string SqlText(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The environment folder of the scale-2 sample beside the benchmark programs
// (build-bench/bench-data/sample-scale2), generated the first time; the
// program ends when it cannot be generated.
inline std::string ScaleTwoSample() {
  const std::string bin = ProgramFolder();
  const std::string env =
      std::filesystem::weakly_canonical(bin + "../bench-data/sample-scale2").string();
  if (!std::filesystem::exists(env + "/data/" + kDataBaseFileName)) {
    std::fprintf(stderr, "Generating the scale-2 sample in %s ...\n", env.c_str());
    if (RunShell("'" + bin + "kestrin-sample' '" + env + "' --scale 2 >/dev/null") != 0) {
      std::fprintf(stderr, "kestrin-sample failed\n");
      std::exit(1);
    }
  }
  return env;
}

// A master table of size x size prices with two-decimal texts, dates across
// from Monday 2022-01-03 (option script in the corner, three title rows and
// columns). With blankWeekends the Saturday and Sunday columns stay blank.
// textBytes, when given, adds up the bytes of the price texts.
inline std::vector<std::vector<std::string>> PriceSquare(const std::string& option, int size,
                                                         bool blankWeekends,
                                                         size_t* textBytes = nullptr) {
  std::vector<std::vector<std::string>> rows(size + 3, std::vector<std::string>(size + 3));
  rows[0][0] = option;
  std::string date = "20220103";  // a Monday
  for (int c = 3; c < size + 3; ++c) {
    rows[0][c] = "FTN;";
    rows[1][c] = rows[2][c] = date;
    date = GetDate(date, "D", 1);
  }
  unsigned seed = 12345;
  for (int r = 3; r < size + 3; ++r) {
    rows[r][1] = "公司" + std::to_string(r);
    rows[r][2] = "Company " + std::to_string(r);
    for (int c = 3; c < size + 3; ++c) {
      const int weekday = (c - 3) % 7;  // 5 and 6: the weekend
      if (blankWeekends && weekday >= 5) continue;
      seed = seed * 1103515245u + 12345u;
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", 1 + (seed >> 8) % 900000 / 100.0);
      rows[r][c] = buf;
      if (textBytes) *textBytes += rows[r][c].size();
    }
  }
  return rows;
}

}  // namespace kestrin::bench
