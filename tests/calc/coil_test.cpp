// The worked coils, printed as the calculator prints them, and the model's special values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/coil.h"
#include "calc/fpu.h"
#include "numtext/number_text.h"

namespace palvenor {
namespace {

struct WorkedCoil {
  double D, d, G, t;
  const char* length;
  const char* weight;
};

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

void PrintTo(const WorkedCoil& c, std::ostream* os) {
  *os << c.D << ',' << c.d << ',' << c.G << ',' << c.t;
}

class WorkedCoilTest : public testing::TestWithParam<WorkedCoil> {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

TEST_P(WorkedCoilTest, PrintsTheWorkedDigits) {
  const WorkedCoil& c = GetParam();
  const double length = ComputeSheetLength(c.D, c.d, c.t);
  const double weight = ComputeCoilWeight(c.G, length, c.t);
  EXPECT_EQ(FormatFieldNumber(length), c.length);
  EXPECT_EQ(FormatFieldNumber(weight), c.weight);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkedCoilTest, testing::ValuesIn(kWorkedCoils));

TEST(CoilSpecialValues, ZeroThicknessGivesTheDefaultNaN) {
  InitFloatingPoint();
  const double length = ComputeSheetLength(1300, 760, 0);
  ASSERT_TRUE(std::isnan(length));
  EXPECT_TRUE(std::signbit(length));
  const double weight = ComputeCoilWeight(1000, length, 0);
  ASSERT_TRUE(std::isnan(weight));
  EXPECT_TRUE(std::signbit(weight));
}

TEST(CoilSpecialValues, ArcSinhEdges) {
  InitFloatingPoint();
  EXPECT_EQ(ArcSinh(0.0), 0.0);  // ln(1) is exactly 0
  EXPECT_EQ(ArcSinh(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(ArcSinh(-INFINITY)));  // inf - inf
  EXPECT_TRUE(std::isnan(ArcSinh(NAN)));
}

TEST(CoilSpecialValues, InfiniteAndNegativeInputsFollowTheSteps) {
  InitFloatingPoint();
  // An infinite outer diameter winds an infinite sheet.
  EXPECT_EQ(ComputeSheetLength(INFINITY, 760, 2), INFINITY);
  // An infinite inner diameter: the inner arc is infinite and is subtracted.
  EXPECT_EQ(ComputeSheetLength(1300, INFINITY, 2), -INFINITY);
  // Both infinite: inf - inf.
  EXPECT_TRUE(std::isnan(ComputeSheetLength(INFINITY, INFINITY, 2)));
}

}  // namespace
}  // namespace palvenor
