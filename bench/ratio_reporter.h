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

// Collects CPU times as the benchmark library delivers finished runs, while still passing every
// run on to the normal console output. PrintRatios reads what has been collected, so call it after
// the benchmarks have run.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  CRatioReporter(std::string subject, OutputOptions options)
      : ConsoleReporter(options), m_subject(std::move(subject)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        // Keyed by name, so under repetitions the last run's time replaces the earlier ones.
        m_nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios(const std::string& baseline) const {
    auto base = m_nanoseconds.find(baseline);
    // Without a recorded baseline nothing is printed, and a zero time never becomes the divisor
    // below.
    if (base == m_nanoseconds.end() || base->second <= 0) return;
    std::printf("\n%s, relative to %s (CPU time):\n", m_subject.c_str(), baseline.c_str());
    for (const auto& [name, time] : m_nanoseconds) {
      if (name != baseline) std::printf("  %-20s %8.1fx\n", name.c_str(), time / base->second);
    }
  }

 private:
  std::string m_subject;
  std::map<std::string, double> m_nanoseconds;
};

}  // namespace palvenor::bench
