// The fetch of 500 companies × 10 items × 250 dates (1.25 million cells) of
// the daily quotes into a master grid through CorpFetch (layout 30), from the
// SQLite file and from a database server over its local socket, in one run;
// the ratio server / file is printed next to the goal of at most 2. Each fetch
// is timed whole, as a user's fetch runs: the store opened (for the server the
// session the previous store left, and the catalogue read again), the slice
// read in one statement, titles, scripts and cells written.
//
//   bench_serverfetch [benchmark options]
// The program uses the scale-2 sample beside it (build/bench-data, generated
// with kestrin-sample the first time), starts a throw-away server with the
// tests' script (tests/pgserver/pg-test-server.sh), loads the sample into it
// with COPY, and stops the server at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/BenchKit.h"
#include "data/SampleServer.h"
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

std::string gFileData, gServerData, gState, gScript;
TCorList gCodes, gCodes2;
TEdbList gItems;
TDateList gDates;

std::unique_ptr<TStringGrid> Fetch(const std::string& data) {
  auto grid = std::make_unique<TStringGrid>(nullptr);
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetCell(0, 0, kOption);
  TGauge gauge(nullptr);
  TFetchArgList args;
  for (const std::string& t : {std::string("C"), data, std::string("30"), std::string("-1"),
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

// Every data cell of the grid, for comparing the two backends.
std::string Cells(const TStringGrid& g) {
  std::string s;
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) s += g.Cell(c, r) + '\t';
  return s;
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  std::string t = s.str();
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  return t;
}

void StopServer() {
  bench::RunShell("bash '" + gScript + "' stop '" + gState + "' >/dev/null");
}

void Prepare() {
  const std::string bin = ProgramFolder();
  const std::string env = bench::ScaleTwoSample();
  gFileData = env + "/data/";
  // The server: started for this run, loaded from the same file.
  gScript = std::string(KESTRIN_SOURCE_DIR) + "/tests/pgserver/pg-test-server.sh";
  gState = fs::weakly_canonical(bin + "../bench-data/pgserver").string();
  // Memory for the table's pages, as a replica serving desktops would have.
  if (bench::RunShell("KESTRIN_PG_SERVER_OPTIONS='-c shared_buffers=1GB' bash '" + gScript +
                      "' start '" + gState + "'") != 0 ||
      ReadText(gState + "/conninfo").empty()) {
    std::fprintf(stderr, "no database server: %s\n", ReadText(gState + "/unavailable").c_str());
    std::exit(1);
  }
  std::atexit(StopServer);
  const std::string admin = ReadText(gState + "/conninfo");
  if (bench::RunShell("psql -q '" + admin + "' -c 'CREATE DATABASE bench' >/dev/null") != 0) {
    std::fprintf(stderr, "cannot create the benchmark database\n");
    std::exit(1);
  }
  const std::string conn = admin + " dbname=bench";
  std::fprintf(stderr, "Loading the sample into the server ...\n");
  sample::CopyDatabaseToServer(gFileData + kDataBaseFileName, conn);
  gServerData = env + "-server/data/";
  fs::create_directories(gServerData);
  sample::WriteConnectionFile(gServerData, conn);

  auto store = TDataStore::OpenFolder(gFileData);
  for (const auto& c : store->Codes(kTable))
    if (gCodes.size() < 500) gCodes.push_back(pick::CodeRecord(c, kTable));
  for (const auto& it : store->Items(kTable))
    if (gItems.size() < 10) gItems.push_back(pick::ItemRecord(it, kTable));
  for (auto& d : store->LastDates(kTable, 250, "20261231")) gDates.push_back({d, 1});

  // Both backends must deliver the same table.
  const auto fromFile = Fetch(gFileData), fromServer = Fetch(gServerData);
  std::printf("%zu codes x %zu items x %zu dates (%s..%s): %d x %d master grid\n", gCodes.size(),
              gItems.size(), gDates.size(), gDates.front().Date.c_str(), gDates.back().Date.c_str(),
              fromFile->ColCount(), fromFile->RowCount());
  if (fromFile->RowCount() < 1000 || Cells(*fromFile) != Cells(*fromServer)) {
    std::fprintf(stderr, "the two backends disagree\n");
    std::exit(1);
  }
}

void BM_FetchFromFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Fetch(gFileData));
}
BENCHMARK(BM_FetchFromFile)->Apply(bench::FiveTimesThree);

void BM_FetchFromServer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Fetch(gServerData));
}
BENCHMARK(BM_FetchFromServer)->Apply(bench::FiveTimesThree);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Prepare();
  bench::TBestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(nullptr);
  const double file = reporter.Best("BM_FetchFromFile");
  const double server = reporter.Best("BM_FetchFromServer");
  if (file > 0 && server > 0)
    std::printf(
        "\nfetch from the file %.1f ms, from the server %.1f ms: ratio server / file = %.2f "
        "(goal: at most 2.00) %s\n",
        file, server, server / file, server / file <= 2 ? "met" : "NOT MET");
  benchmark::Shutdown();
  return 0;
}
