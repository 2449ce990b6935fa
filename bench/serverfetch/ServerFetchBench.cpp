// The fetch of 300 companies × 10 items × 250 dates of the daily quotes into
// a table through CorpFetch, from the SQLite file and from a database
// server over its local socket, in one run, each timed whole as the user's Go
// button runs it: the store opened (for the server the session the previous
// store left, and the catalogue read again), the slice read, titles, scripts
// and cells written. Two shapes: the automatic layout of such a query (one
// item's page, 300 × 250, layout 11), and every cell (layout 30). The ratio
// server / file of each goes to the benchmark table with its goal of 1.5.
//
//   bench_serverfetch [--runs N]
// prints, for the table of `kestrin-bench --table`, one line per shape:
// "OPERATION<TAB>PEER<TAB>server ms<TAB>file ms", each the fastest of N (9)
// fetches, the file's and the server's taken in turn.
//
// The program uses the scale-2 sample beside it (build/bench-data, generated
// with kestrin-sample the first time), starts a throw-away server with the
// tests' script (tests/pgserver/pg-test-server.sh), loads the sample into it
// (the rows of the daily quotes and of the catalogue; the other tables
// empty), checks that both backends hand over the same table, and stops the
// server at the end.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "bench/BenchData.h"
#include "data/SampleServer.h"
#include "platform/SysUtils.h"
#include "services/corpfetch/CorpFetch.h"
#include "services/datastore/DataStore.h"
#include "services/pickkit/PickKit.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrin;
using Clock = std::chrono::steady_clock;

const std::string kTable = "SGP_PRICE_D";
const std::string kOption = "NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;";
const std::string kPeer = "the same fetch from the SQLite file";

std::string gFileData, gServerData, gState, gScript;
TCorList gCodes;
TEdbList gItems;
TDateList gDates;

// Keeps the table a fetch hands over.
struct TTableSink : TFetchSink {
  TCellBlock Cells;
  void Table(TCellBlock&& cells) override { Cells = std::move(cells); }
  void Progress(size_t, size_t) override {}
  bool StopRequested() override { return false; }
};

TCellBlock Fetch(const std::string& data, int layout) {
  TTableSink sink;
  PUTFSHLRBDE({"C", data, layout, -1, "GPDM+BDSJ", "4", kOption, gDates, gItems, gCodes}, sink,
              kTable, "D");
  return std::move(sink.Cells);
}

// Every cell of the table, for comparing the two backends.
std::string Cells(const TCellBlock& t) {
  std::string s;
  for (const std::string& cell : t.Texts()) (s += cell) += '\t';
  return s;
}

size_t Filled(const TCellBlock& t) {
  size_t n = 0;
  for (int r = 3; r < t.RowCount(); ++r)
    for (int c = 3; c < t.ColCount(); ++c) n += !t.Cell(c, r).empty();
  return n;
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
                      "' start '" + gState + "' >&2") != 0 ||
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
  auto store = TDataStore::OpenFolder(gFileData);
  // The catalogue whole, of the data tables only the one read.
  sample::TLoadOptions load;
  for (const auto& t : store->Tables())
    if (t.Name != kTable) load.WithoutRows.insert(t.Name);
  std::fprintf(stderr, "Loading the daily quotes of the sample into the server ...\n");
  sample::CopyDatabaseToServer(gFileData + kDataBaseFileName, conn, load);
  // The load's pages written out, as on a server whose nightly load is long
  // done when the desktops start their day.
  if (bench::RunShell("psql -q '" + admin + "' -c 'CHECKPOINT' >/dev/null") != 0) {
    std::fprintf(stderr, "the server did not take a checkpoint\n");
    std::exit(1);
  }
  gServerData = env + "-server/data/";
  fs::create_directories(gServerData);
  sample::WriteConnectionFile(gServerData, conn);

  for (const auto& c : store->Codes(kTable))
    if (gCodes.size() < 300) gCodes.push_back(pick::CodeRecord(c, kTable));
  for (const auto& it : store->Items(kTable))
    if (gItems.size() < 10) gItems.push_back(pick::ItemRecord(it, kTable));
  for (auto& d : store->LastDates(kTable, 250, "20261231")) gDates.push_back({d, 1});

  // Both backends must deliver the same table.
  for (int layout : {11, 30}) {
    const auto fromFile = Fetch(gFileData, layout), fromServer = Fetch(gServerData, layout);
    std::fprintf(stderr,
                 "%zu codes x %zu items x %zu dates (%s..%s), layout %d: %d x %d table, %zu "
                 "cells filled\n",
                 gCodes.size(), gItems.size(), gDates.size(), gDates.front().Date.c_str(),
                 gDates.back().Date.c_str(), layout, fromFile.ColCount(), fromFile.RowCount(),
                 Filled(fromFile));
    if (Filled(fromFile) < 10000 || Cells(fromFile) != Cells(fromServer)) {
      std::fprintf(stderr, "the two backends disagree\n");
      std::exit(1);
    }
  }
}

double Ms(const std::function<void()>& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  if (argc >= 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  Prepare();
  struct TShape {
    const char* Operation;
    int Layout;
  };
  for (const TShape& s : {TShape{"server-fetch-page", 11}, TShape{"server-fetch-all", 30}}) {
    double file = 0, server = 0;
    for (int k = 0; k < runs; ++k) {
      const double f = Ms([&] { Fetch(gFileData, s.Layout); });
      const double v = Ms([&] { Fetch(gServerData, s.Layout); });
      file = k ? std::min(file, f) : f;
      server = k ? std::min(server, v) : v;
    }
    std::printf("%s\t%s\t%.3f\t%.3f\n", s.Operation, kPeer.c_str(), server, file);
    std::fprintf(stderr, "layout %d: from the file %.1f ms, from the server %.1f ms: ratio %.2f\n",
                 s.Layout, file, server, server / file);
  }
  std::fflush(nullptr);
  return 0;
}
