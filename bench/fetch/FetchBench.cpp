// The result table's two costs, each next to a baseline measured in the same
// run:
//  (a) a fetch of 500 companies × 10 items × 250 dates (1.25 million cells) of
//      the daily quotes into a module form's master grid through CorpFetch,
//      with every code's page in one table (layout 30: codes and dates down,
//      items across; layout 31: its transpose), followed by the table refresh
//      that builds the view grid, against the sqlite3 shell exporting the same
//      rows as CSV (goal: at most 1.5);
//  (b) the table refresh alone on a 1,000 × 1,000 master grid, against one
//      plain copy of the same cell texts (goal: at most 3), once with every
//      cell filled and once with weekend rows and columns blank, as a date
//      layout leaves them; its heap use is printed next to the goal of twice
//      the text bytes plus 40 bytes a cell.
// The fetch is timed whole: a fresh master grid, the read, titles, scripts and
// cells; the refresh too: view grid, maps, date texts, dropping, widths.
//
//   bench_fetch [--data FOLDER] [benchmark options]
// FOLDER is a data folder (ending in "/"); without it the program uses a
// scale-2 sample environment beside it (build/bench-data), generating it with
// kestrin-sample the first time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/BenchKit.h"
#include "framework/MasterGridSink.h"
#include "host/AllocatorSetup.h"
#include "modules/corp/CorpView.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Grids.h"
#include "platform/SysUtils.h"
#include "services/coreutil/TextUtil.h"
#include "services/corpfetch/CorpFetch.h"
#include "services/datastore/DataStore.h"
#include "services/pickkit/PickKit.h"

namespace {

// Live heap bytes and their peak, for the memory of the refresh.
std::atomic<long long> gLive{0}, gPeak{0};

void Count(void* p) {
  if (!p) return;
  long long now = gLive += static_cast<long long>(malloc_usable_size(p));
  long long peak = gPeak.load();
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// The replacements below pair malloc with free themselves; GCC 12 takes the
// free inside a replaced operator delete for a mismatch when it inlines one
// into the other at -O2 and above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (p) gLive -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace {

namespace fs = std::filesystem;
using namespace kestrin;

const std::string kTable = "SGP_PRICE_D";
const std::string kOption = "NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;";

std::string gData;
TCorList gCodes;
TEdbList gItems;
TDateList gDates;
std::string gShellCommand;
size_t gShellRows = 0;

// One fetch into a fresh master grid through the module form's sink; the
// grid is handed back for checking.
std::unique_ptr<TStringGrid> Fetch(int layout, TStringGrid* into = nullptr) {
  std::unique_ptr<TStringGrid> own;
  TStringGrid* grid = into;
  if (!grid) {
    own = std::make_unique<TStringGrid>(nullptr);
    grid = own.get();
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetCell(0, 0, kOption);
  }
  TGauge gauge(nullptr);
  TMasterGridSink sink(grid, &gauge);
  PUTFSHLRBDE({"C", gData, layout, -1, "GPDM+BDSJ", "4", std::string(grid->Cell(0, 0)), gDates,
               gItems, gCodes},
              sink, kTable, "D");
  return own;
}

size_t FilledCells(const TStringGrid& g) {
  size_t n = 0;
  for (int r = 3; r < g.RowCount(); ++r)
    for (int c = 3; c < g.ColCount(); ++c) n += !g.Cell(c, r).empty();
  return n;
}

void Prepare() {
  if (gData.empty()) gData = bench::ScaleTwoSample() + "/data/";
  auto store = TDataStore::OpenFolder(gData);
  for (const auto& c : store->Codes(kTable))
    if (gCodes.size() < 500) gCodes.push_back(pick::CodeRecord(c, kTable));
  for (const auto& it : store->Items(kTable))
    if (gItems.size() < 10) gItems.push_back(pick::ItemRecord(it, kTable));
  for (auto& d : store->LastDates(kTable, 250, "20261231")) gDates.push_back({d, 1});

  std::string codes, items;
  for (const auto& c : gCodes) codes += (codes.empty() ? "" : ",") + bench::SqlText(c.Code);
  for (const auto& i : gItems) items += (items.empty() ? "" : ",") + bench::SqlText(i.Code);
  const std::string sql = "SELECT code, item, date, value FROM \"" + kTable + "\" WHERE code IN (" +
                          codes + ") AND item IN (" + items +
                          ") AND date >= " + bench::SqlText(gDates.front().Date) +
                          " AND date <= " + bench::SqlText(gDates.back().Date) + ";\n";
  const std::string sqlFile =
      fs::temp_directory_path() / ("kestrin-fetch-bench-" + std::to_string(getpid()) + ".sql");
  std::ofstream(sqlFile) << sql;
  const std::string db = gData + kDataBaseFileName;
  gShellCommand = "sqlite3 -csv -readonly '" + db + "' < '" + sqlFile + "' > /dev/null";
  const std::string csv = sqlFile + ".csv";
  bench::RunShell("sqlite3 -csv -readonly '" + db + "' < '" + sqlFile + "' > '" + csv + "'");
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

// A Windows folder for the module form: its settings files, pointing at the
// benchmark's data folder.
void WriteSettings() {
  const fs::path win =
      fs::temp_directory_path() / ("kestrin-bench-win-" + std::to_string(getpid()));
  fs::create_directories(win);
  const fs::path client = win / "client";
  fs::create_directories(client);
  std::ofstream(win / "MKCFG.INI") << "[MKCFG]\r\nPATH=" << win.string() << "/\r\n";
  std::ofstream(win / "Kestrin.ini")
      << "[INI]\r\nFileName=" << (win / "KSTN.INI").string() << "\r\n";
  std::ofstream(win / "KSTN.INI") << "[Common]\r\nLocalPort=611\r\n";
  std::ofstream(win / "BBSPATH.INI")
      << "[PATH]\r\nDBF=" << gData << "\r\nCLIENT=" << client.string() << "/\r\n";
  setenv("KESTRIN_WINDIR", win.c_str(), 1);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("kestrin-bench-win-" + std::to_string(getpid())),
                   ec);
  });
}

