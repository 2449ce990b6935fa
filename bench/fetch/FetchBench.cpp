// A fetch of 500 companies × 10 items × 250 dates (1.25 million cells) of the
// daily quotes into the master grid through CorpFetch, with every code's page
// in one table (layout 30: codes and dates down, items across; layout 31: its
// transpose), against the sqlite3 shell exporting the same rows as CSV, in the
// same run; prints the ratio of each fetch to the shell (the goal: at most 1.5).
// The fetch is timed whole: a fresh master grid, the read, titles, scripts and
// cells, and freeing the grid.
//
//   bench_fetch [--data FOLDER] [benchmark options]
// FOLDER is a data folder (ending in "/"); without it the program uses a
// scale-2 sample environment beside it (build/bench-data), generating it with
// kestrin-sample the first time.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/Controls.h"
#include "platform/Grids.h"
#include "platform/SysUtils.h"
#include "services/corpfetch/CorpFetch.h"
#include "services/datastore/DataStore.h"
#include "services/pickkit/PickKit.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrin;

const std::string kTable = "SGP_PRICE_D";
const std::string kOption = "NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;";

std::string gData;
TCorList gCodes, gCodes2;
TEdbList gItems;
TDateList gDates;
std::string gShellCommand;
size_t gShellRows = 0;

std::string SqlText(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

int Run(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One fetch into a fresh master grid; the grid is handed back for checking.
std::unique_ptr<TStringGrid> Fetch(int layout) {
  auto grid = std::make_unique<TStringGrid>(nullptr);
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetCell(0, 0, kOption);
  TGauge gauge(nullptr);
  TFetchArgList args;
  for (const std::string& t : {std::string("C"), gData, std::to_string(layout), std::string("-1"),
                               std::string("GPDM+BDSJ"), std::string("4")})
    args.Add(t);
  args.Add(grid.get());
  args.Add(&gDates);
  args.Add(&gItems);
  args.Add(&gCodes);
  args.Add(&gCodes2);
  args.Add(&gauge);
  PUTFSHLRBDE(args, kTable, "D");
  return grid;
}

size_t FilledCells(const TStringGrid& g) {
  size_t n = 0;
  for (int r = 3; r < g.RowCount(); ++r)
    for (int c = 3; c < g.ColCount(); ++c) n += !g.Cell(c, r).empty();
  return n;
}

void Prepare() {
  if (gData.empty()) {
    const std::string bin = ProgramFolder();
    const std::string env = fs::weakly_canonical(bin + "../bench-data/sample-scale2").string();
    gData = env + "/data/";
    if (!fs::exists(gData + kDataBaseFileName)) {
      std::fprintf(stderr, "Generating the scale-2 sample in %s ...\n", env.c_str());
      if (Run("'" + bin + "kestrin-sample' '" + env + "' --scale 2 >/dev/null") != 0) {
        std::fprintf(stderr, "kestrin-sample failed\n");
        std::exit(1);
      }
    }
  }
  auto store = TDataStore::OpenFolder(gData);
  for (const auto& c : store->Codes(kTable))
    if (gCodes.size() < 500) gCodes.push_back(pick::CodeRecord(c, kTable));
  for (const auto& it : store->Items(kTable))
    if (gItems.size() < 10) gItems.push_back(pick::ItemRecord(it, kTable));
  for (auto& d : store->LastDates(kTable, 250, "20261231")) gDates.push_back({d, 1});

  std::string codes, items;
  for (const auto& c : gCodes) codes += (codes.empty() ? "" : ",") + SqlText(c.Code);
  for (const auto& i : gItems) items += (items.empty() ? "" : ",") + SqlText(i.Code);
  const std::string sql = "SELECT code, item, date, value FROM \"" + kTable + "\" WHERE code IN (" +
                          codes + ") AND item IN (" + items +
                          ") AND date >= " + SqlText(gDates.front().Date) +
                          " AND date <= " + SqlText(gDates.back().Date) + ";\n";
  const std::string sqlFile =
      fs::temp_directory_path() / ("kestrin-fetch-bench-" + std::to_string(getpid()) + ".sql");
  std::ofstream(sqlFile) << sql;
  const std::string db = gData + kDataBaseFileName;
  gShellCommand = "sqlite3 -csv -readonly '" + db + "' < '" + sqlFile + "' > /dev/null";
  const std::string csv = sqlFile + ".csv";
  Run("sqlite3 -csv -readonly '" + db + "' < '" + sqlFile + "' > '" + csv + "'");
  std::ifstream in(csv);
  for (std::string line; std::getline(in, line);) ++gShellRows;
  fs::remove(csv);

  // Both sides must deliver the same cells.
  for (int layout : {30, 31}) {
    const size_t cells = FilledCells(*Fetch(layout));
    std::printf(
        "Layout %d: %zu codes x %zu items x %zu dates (%s..%s): %zu cells in the master grid; "
        "shell rows %zu\n",
        layout, gCodes.size(), gItems.size(), gDates.size(), gDates.front().Date.c_str(),
        gDates.back().Date.c_str(), cells, gShellRows);
    if (cells != gShellRows) {
      std::fprintf(stderr, "the shell and the fetch disagree\n");
      std::exit(1);
    }
  }
}

void BM_ShellCsvExport(benchmark::State& state) {
  for (auto _ : state)
    if (Run(gShellCommand) != 0) state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_ShellCsvExport)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3);

void BM_FetchIntoMasterGrid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Fetch(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FetchIntoMasterGrid)
    ->Arg(30)
    ->Arg(31)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3);

// Keeps the fastest repetition of each benchmark for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double t = r.GetAdjustedRealTime();
      const std::string& args = r.run_name.args;
      auto& best = best_[r.run_name.function_name + (args.empty() ? "" : "/" + args)];
      if (best == 0 || t < best) best = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Best(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--data") {
      gData = argv[i + 1];
      if (gData.back() != '/') gData += '/';
      for (int k = i; k + 2 <= argc; ++k) argv[k] = argv[k + 2];
      argc -= 2;
      break;
    }
  benchmark::Initialize(&argc, argv);
  Prepare();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double shell = reporter.Best("BM_ShellCsvExport");
  for (int layout : {30, 31}) {
    const double fetch = reporter.Best("BM_FetchIntoMasterGrid/" + std::to_string(layout));
    if (shell > 0 && fetch > 0)
      std::printf("ratio fetch (layout %d) / sqlite3 -csv = %.2f (goal: at most 1.50) %s\n", layout,
                  fetch / shell, fetch / shell <= 1.5 ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return 0;
}
