// bench_coil_backends again without Google Benchmark, for targets that have none (WebAssembly
// under Node: bench/wasm.sh): the cost of one length-and-weight calculation in each extended
// backend as a ratio to plain doubles, timed by the standard clock.
//
// The machine may be shared: a process that is not running still sees the clock move. So every
// backend is timed in many short slices (about 0.2 ms each, shorter than the time a busy system
// lets a process run undisturbed), taken in turns with the other backends; the fastest slice of
// each is the least disturbed measure of it, and their ratio is printed beside the ratio of
// the medians.
//   bench_coil_backends_timed [ROUNDS=20]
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
  long slice = 1;                   // calculations per slice
  std::vector<double> nanoseconds;  // per calculation, one per slice
};

double Seconds(void (*run)(long), long count) {
  const auto start = std::chrono::steady_clock::now();
  run(count);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  constexpr int SLICES_PER_ROUND = 25;
  constexpr double SLICE_SECONDS = 0.2e-3;
  std::vector<Backend> backends = {{"PlainDouble", Run<bench::PlainWeight>, 1, {}}};
  if constexpr (CLongDoubleExtended::AVAILABLE) {
    backends.push_back(
        {"LongDoubleExtended", Run<bench::ExtendedWeight<CLongDoubleExtended>>, 1, {}});
  }
  backends.push_back({"SoftExtended", Run<bench::ExtendedWeight<SoftExtended>>, 1, {}});

  // Warm up (a WebAssembly engine optimises meanwhile), then size each backend's slice from its
  // fastest of a few short runs.
  for (Backend& b : backends) {
    double fastest = 1;
    for (int i = 0; i < 200; ++i) fastest = std::min(fastest, Seconds(b.run, 100) / 100);
    b.slice = std::max(1L, static_cast<long>(SLICE_SECONDS / fastest));
  }

  for (int round = 0; round < rounds; ++round) {
    for (Backend& b : backends) {
      for (int i = 0; i < SLICES_PER_ROUND; ++i) {
        b.nanoseconds.push_back(Seconds(b.run, b.slice) * 1e9 / static_cast<double>(b.slice));
      }
    }
  }
  const auto best = [](const Backend& b) {
    return *std::min_element(b.nanoseconds.begin(), b.nanoseconds.end());
  };
  std::printf("%-20s %10s %10s  (%d slices of about %.1f ms each)\n", "Backend", "best ns",
              "median ns", rounds * SLICES_PER_ROUND, SLICE_SECONDS * 1e3);
  for (const Backend& b : backends) {
    std::printf("%-20s %10.1f %10.1f\n", b.name.c_str(), best(b), Median(b.nanoseconds));
  }
  std::printf(
      "\nOne length-and-weight calculation, relative to PlainDouble (fastest slices; "
      "medians):\n");
  for (std::size_t i = 1; i < backends.size(); ++i) {
    std::printf("  %-20s %8.1fx %8.1fx\n", backends[i].name.c_str(),
                best(backends[i]) / best(backends[0]),
                Median(backends[i].nanoseconds) / Median(backends[0].nanoseconds));
  }
  return 0;
}
