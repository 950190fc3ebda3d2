// The worked coils, printed as the calculator prints them, and the model's special values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/coil.h"
#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "tests/calc/worked_coils.h"

namespace palvenor {
namespace {

using test::WORKED_COILS;
using test::WorkedCoil;

class CWorkedCoilTest : public testing::TestWithParam<WorkedCoil> {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

TEST_P(CWorkedCoilTest, PrintsTheWorkedDigits) {
  const WorkedCoil& c = GetParam();
  const double length = ComputeSheetLength(c.D, c.d, c.t);
  const double weight = ComputeCoilWeight(c.G, length, c.t);
  EXPECT_EQ(FormatFieldNumber(length), c.length);
  EXPECT_EQ(FormatFieldNumber(weight), c.weight);
}

INSTANTIATE_TEST_SUITE_P(Table, CWorkedCoilTest, testing::ValuesIn(WORKED_COILS));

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
