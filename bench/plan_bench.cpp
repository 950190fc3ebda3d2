// The planner's cost as a ratio to one forward calculation (the window's length and weight):
// an outer diameter found exactly from a target length or weight, with the goal of at most 10
// forward calculations' time per solve, and a cut plan of ten pieces for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "bench/ratio_reporter.h"
#include "calc/coil.h"
#include "calc/fpu.h"
#include "plan/cut_plan.h"
#include "plan/outer_diameter.h"
#include "tests/common/random_coils.h"

namespace {

struct Case {
  double D, d, G, t;
  double length, weight;        // the coil's own results: the targets
  double anyLength, anyWeight;  // targets anywhere within reach
};

// Coils all over the window's ranges, as the planner's tests draw them.
std::vector<Case> MakeCases() {
  // The fixed seed makes repeated runs of one build time the same coils.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Case> cases;
  for (int i = 0; i < 1024; ++i) {
    const palvenor::test::RandomCoil coil = palvenor::test::MakeRandomCoil(random);
    Case c{};
    c.D = coil.D;
    c.d = coil.d;
    c.G = coil.G;
    c.t = coil.t;
    c.length = palvenor::ComputeSheetLength(c.D, c.d, c.t);
    c.weight = palvenor::ComputeCoilWeight(c.G, c.length, c.t);
    // The factor runs from 0.5 up to 1.5, so a coil 1000 long gives a target between 500 and 1500.
    // The weight draws its own factor, independent of this one.
    c.anyLength = c.length * (0.5 + unit(random));
    c.anyWeight = c.weight * (0.5 + unit(random));
    cases.push_back(c);
  }
  return cases;
}

// Built on the first call and shared by all the benchmarks, so that their ratios compare work on
// the same coils.
const std::vector<Case>& Cases() {
  static const std::vector<Case> CASES = MakeCases();
  return CASES;
}

void Forward(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    // A copy, as DoNotOptimize makes the compiler assume that its argument has changed; the
    // calculation can then be neither folded nor moved out of the loop. The index wraps, so
    // iteration 1025 takes the first coil again.
    Case c = Cases()[next++ % Cases().size()];
    benchmark::DoNotOptimize(c);
    const double length = palvenor::ComputeSheetLength(c.D, c.d, c.t);
    benchmark::DoNotOptimize(palvenor::ComputeCoilWeight(c.G, length, c.t));
  }
}

// OWN picks the coil's own result as the target, one that a known diameter, c.D, produces;
// otherwise the target is the scaled one, which need not match any diameter drawn. Both parameters
// are fixed at compile time, so choosing the target adds next to nothing to the timed loop.
template <palvenor::PlanQuantity QUANTITY, bool OWN>
void Solve(benchmark::State& state) {
  std::size_t next = 0;
  palvenor::DiameterRequest r;
  r.quantity = QUANTITY;
  for (auto _ : state) {
    const Case& c = Cases()[next++ % Cases().size()];
    r.innerDiameter = c.d;
    r.width = c.G;
    r.thickness = c.t;
    const bool length = QUANTITY == palvenor::PlanQuantity::LENGTH;
    r.target = OWN ? (length ? c.length : c.weight) : (length ? c.anyLength : c.anyWeight);
    benchmark::DoNotOptimize(palvenor::SolveOuterDiameter(r));
  }
}

void SolveInImperialUnits(benchmark::State& state) {
  std::size_t next = 0;
  palvenor::DiameterRequest r;
  r.units = {palvenor::SizeUnit::INCH, palvenor::LengthUnit::FOOT, palvenor::WeightUnit::POUND};
  for (auto _ : state) {
    const Case& c = Cases()[next++ % Cases().size()];
    // The drawn sizes are in millimetres: 508 becomes 20 inches. These divisions are inside the
    // timed loop, but are tiny beside a solve.
    r.innerDiameter = c.d / 25.4;
    r.width = c.G / 25.4;
    r.thickness = c.t / 25.4;
    r.target = c.anyWeight * 2.2;
    benchmark::DoNotOptimize(palvenor::SolveOuterDiameter(r));
  }
}

// The rule and the piece count stay the same throughout; only the master coil changes from one
// iteration to the next.
void CutPlanOfTenPieces(benchmark::State& state) {
  std::size_t next = 0;
  palvenor::CutRequest r;
  r.rule = palvenor::CutRule::EQUAL_PIECES;
  r.pieceCount = 10;
  for (auto _ : state) {
    const Case& c = Cases()[next++ % Cases().size()];
    r.master.outerDiameter = c.D;
    r.master.innerDiameter = c.d;
    r.master.width = c.G;
    r.master.thickness = c.t;
    benchmark::DoNotOptimize(palvenor::PlanCuts(r));
  }
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  // Builds the coils before any timing starts, or the first benchmark to run would pay for all
  // 1024. It follows InitFloatingPoint so that the targets are computed under the same
  // floating-point set-up as the timed calls.
  Cases();
  using palvenor::PlanQuantity;
  // The baseline: its name must stay the one given to PrintRatios below.
  benchmark::RegisterBenchmark("Forward", Forward);
  benchmark::RegisterBenchmark("SolveOwnLength", Solve<PlanQuantity::LENGTH, true>);
  benchmark::RegisterBenchmark("SolveOwnWeight", Solve<PlanQuantity::WEIGHT, true>);
  benchmark::RegisterBenchmark("SolveAnyLength", Solve<PlanQuantity::LENGTH, false>);
  benchmark::RegisterBenchmark("SolveAnyWeight", Solve<PlanQuantity::WEIGHT, false>);
  benchmark::RegisterBenchmark("SolveAnyWeightPerWidth",
                               Solve<PlanQuantity::WEIGHT_PER_WIDTH, false>);
  benchmark::RegisterBenchmark("SolveImperial", SolveInImperialUnits);
  benchmark::RegisterBenchmark("CutPlanOf10Pieces", CutPlanOfTenPieces);
  // Takes the library's own flags out of argv, so whatever is left for the next check is a
  // mistyped or unknown argument.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  palvenor::bench::CRatioReporter reporter(
      "The planner", isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                           : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios("Forward");
  // Printed for the reader to compare by eye: the exit status is 0 whatever the ratios are.
  std::printf("  goal: each Solve at most 10x\n");
  benchmark::Shutdown();
  return 0;
}
