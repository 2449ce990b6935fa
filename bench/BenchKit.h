// What the benchmark programs share: the reporter that keeps each
// benchmark's fastest repetition for the ratios, the usual timing of a
// benchmark, and (BenchData.h) shell commands, SQL texts and test tables.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/BenchData.h"

namespace kestrin::bench {

// Keeps the fastest repetition of each benchmark, by its name with the
// argument ("BM_Sort/2"; a benchmark without arguments by its name alone).
class TBestReporter : public benchmark::ConsoleReporter {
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

// Milliseconds of wall time, five iterations, three repetitions.
inline void FiveTimesThree(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
}

}  // namespace kestrin::bench
