// The planner's searches rest on this: over the window's ranges the length, and so the weight,
// never decrease as the outer diameter grows (the argument is in plan/outer_diameter.h). Here
// it is checked on neighbouring doubles: sampled all over the ranges, and on long runs of
// consecutive doubles where the results are smallest and largest.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calc/coil.h"
#include "calc/fpu.h"
#include "tests/plan/plan_test_support.h"

namespace palvenor {
namespace {

using test::Below;

void ExpectNonDecreasingFrom(double D, double d, double G, double t, int run) {
  double length = ComputeSheetLength(D, d, t);
  double weight = ComputeCoilWeight(G, length, t);
  for (int i = 0; i < run; ++i) {
    const double next = std::nextafter(D, INFINITY);
    const double nextLength = ComputeSheetLength(next, d, t);
    const double nextWeight = ComputeCoilWeight(G, nextLength, t);
    ASSERT_GE(nextLength, length) << "D " << D << " d " << d << " t " << t;
    ASSERT_GE(nextWeight, weight) << "D " << D << " d " << d << " G " << G << " t " << t;
    D = next;
    length = nextLength;
    weight = nextWeight;
  }
}

TEST(ModelMonotonicity, NeighbouringDiametersSampledOverTheRanges) {
  InitFloatingPoint();
  std::mt19937_64 random(1);
  for (int i = 0; i < 100000; ++i) {
    const test::RandomCoil c = test::MakeRandomCoil(random);
    // Down to the inner diameter: a cut plan unwinds that far.
    const double D = c.d + (c.D - c.d) * std::uniform_real_distribution<double>(0, 1)(random);
    ExpectNonDecreasingFrom(D, c.d, c.G, c.t, 1);
  }
}

TEST(ModelMonotonicity, RunsOfConsecutiveDiametersAtTheEdges) {
  InitFloatingPoint();
  const double thicknesses[] = {0.3, 0.30000000000000004, 1, 2, 7.3, 29.999999999999996, 30};
  const double inner[] = {130, 300, 760, 1000};
  for (double t : thicknesses) {
    for (double d : inner) {
      ExpectNonDecreasingFrom(d, d, 3000, t, 3000);  // from D = d up
      ExpectNonDecreasingFrom(d > 300 ? d : 300, d, 30, t, 3000);
      double top = 2150;
      for (int i = 0; i < 3000; ++i) top = Below(top);
      ExpectNonDecreasingFrom(top, d, 3000, t, 3000);  // up to D = 2150
    }
  }
}

}  // namespace
}  // namespace palvenor
