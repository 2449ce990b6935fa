// Sorting a shown table of 100,000 rows by one column, the way the sort
// commands do (each cell read once, pairs compared by the sort rule, the rows
// and their heights moved), next to two baselines measured in the same run:
// std::stable_sort on keys read beforehand, and GNU sort on the same column
// written to a file (`sort -s -g` for numbers, `LC_ALL=C sort -s` for texts).
// Goals: at most 2 times the pre-read sort, and faster than GNU sort.
//
//   bench_sort [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchKit.h"
#include "framework/ModuleForm.h"
#include "services/gridpack/NewGrid.h"

namespace {

using namespace kestrin;
namespace fs = std::filesystem;

constexpr int kRows = 100000;
// Column 1: prices with two decimals, a few blanks and "NA"; column 2: names.
std::vector<std::vector<std::string>> gRows;
std::string gFile[3];

void Prepare() {
  std::mt19937 rng(20261215);
  const char* parts[] = {"山海", "航新", "雲鵬", "佳航", "豐峰",
                         "匯聯", "長新", "恒鑫", "騰和", "光博"};
  const char* trades[] = {"建設", "證券", "酒業", "新材", "物流", "電氣", "銀行", "化工"};
  gRows.assign(kRows + 1, std::vector<std::string>(3));
  gRows[0] = {"", "收盤價(元)", "名稱"};
  for (int r = 1; r <= kRows; ++r) {
    char buf[32];
    const unsigned x = rng();
    if (x % 97 == 0)
      gRows[r][1] = x % 2 ? "" : "NA";
    else
      std::snprintf(buf, sizeof buf, "%.2f", (x % 10000000) / 100.0);
    if (x % 97 != 0) gRows[r][1] = buf;
    gRows[r][2] = std::string(parts[rng() % 10]) + parts[rng() % 10] + trades[rng() % 8] +
                  std::to_string(rng() % 1000);
    gRows[r][0] = std::to_string(r);
  }
  for (int c : {1, 2}) {
    gFile[c] = (fs::temp_directory_path() / ("kestrin-sort-bench-" + std::to_string(getpid()) +
                                             "-" + std::to_string(c) + ".txt"))
                   .string();
    std::ofstream out(gFile[c]);
    for (int r = 1; r <= kRows; ++r) out << gRows[r][c] << '\n';
  }
  std::atexit([] {
    for (int c : {1, 2}) std::remove(gFile[c].c_str());
  });
}

TNewGrid& Grid() {
  static TNewGrid* grid = [] {
    auto* g = new TNewGrid(nullptr);
    g->SetColCount(3);
    return g;
  }();
  return *grid;
}

void BM_GridSort(benchmark::State& state) {
  const int col = static_cast<int>(state.range(0));
  TNewGrid& g = Grid();
  TSortOptions opt;
  opt.Compare = &SortCompare;
  opt.Number = &ReadSortNumber;
  std::vector<int> order;
  for (auto _ : state) {
    state.PauseTiming();
    g.AssignRows(gRows);
    state.ResumeTiming();
    g.SortByColumn(col, opt, &order);
  }
}
BENCHMARK(BM_GridSort)->Arg(1)->Arg(2)->Apply(bench::FiveTimesThree);

// The same sort with every key read beforehand: numbers and texts as the
// rule reads them, then only std::stable_sort over them.
struct Key {
  double value;
  const std::string* text;
  int row;
  bool number;
};

void BM_StableSortPreRead(benchmark::State& state) {
  const int col = static_cast<int>(state.range(0));
  std::vector<Key> read(kRows), keys;
  for (int r = 1; r <= kRows; ++r) {
    Key& k = read[static_cast<size_t>(r - 1)];
    k.text = &gRows[static_cast<size_t>(r)][static_cast<size_t>(col)];
    k.row = r;
    k.number = ReadSortNumber(*k.text, k.value);
  }
  for (auto _ : state) {
    state.PauseTiming();
    keys = read;
    state.ResumeTiming();
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      if (a.number && b.number) return a.value < b.value;
      return *a.text < *b.text;
    });
    benchmark::DoNotOptimize(keys.data());
  }
}
BENCHMARK(BM_StableSortPreRead)->Arg(1)->Arg(2)->Apply(bench::FiveTimesThree);

void BM_GnuSort(benchmark::State& state) {
  const int col = static_cast<int>(state.range(0));
  const std::string cmd =
      (col == 1 ? "sort -s -g '" : "LC_ALL=C sort -s '") + gFile[col] + "' > /dev/null";
  for (auto _ : state) {
    if (bench::RunShell(cmd) != 0) state.SkipWithError("sort failed");
  }
}
BENCHMARK(BM_GnuSort)->Arg(1)->Arg(2)->Apply(bench::FiveTimesThree);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Prepare();
  bench::TBestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(nullptr);
  std::printf("\n");
  for (int col : {1, 2}) {
    const std::string arg = std::to_string(col);
    const double grid = reporter.Best("BM_GridSort/" + arg);
    const double pre = reporter.Best("BM_StableSortPreRead/" + arg);
    const double gnu = reporter.Best("BM_GnuSort/" + arg);
    const char* what = col == 1 ? "numeric column" : "text column";
    if (grid > 0 && pre > 0)
      std::printf(
          "ratio sort (%s) / std::stable_sort on pre-read keys = %.2f (goal: at most 2.00) %s\n",
          what, grid / pre, grid / pre <= 2 ? "met" : "NOT MET");
    if (grid > 0 && gnu > 0)
      std::printf("ratio sort (%s) / GNU sort = %.2f (goal: below 1.00) %s\n", what, grid / gnu,
                  grid < gnu ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return 0;
}
