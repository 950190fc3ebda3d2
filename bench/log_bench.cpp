// Cost of one correctly rounded ln, as a ratio to the library's log (not correctly rounded):
// the configured CorrectlyRoundedLog (x87 logl bracket, then MPFR or the portable path), the
// portable path alone, its triple-double stage alone, x87 logl and MPFR's mpfr_log.
#include <benchmark/benchmark.h>
#include <mpfr.h>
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
const std::array<double, 1024> kArguments = [] {
  std::array<double, 1024> a{};
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> coil(1.0, 1e6);
  std::uniform_int_distribution<int> steps(1, 1 << 20);
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = i % 4 ? coil(random) : 1 + std::ldexp(steps(random), -52);
  }
  return a;
}();

double MpfrLog(double z) {
  mpfr_t x;
  mpfr_init2(x, 53);
  mpfr_set_d(x, z, MPFR_RNDN);
  mpfr_log(x, x, MPFR_RNDN);
  const double result = mpfr_get_d(x, MPFR_RNDN);
  mpfr_clear(x);
  return result;
}

double LibraryLog(double z) { return std::log(z); }

#if LDBL_MANT_DIG == 64
double Logl(double z) { return static_cast<double>(logl(static_cast<long double>(z))); }
#endif

double SecondStageOnly(double z) {
  double result = 0;
  palvenor::detail::PortableLogSecondStage(z, &result);
  return result;
}

template <double (*Log)(double)>
void BenchLog(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    double z = kArguments[next++ % kArguments.size()];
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
  benchmark::RegisterBenchmark("PortableLog", BenchLog<palvenor::PortableCorrectlyRoundedLog>);
  benchmark::RegisterBenchmark("PortableSecondStage", BenchLog<SecondStageOnly>);
  benchmark::RegisterBenchmark("MpfrLog", BenchLog<MpfrLog>);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  palvenor::bench::RatioReporter reporter(
      "One correctly rounded ln", isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                        : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios("LibraryLog");
  benchmark::Shutdown();
  return 0;
}
