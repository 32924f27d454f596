#pragma once
// A console reporter that also remembers each benchmark's figures, so a program can print its
// ratios against the peers after the table:
//
//   bench::SummaryReporter reporter;
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   if (auto* ours = reporter.Find("BM_Send/8")) ... ours->cpuNs ...
//
// With --benchmark_repetitions the median stands for a benchmark; otherwise its single run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct RunFigures {
  double realNs = 0;  // wall time per iteration
  double cpuNs = 0;   // CPU time per iteration
  std::map<std::string, double> counters;
  double Counter(const std::string& name) const {
    auto it = counters.find(name);
    return it == counters.end() ? 0 : it->second;
  }
};

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      const std::string name = r.run_name.str();
      if (!median && medians_.count(name)) continue;
      if (median) medians_[name] = true;
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      RunFigures& f = runs_[name];
      f.realNs = r.GetAdjustedRealTime() * toNs;
      f.cpuNs = r.GetAdjustedCPUTime() * toNs;
      for (const auto& [key, counter] : r.counters) f.counters[key] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The figures of a benchmark by its full name ("BM_StoreEndFrameCommit/20"), or nullptr.
  const RunFigures* Find(const std::string& name) const {
    auto it = runs_.find(name);
    return it == runs_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, RunFigures> runs_;
  std::map<std::string, bool> medians_;
};

}  // namespace bench