TfrmSgp* Form() {
  static TfrmSgp* form = [] {
    auto* f = new TfrmSgp(Application());
    f->FdGRID->Width = 1024;
    return f;
  }();
  return form;
}

// (b): 1,000 × 1,000 data cells of prices with two-decimal texts; dates across
// (layout 1). Variant 1 leaves Saturday and Sunday columns blank.
constexpr int kBig = 1000;
std::vector<std::vector<std::string>> gBig[2];
size_t gBigTextBytes[2] = {0, 0};

void BuildBig() {
  for (int variant = 0; variant < 2; ++variant)
    gBig[variant] = bench::PriceSquare(kOption, kBig, variant == 1, &gBigTextBytes[variant]);
}

void LoadBig(int variant) {
  TfrmSgp* f = Form();
  f->CreateMGrid();
  f->Query.LayoutCode = 1;
  f->Query.FmtDateHeaders = true;
  const auto& rows = gBig[variant];
  f->MGrid->SetRowCount(static_cast<int>(rows.size()));
  f->MGrid->SetColCount(static_cast<int>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); ++r) f->MGrid->SetRowCells(static_cast<int>(r), rows[r]);
}

// The heap the refresh takes at its peak, above what was live before it.
void ReportRefreshMemory() {
  for (int variant = 0; variant < 2; ++variant) {
    LoadBig(variant);
    delete Form()->FdGRID;  // the view of an earlier refresh is not counted
    Form()->FdGRID = nullptr;
    Form()->CreateSGrid();
    const long long before = gLive.load();
    gPeak = before;
    Form()->RefreshTable(true);
    const long long peak = gPeak.load() - before;
    const double cells = double(kBig) * kBig;
    const double goal = 2.0 * double(gBigTextBytes[variant]) + 40.0 * cells;
    std::printf(
        "refresh memory (%s): peak %.1f MB for %.0f cells of %.1f MB text; goal below %.1f MB "
        "(2 x text + 40 B a cell): ratio %.2f %s\n",
        variant ? "weekend columns blank" : "every cell filled", peak / 1e6, cells,
        double(gBigTextBytes[variant]) / 1e6, goal / 1e6, peak / goal,
        peak < goal ? "met" : "NOT MET");
  }
}

void BM_ShellCsvExport(benchmark::State& state) {
  for (auto _ : state)
    if (bench::RunShell(gShellCommand) != 0) state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_ShellCsvExport)->Apply(bench::FiveTimesThree);

void BM_FetchIntoMasterGrid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Fetch(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FetchIntoMasterGrid)->Arg(30)->Arg(31)->Apply(bench::FiveTimesThree);

void BM_FetchAndRefresh(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  TfrmSgp* f = Form();
  for (auto _ : state) {
    f->CreateMGrid();
    f->Query.LayoutCode = layout;
    Fetch(layout, f->MGrid);
    f->RefreshTable(true);
  }
}
BENCHMARK(BM_FetchAndRefresh)->Arg(30)->Arg(31)->Apply(bench::FiveTimesThree);

void BM_PlainCopy(benchmark::State& state) {
  const auto& rows = gBig[state.range(0)];
  for (auto _ : state) {
    std::vector<std::vector<std::string>> copy = rows;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1)->Apply(bench::FiveTimesThree);

void BM_RefreshTable(benchmark::State& state) {
  const int variant = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    LoadBig(variant);
    state.ResumeTiming();
    Form()->RefreshTable(true);
  }
}
BENCHMARK(BM_RefreshTable)->Arg(0)->Arg(1)->Apply(bench::FiveTimesThree);

}  // namespace

int main(int argc, char** argv) {
  kestrin::TuneAllocator();  // as the hosts set it up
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
  WriteSettings();
  BuildBig();
  ReportRefreshMemory();
  bench::TBestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(nullptr);
  std::printf("\n");
  const double shell = reporter.Best("BM_ShellCsvExport");
  for (int layout : {30, 31}) {
    const double fetch = reporter.Best("BM_FetchIntoMasterGrid/" + std::to_string(layout));
    if (shell > 0 && fetch > 0)
      std::printf("ratio fetch (layout %d) / sqlite3 -csv = %.2f\n", layout, fetch / shell);
    const double whole = reporter.Best("BM_FetchAndRefresh/" + std::to_string(layout));
    if (shell > 0 && whole > 0)
      std::printf(
          "ratio fetch + table refresh (layout %d) / sqlite3 -csv = %.2f (goal: at most 1.50) %s\n",
          layout, whole / shell, whole / shell <= 1.5 ? "met" : "NOT MET");
  }
  for (int variant : {0, 1}) {
    const double copy = reporter.Best("BM_PlainCopy/" + std::to_string(variant));
    const double refresh = reporter.Best("BM_RefreshTable/" + std::to_string(variant));
    if (copy > 0 && refresh > 0)
      std::printf(
          "ratio table refresh 1000 x 1000 (%s) / plain copy = %.2f (goal: at most 3.00) %s\n",
          variant ? "weekend columns blank" : "every cell filled", refresh / copy,
          refresh / copy <= 3 ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return 0;
}
