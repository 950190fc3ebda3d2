// Cost of one correctly rounded ln, as a ratio to the library's log (not correctly rounded):
// CorrectlyRoundedLog as the programs use it (its quick stage nearly always decides), its
// double-double and triple-double stages alone, and x87 logl for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <random>

#include "bench/ratio_reporter.h"
#include "calc/correctly_rounded_log.h"
#include "calc/correctly_rounded_log_portable.h"
#include "calc/fpu.h"

namespace {

// Arguments as the coil formulas produce them (1 .. 1e6), a quarter of them just above 1.
const std::array<double, 1024> ARGUMENTS = [] {
  std::array<double, 1024> a{};
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> coil(1.0, 1e6);
  std::uniform_int_distribution<int> steps(1, 1 << 20);
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = i % 4 ? coil(random) : 1 + std::ldexp(steps(random), -52);
  }
  return a;
}();

double LibraryLog(double z) { return std::log(z); }

#if LDBL_MANT_DIG == 64
double Logl(double z) { return static_cast<double>(logl(static_cast<long double>(z))); }
#endif

double FirstStageOnly(double z) {
  double result = 0;
  palvenor::detail::PortableLogFirstStage(z, &result);
  return result;
}

double SecondStageOnly(double z) {
  double result = 0;
  palvenor::detail::PortableLogSecondStage(z, &result);
  return result;
}

template <double (*Log)(double)>
void BenchLog(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    double z = ARGUMENTS[next++ % ARGUMENTS.size()];
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(Log(z));
  }
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  benchmark::RegisterBenchmark("LibraryLog", BenchLog<LibraryLog>);
#if LDBL_MANT_DIG == 64
  benchmark::RegisterBenchmark("Logl", BenchLog<Logl>);
#endif
  benchmark::RegisterBenchmark("CorrectlyRoundedLog", BenchLog<palvenor::CorrectlyRoundedLog>);
  benchmark::RegisterBenchmark("PortableFirstStage", BenchLog<FirstStageOnly>);
  benchmark::RegisterBenchmark("PortableSecondStage", BenchLog<SecondStageOnly>);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  palvenor::bench::CRatioReporter reporter(
      "One correctly rounded ln", isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                        : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios("LibraryLog");
  benchmark::Shutdown();
  return 0;
}
