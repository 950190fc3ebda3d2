// Google Benchmark's console report, plus each benchmark's CPU time as a ratio to a named
// baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace palvenor::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::string subject, OutputOptions options)
      : ConsoleReporter(options), subject_(std::move(subject)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        nanoseconds_[run.benchmark_name()] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios(const std::string& baseline) const {
    auto base = nanoseconds_.find(baseline);
    if (base == nanoseconds_.end() || base->second <= 0) return;
    std::printf("\n%s, relative to %s (CPU time):\n", subject_.c_str(), baseline.c_str());
    for (const auto& [name, time] : nanoseconds_) {
      if (name != baseline) std::printf("  %-20s %8.1fx\n", name.c_str(), time / base->second);
    }
  }

 private:
  std::string subject_;
  std::map<std::string, double> nanoseconds_;
};

}  // namespace palvenor::bench
