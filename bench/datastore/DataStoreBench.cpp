// Fetching 500 codes × 10 items × 250 dates (1.25 million cells) through the
// data store, against the sqlite3 shell exporting the same rows as CSV, in the
// same run; prints the ratio of the two (the goal: at most 1.5).
//
//   datastore_bench [--db FILE] [benchmark options]
// Without --db it uses a scale-2 sample environment beside the program
// (build/bench-data), generating it with kestrin-sample the first time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchKit.h"
#include "platform/SysUtils.h"
#include "services/datastore/DataStore.h"

namespace {

namespace fs = std::filesystem;
namespace bench = kestrin::bench;
using kestrin::TDataStore;
using kestrin::TSliceRequest;

// Database path: filled from --db in main, or from the sample environment in Prepare when still
// empty.
std::string gDb;
// Built once by Prepare and reused by every iteration of both benchmarks.
TSliceRequest gRequest;
std::string gShellCommand;

// Joins the values into a comma-separated list of SQL literals through bench::SqlText, e.g. two
// codes give two quoted texts and one comma; an empty vector gives an empty string.
std::string InList(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : ",") + bench::SqlText(x);
  return s;
}

void Prepare() {
  if (gDb.empty()) gDb = bench::ScaleTwoSample() + "/data/" + kestrin::kDataBaseFileName;
  auto store = TDataStore::Open(gDb);
  const std::string table = "SGP_PRICE_D";
  gRequest.Table = table;
  // Takes the codes in the order Codes returns them, stopping at 500 or at the end of the table.
  for (const auto& c : store->Codes(table)) {
    if (gRequest.Codes.size() == 500) break;
    gRequest.Codes.push_back(c.Code);
  }
  for (const auto& it : store->Items(table)) {
    if (gRequest.Items.size() == 10) break;
    gRequest.Items.push_back(it.Item);
  }
  // Dates.front() and Dates.back() become the lower and upper bounds of the SQL below, so this
  // list must not be empty.
  gRequest.Dates = store->LastDates(table, 250, "20261231");
  const std::string sql = "SELECT code, item, date, value FROM \"" + table + "\" WHERE code IN (" +
                          InList(gRequest.Codes) + ") AND item IN (" + InList(gRequest.Items) +
                          ") AND date >= " + bench::SqlText(gRequest.Dates.front()) +
                          " AND date <= " + bench::SqlText(gRequest.Dates.back()) + ";\n";
  // The process id in the name keeps concurrent runs from sharing one SQL file.
  const std::string sqlFile =
      fs::temp_directory_path() / ("kestrin-bench-" + std::to_string(getpid()) + ".sql");
  std::ofstream(sqlFile) << sql;
  // The timed command discards its output, so it measures the export without storing the rows.
  gShellCommand = "sqlite3 -csv -readonly '" + gDb + "' < '" + sqlFile + "' > /dev/null";

  // Both sides must deliver the same cells.
  const std::string csv = sqlFile + ".csv";
  // An untimed run keeps the CSV so its lines can be counted, one line per cell, against the
  // store's Filled() count.
  bench::RunShell("sqlite3 -csv -readonly '" + gDb + "' < '" + sqlFile + "' > '" + csv + "'");
  size_t rows = 0;
  std::ifstream in(csv);
  for (std::string line; std::getline(in, line);) ++rows;
  fs::remove(csv);
  const size_t cells = store->Fetch(gRequest).Filled();
  std::printf(
      "Slice %zu codes x %zu items x %zu dates (%s..%s): %zu stored cells; shell rows %zu\n",
      gRequest.Codes.size(), gRequest.Items.size(), gRequest.Dates.size(),
      gRequest.Dates.front().c_str(), gRequest.Dates.back().c_str(), cells, rows);
  // A mismatch ends the program before anything is timed.
  if (rows != cells) {
    std::fprintf(stderr, "the shell and the store disagree\n");
    std::exit(1);
  }
}

void BM_ShellCsvExport(benchmark::State& state) {
  for (auto _ : state)
    if (bench::RunShell(gShellCommand) != 0) state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_ShellCsvExport)->Apply(bench::FiveTimesThree);

// The store is reopened in each iteration, so opening it is timed together with the fetch.
void BM_DataStoreFetch(benchmark::State& state) {
  for (auto _ : state) {
    auto store = TDataStore::Open(gDb);
    kestrin::TValueSlice slice = store->Fetch(gRequest);
    benchmark::DoNotOptimize(slice);
  }
}
BENCHMARK(BM_DataStoreFetch)->Apply(bench::FiveTimesThree);

}  // namespace

// Removes --db FILE before benchmark::Initialize parses the rest; a --db with no value after it is
// passed through unchanged.
int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--db" && i + 1 < argc) {
      gDb = argv[++i];
      continue;
    }
    args.push_back(argv[i]);
  }
  argc = static_cast<int>(args.size());
  // Keeps argv[argc] null, as a conventional argument vector has it.
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  Prepare();
  bench::TBestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double shell = reporter.Best("BM_ShellCsvExport"),
               store = reporter.Best("BM_DataStoreFetch");
  // The ratio is printed only when both best times are positive.
  if (shell > 0 && store > 0)
    std::printf("\nratio data store / sqlite3 -csv = %.2f (goal: at most 1.50) %s\n", store / shell,
                store / shell <= 1.5 ? "met" : "NOT MET");
  benchmark::Shutdown();
  return 0;
}
