// The plug-in call sequence (load, find, create, call, free, unregister,
// unload) for each of the seven packages, with the dialog answered at once by
// the scripted presenter so only the sequence is timed. Google Benchmark times
// the sequences; then each package runs 10,000 sequences in a row, each one
// timed, and the median and the process's resident memory before and after
// are printed with the ratio to the 5 ms goal and to a baseline measured in
// the same run (the bare load and unload of the same package).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Declares Exception, which CallPlugin throws.
#include "platform/SysUtils.h"

#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"

namespace kestrin {
namespace {

constexpr double kGoalMs = 5.0;
constexpr int kSoak = 10000;

// The scripted presenter, except that it keeps no log of the forms it was
// shown: 10,000 log lines would be the presenter's growth, not the packages'.
class TAtOncePresenter : public ScriptedPresenter {
 public:
  int ShowModal(TCustomForm& form) override { return mrCancel; }
};

ScriptedPresenter& Presenter() {
  static ScriptedPresenter* p = [] {
    auto owned = std::make_unique<TAtOncePresenter>();
    ScriptedPresenter* raw = owned.get();
    Application()->SetPresenter(std::move(owned));
    return raw;
  }();
  return *p;
}

// The dialog closes as soon as it is shown (cancelled).
void AnswerAtOnce() {
  Presenter();
}

const std::string kTable = "日期\t收盤價\r\n20240102\t1,234.50\r\n20240103\t1,240.00\r\n";

struct Package {
  const char* name;
  const char* file;
  std::function<void()> sequence;
};

const std::vector<Package>& Packages() {
  static const std::vector<Package> packages = {
      {"pkDate", TFDCalr_Cls::kPackage,
       [] { CallPlugin<TFDCalr_Cls>([](TFDCalr_Cls& p) { p.PickDate('D', "C", "20240131"); }); }},
      {"pkDateFmt", TBoxDCls::kPackage,
       [] { CallPlugin<TBoxDCls>([](TBoxDCls& p) { p.PickDateFormat("C", "00", 1, 0); }); }},
      {"pkNaFmt", TNaBoxCls::kPackage,
       [] { CallPlugin<TNaBoxCls>([](TNaBoxCls& p) { p.PickNaFormat("C", "0 "); }); }},
      {"pkColWidth", TSGDWCls::kPackage,
       [] {
         bool a = false;
         int w = 120;
         CallPlugin<TSGDWCls>([&](TSGDWCls& p) { p.EditColumnWidths("C", a, w); });
       }},
      {"pkLayout", TS3DClass::kPackage,
       [] {
         CallPlugin<TS3DClass>([](TS3DClass& p) { p.PickLayout("C", 10, "3", "/data/", "D0101"); });
       }},
      {"pkTools", TUsrMu_Cls::kPackage,
       [] {
         std::string nenu = "0103;0104;0105;XXXX;0200;0201;0202;XXXX;0306;0400;0401;0402;";
         CallPlugin<TUsrMu_Cls>([&](TUsrMu_Cls& p) {
           p.EditToolMenu(nenu, "C", "檔案,9999;開啟舊檔,0100;列印,0103;\t編輯,9999;複製,0200;\t");
         });
       }},
      {"pkReport", TFD_PrnCls::kPackage,
       [] {
         CallPlugin<TFD_PrnCls>([](TFD_PrnCls& p) {
           p.PrintChinese(0, "3", "SGPSTOCK", "收盤價\r\n\r\n\r\n\r\n", "CN", kTable, nullptr);
         });
       }},
  };
  return packages;
}

void Sequence(benchmark::State& state, const Package& package) {
  for (auto _ : state) {
    AnswerAtOnce();
    package.sequence();
  }
  if (!Presenter().Messages().empty())
    state.SkipWithError(Presenter().Messages().back().Text.c_str());
}

void BareLoad(benchmark::State& state, const Package& package) {
  for (auto _ : state) UnloadPackage(LoadPackage(package.file));
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Times n runs of f one by one; the median in milliseconds.
double MedianMs(int n, const std::function<void()>& f) {
  std::vector<double> times;
  times.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return Median(times);
}

int Soak() {
  std::printf("\n%-11s %12s %9s %12s %10s %13s %12s %10s\n", "package", "median ms", "goal 5ms",
              "bare load ms", "x bare", "RSS before KiB", "after KiB", "growth KiB");
  bool ok = true;
  for (const Package& p : Packages()) {
    double bare = MedianMs(1000, [&] { UnloadPackage(LoadPackage(p.file)); });
    for (int i = 0; i < 100; ++i) AnswerAtOnce(), p.sequence();  // warm up
    Presenter().ClearMessages();
    long before = ResidentKiB();
    double median = MedianMs(kSoak, [&] {
      AnswerAtOnce();
      p.sequence();
    });
    long after = ResidentKiB();
    std::printf("%-11s %12.3f %9.3f %12.3f %10.2f %13ld %12ld %10ld\n", p.name, median,
                median / kGoalMs, bare, bare > 0 ? median / bare : 0.0, before, after,
                after - before);
    if (!Presenter().Messages().empty()) {
      std::printf("  %s: %s\n", p.name, Presenter().Messages().back().Text.c_str());
      ok = false;
    }
    ok = ok && median < kGoalMs;
  }
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kestrin

int main(int argc, char** argv) {
  using namespace kestrin;
  for (const Package& p : Packages()) {
    benchmark::RegisterBenchmark((std::string("Sequence/") + p.name).c_str(),
                                 [&p](benchmark::State& s) { Sequence(s, p); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BareLoad/") + p.name).c_str(),
                                 [&p](benchmark::State& s) { BareLoad(s, p); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return Soak();
}
