// bench_coil_backends again without Google Benchmark, for targets that have none (WebAssembly
// under Node: bench/wasm.sh): the CPU cost of one length-and-weight calculation in each extended
// backend as a ratio to plain doubles, timed by the standard clock. Each round times every
// backend on the same number of calculations, one after the other, so that a load on a shared
// machine falls on all of them alike; the median of the rounds' ratios is printed.
//   bench_coil_backends_timed [ROUNDS=9]
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/coil_workload.h"
#include "calc/extended.h"
#include "calc/fpu.h"

namespace {

using palvenor::bench::Coil;
using palvenor::bench::COILS;

volatile double sink;

// Not inlined into the caller: a WebAssembly engine optimises a function that is called again
// and again, never the one loop that runs the whole time.
template <double (*Weight)(const Coil&)>
[[gnu::noinline]] void Run(long count) {
  double sum = 0;
  for (long i = 0; i < count; ++i) sum += Weight(COILS[static_cast<std::size_t>(i) % COILS.size()]);
  sink = sum;
}

struct Backend {
  std::string name;
  void (*run)(long);
  std::vector<double> nanoseconds;  // per calculation, one per round
};

// Nanoseconds per calculation over count calculations, in slices of 1000 calls.
double Time(void (*run)(long), long count) {
  const auto start = std::chrono::steady_clock::now();
  for (long done = 0; done < count; done += 1000) run(1000);
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / static_cast<double>(count);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace palvenor;
  InitFloatingPoint();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::vector<Backend> backends = {{"PlainDouble", Run<bench::PlainWeight>, {}}};
  if constexpr (LongDoubleExtended::kAvailable) {
    backends.push_back({"LongDoubleExtended", Run<bench::ExtendedWeight<LongDoubleExtended>>, {}});
  }
  backends.push_back({"SoftExtended", Run<bench::ExtendedWeight<SoftExtended>>, {}});

  // Warm up (and let a WebAssembly engine optimise), then size a round to about 0.2 s of the
  // slowest backend.
  long count = 1000;
  double slowest = 0;
  for (Backend& b : backends) {
    Time(b.run, 20000);
    slowest = std::max(slowest, Time(b.run, 20000));
  }
  count = std::max(1000L, static_cast<long>(0.2e9 / slowest) / 1000 * 1000);

  for (int round = 0; round < rounds; ++round) {
    for (Backend& b : backends) b.nanoseconds.push_back(Time(b.run, count));
  }
  std::printf("%-20s %12s  (median of %d rounds of %ld calculations)\n", "Backend", "ns", rounds,
              count);
  for (const Backend& b : backends) {
    std::printf("%-20s %12.1f\n", b.name.c_str(), Median(b.nanoseconds));
  }
  std::printf(
      "\nOne length-and-weight calculation, relative to PlainDouble (median of the "
      "rounds' ratios):\n");
  for (std::size_t i = 1; i < backends.size(); ++i) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      ratios.push_back(backends[i].nanoseconds[round] / backends[0].nanoseconds[round]);
    }
    std::printf("  %-20s %8.1fx\n", backends[i].name.c_str(), Median(ratios));
  }
  return 0;
}
