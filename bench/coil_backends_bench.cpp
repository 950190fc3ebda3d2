// Cost of one length-and-weight calculation in each extended-arithmetic backend, as a ratio to
// the same steps in plain doubles with the library's log (what a naive port would compute).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>

#include "bench/coil_workload.h"
#include "bench/ratio_reporter.h"
#include "calc/extended.h"
#include "calc/fpu.h"

namespace {

using palvenor::bench::Coil;
using palvenor::bench::COILS;

template <double (*Weight)(const Coil&)>
void BenchCoils(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    Coil coil = COILS[next++ % COILS.size()];
    benchmark::DoNotOptimize(coil);
    benchmark::DoNotOptimize(Weight(coil));
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace palvenor;
  InitFloatingPoint();
  benchmark::RegisterBenchmark("PlainDouble", BenchCoils<bench::PlainWeight>);
  if constexpr (CLongDoubleExtended::AVAILABLE) {
    benchmark::RegisterBenchmark("LongDoubleExtended",
                                 BenchCoils<bench::ExtendedWeight<CLongDoubleExtended>>);
  }
  benchmark::RegisterBenchmark("SoftExtended", BenchCoils<bench::ExtendedWeight<SoftExtended>>);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  // Colour only on a terminal: the script's output is often kept in a file.
  bench::CRatioReporter reporter("One length-and-weight calculation",
                                 isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                       : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios("PlainDouble");
  benchmark::Shutdown();
  return 0;
}
