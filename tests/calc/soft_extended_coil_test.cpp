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

namespace palvenor {
namespace {

struct WorkedCoil {
  double D, d, G, t;
  const char* length;
  const char* weight;
};

// The worked table (as in coil_test.cpp).
const WorkedCoil kWorkedCoils[] = {
    {1300, 760, 1000, 2, "436.766625785525", "6857.23602483274"},
    {1000, 500, 1250, 1.5, "392.59640803419", "5778.52838075323"},
    {2150, 130, 3000, 0.5, "7230.72123077524", "85141.7424923784"},
    {2150, 130, 3000, 0.3, "12051.191299179", "85141.6665286997"},
    {2150, 130, 3000, 30, "120.534056133778", "85157.3106585145"},
    {300, 130, 30, 30, "1.94045561880253", "13.7093189468399"},
    {300, 130, 30, 0.3, "191.302109322701", "13.5154940236488"},
    {300, 1000, 1000, 2, "-356.959532626909", "-5604.26466224247"},
    {760, 760, 1000, 2, "0.157730712166383", "2.47637218101222"},
    {1300, 760, 1000, 0, "-nan", "-nan"},
};

std::string Digits17(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

TEST(SoftExtendedCoil, PrintsTheWorkedDigits) {
  InitFloatingPoint();
  for (const WorkedCoil& c : kWorkedCoils) {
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
