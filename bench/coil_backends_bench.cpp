// Cost of one length-and-weight calculation in each extended-arithmetic backend, as a ratio to
// the same steps in plain doubles with the library's log (what a naive port would compute).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "calc/coil_constants.h"
#include "calc/coil_model.h"
#include "calc/extended.h"
#include "calc/fpu.h"

namespace {

struct Coil {
  double D, d, G, t;
};

// Coils from the worked table: a spread of angles and of arguments to the logarithm.
constexpr std::array<Coil, 8> kCoils = {{
    {1300, 760, 1000, 2},
    {1000, 500, 1250, 1.5},
    {2150, 130, 3000, 0.5},
    {2150, 130, 3000, 0.3},
    {2150, 130, 3000, 30},
    {300, 130, 30, 30},
    {300, 130, 30, 0.3},
    {760, 760, 1000, 2},
}};

double PlainArcLength(double theta, double kd) {
  const double root = std::sqrt(theta * theta + 1);
  return (std::log(theta + root) + root * theta) * kd / 2 / 1000;
}

double PlainSheetLength(double D, double d, double t) {
  using namespace palvenor;
  const double k = t / 2 / COIL_PI * PITCH_FACTOR;
  const double thetaIn = (d / 2 - t * INNER_OFFSET_FACTOR) / k;
  const double thetaOut = (D / 2 - t * OUTER_OFFSET_FACTOR) / k;
  return PlainArcLength(thetaOut, k) - PlainArcLength(thetaIn, k);
}

double PlainWeight(const Coil& c) {
  const double length = PlainSheetLength(c.D, c.d, c.t);
  return c.G * length * c.t * palvenor::STEEL_DENSITY_FACTOR;
}

template <class X>
double ExtendedWeight(const Coil& c) {
  const double length = palvenor::ComputeSheetLengthWith<X>(c.D, c.d, c.t);
  return palvenor::ComputeCoilWeightWith<X>(c.G, length, c.t);
}

template <double (*Weight)(const Coil&)>
void BenchCoils(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    Coil coil = kCoils[next++ % kCoils.size()];
    benchmark::DoNotOptimize(coil);
    benchmark::DoNotOptimize(Weight(coil));
  }
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  benchmark::RegisterBenchmark("PlainDouble", BenchCoils<PlainWeight>);
  if constexpr (palvenor::LongDoubleExtended::kAvailable) {
    benchmark::RegisterBenchmark("LongDoubleExtended",
                                 BenchCoils<ExtendedWeight<palvenor::LongDoubleExtended>>);
  }
  benchmark::RegisterBenchmark("SoftExtended", BenchCoils<ExtendedWeight<palvenor::SoftExtended>>);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  // Colour only on a terminal: the script's output is often kept in a file.
  palvenor::bench::RatioReporter reporter("One length-and-weight calculation",
                                          isatty(STDOUT_FILENO)
                                              ? benchmark::ConsoleReporter::OO_Color
                                              : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios("PlainDouble");
  benchmark::Shutdown();
  return 0;
}
