// The coil model computed with SoftExtended prints the worked coils' digits, on any machine:
// the arithmetic of WebAssembly and aarch64 builds, checked here without the x87's help.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "calc/coil_model.h"
#include "calc/extended.h"
#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "tests/calc/worked_coils.h"

namespace palvenor {
namespace {

using test::Digits17;
using test::WORKED_COILS;
using test::WorkedCoil;

TEST(SoftExtendedCoil, PrintsTheWorkedDigits) {
  InitFloatingPoint();
  for (const WorkedCoil& c : WORKED_COILS) {
    const double length = ComputeSheetLengthWith<SoftExtended>(c.D, c.d, c.t);
    const double weight = ComputeCoilWeightWith<SoftExtended>(c.G, length, c.t);
    EXPECT_EQ(FormatFieldNumber(length), c.length) << c.D << ',' << c.d << ',' << c.t;
    EXPECT_EQ(FormatFieldNumber(weight), c.weight) << c.D << ',' << c.d << ',' << c.t;
  }
}

TEST(SoftExtendedCoil, StartUpCoilIntermediates) {
  InitFloatingPoint();
  EXPECT_EQ(Digits17(ArcSinhWith<SoftExtended>(1192.7595990858206)), "7.7771722485096557");
  EXPECT_EQ(Digits17(ArcSinhWith<SoftExtended>(2040.9645745408131)), "8.3143250463225531");
  const double length = ComputeSheetLengthWith<SoftExtended>(1300, 760, 2);
  EXPECT_EQ(Digits17(length), "436.76662578552487");
  EXPECT_EQ(Digits17(ComputeCoilWeightWith<SoftExtended>(1000, length, 2)), "6857.2360248327395");
}

TEST(SoftExtendedCoil, InfiniteInputsFollowTheSteps) {
  InitFloatingPoint();
  EXPECT_EQ(ComputeSheetLengthWith<SoftExtended>(INFINITY, 760, 2), INFINITY);
  EXPECT_EQ(ComputeSheetLengthWith<SoftExtended>(1300, INFINITY, 2), -INFINITY);
  const double both = ComputeSheetLengthWith<SoftExtended>(INFINITY, INFINITY, 2);
  EXPECT_TRUE(std::isnan(both) && std::signbit(both));  // inf - inf: the default NaN
  EXPECT_TRUE(std::isnan(ArcSinhWith<SoftExtended>(-INFINITY)));
}

}  // namespace
}  // namespace palvenor
