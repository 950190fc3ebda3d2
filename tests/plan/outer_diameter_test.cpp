// The outer diameter for a target: the least double whose coil, computed by the window's own
// functions, reaches the target, so that the double below it does not. Every answer here is
// judged by the window's functions and the unit conversions, never by the planner's own
// evaluation; the MPFR reference judges them again in plan_reference_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "calc/fpu.h"
#include "numtext/messages.h"
#include "numtext/number_text.h"
#include "plan/outer_diameter.h"
#include "plan/plan_text.h"
#include "tests/calc/worked_coils.h"
#include "tests/plan/plan_test_support.h"

namespace palvenor {
namespace {

using test::Below;
using test::InUnits;
using test::WindowAt;

// The request's quantity for the coil with outer diameter x (in the request's unit).
double QuantityAt(const DiameterRequest& r, double x) {
  const SizeUnit unit = r.units.size;
  const double G = SizeToMillimetres(r.width, unit), t = SizeToMillimetres(r.thickness, unit);
  const test::WindowResults w =
      WindowAt(SizeToMillimetres(x, unit), SizeToMillimetres(r.innerDiameter, unit), G, t,
               DensityFactor(r.density));
  return InUnits(r.quantity, r.units, G, w.length, w.weight);
}

// The least outer diameter the window accepts with this inner diameter.
bool AcceptedByTheWindow(const DiameterRequest& r, double x) {
  const double D = SizeToMillimetres(x, r.units.size);
  return D >= 300 && D <= 2150 && D >= SizeToMillimetres(r.innerDiameter, r.units.size);
}

// The solution is the least accepted double reaching the target, and carries its results.
void ExpectLeastReaching(const DiameterRequest& r, const DiameterSolution& s) {
  ASSERT_FALSE(s.refusal) << s.refusal->message;
  const double x = s.outerDiameter;
  ASSERT_TRUE(AcceptedByTheWindow(r, x)) << x;
  EXPECT_GE(QuantityAt(r, x), r.target) << "D " << FormatShortestNumber(x);
  // Below the least accepted diameter the window refuses the coil; the solver must have
  // refused instead when that coil would have reached the target.
  const double below = Below(x);
  if (AcceptedByTheWindow(r, below)) {
    EXPECT_LT(QuantityAt(r, below), r.target) << "D " << FormatShortestNumber(x);
  }
  // Typed into the window as printed, it is the same double.
  const std::optional<double> typed = ParseFieldNumber(FormatShortestNumber(x));
  ASSERT_TRUE(typed);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*typed), std::bit_cast<std::uint64_t>(x));
  // The results reported are that coil's.
  DiameterRequest asked = r;
  asked.quantity = PlanQuantity::LENGTH;
  EXPECT_EQ(s.length, QuantityAt(asked, x));
  asked.quantity = PlanQuantity::WEIGHT;
  EXPECT_EQ(s.weight, QuantityAt(asked, x));
  asked.quantity = PlanQuantity::WEIGHT_PER_WIDTH;
  EXPECT_EQ(s.weightPerWidth, QuantityAt(asked, x));
}

// A refusal because the least diameter lies below what the window accepts must be true: the
// window's refused coil just below the accepted range reaches the target.
void ExpectJustifiedLowRefusal(const DiameterRequest& r, const DiameterSolution& s) {
  ASSERT_TRUE(s.refusal);
  const double lowestMm = std::max(300.0, SizeToMillimetres(r.innerDiameter, r.units.size));
  double lowest = SizeFromMillimetres(lowestMm, r.units.size);
  while (SizeToMillimetres(lowest, r.units.size) < lowestMm) lowest = std::nextafter(lowest, 1e9);
  while (SizeToMillimetres(Below(lowest), r.units.size) >= lowestMm) lowest = Below(lowest);
  EXPECT_GE(QuantityAt(r, Below(lowest)), r.target) << s.refusal->message;
  // The refusal names that smallest coil and what it holds.
  EXPECT_EQ(s.refusal->field, PlanField::TARGET);
  EXPECT_EQ(s.refusal->message, "The smallest coil of this shape, " + FormatFieldNumber(lowest) +
                                    " " + std::string(UnitSymbol(r.units.size)) +
                                    " across, already holds " +
                                    FormatFieldNumber(QuantityAt(r, lowest)) + " " +
                                    std::string(QuantitySymbol(r.quantity, r.units)) + ".");
}

bool BeyondTheLargestCoil(const DiameterSolution& s) {
  return s.refusal && s.refusal->message.starts_with("No coil within");
}

DiameterRequest Request(double d, double G, double t, PlanQuantity quantity, double target) {
  DiameterRequest r;
  r.innerDiameter = d;
  r.width = G;
  r.thickness = t;
  r.quantity = quantity;
  r.target = target;
  return r;
}

class COuterDiameter : public testing::Test {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

TEST_F(COuterDiameter, WorkedCoilsFromTheirPrintedResults) {
  // Typing the printed result as a target gives a diameter at which the window prints at least
  // that; the worked coil's own diameter is the answer or just beside it. At the ends of the
  // range the 15 printed digits may lie beyond what the range reaches: above the stored result
  // of D = 2150, or at or below a result already reached below 300 (or below d).
  for (const test::WorkedCoil& c : test::WORKED_COILS) {
    if (!(c.t > 0) || c.d > c.D) continue;
    for (PlanQuantity quantity : {PlanQuantity::LENGTH, PlanQuantity::WEIGHT}) {
      const char* printed = quantity == PlanQuantity::LENGTH ? c.length : c.weight;
      SCOPED_TRACE(printed);
      const DiameterRequest r = Request(c.d, c.G, c.t, quantity, *ParseFieldNumber(printed));
      const DiameterSolution s = SolveOuterDiameter(r);
      if (BeyondTheLargestCoil(s)) {
        EXPECT_EQ(c.D, 2150);
        EXPECT_LT(QuantityAt(r, 2150), r.target);
      } else if (s.refusal) {
        EXPECT_TRUE(c.D == 300 || c.D == c.d);
        ExpectJustifiedLowRefusal(r, s);
      } else {
        ExpectLeastReaching(r, s);
        EXPECT_NEAR(s.outerDiameter, c.D, c.D * 1e-12);
      }
    }
  }
}

TEST_F(COuterDiameter, TheStartUpCoilsWeight) {
  // Its weight as printed lies above the stored 6857.2360248327395 kg of D = 1300, so the least
  // diameter reaching it is above 1300: two doubles, worked out with the window.
  constexpr const test::WorkedCoil& START = test::WorkedCoilNamed("start");
  const DiameterRequest r =
      Request(START.d, START.G, START.t, PlanQuantity::WEIGHT, std::stod(START.weight));
  const DiameterSolution s = SolveOuterDiameter(r);
  ExpectLeastReaching(r, s);
  EXPECT_GT(s.outerDiameter, 1300);
  EXPECT_EQ(FormatFieldNumber(s.weight), START.weight);
}

// Solves every random coil back from its own results, in metric and in imperial units, and
// from its weight per width: the answer's result is the very same double, and one double below
// it falls short. Thorough: each answer checked in full as above.
void SolveRandomCoilsBack(int count, std::uint64_t seed, bool thorough) {
  InitFloatingPoint();
  std::mt19937_64 random(seed);
  const double densities[] = {7850, 7930, 2700, 8960, 8500};
  for (int i = 0; i < count; ++i) {
    const test::RandomCoil c = test::MakeRandomCoil(random);
    DiameterRequest r = Request(c.d, c.G, c.t, PlanQuantity::LENGTH, 0);
    double D = c.D;
    if (i % 4 == 3) {
      r.units = {SizeUnit::INCH, LengthUnit::FOOT, WeightUnit::POUND};
      r.innerDiameter = MillimetresToInches(c.d);
      r.width = MillimetresToInches(c.G);
      r.thickness = MillimetresToInches(c.t);
      D = MillimetresToInches(c.D);
    }
    r.density = densities[i % 5];
    for (PlanQuantity quantity :
         {PlanQuantity::LENGTH, PlanQuantity::WEIGHT, PlanQuantity::WEIGHT_PER_WIDTH}) {
      r.quantity = quantity;
      r.target = QuantityAt(r, D);
      if (!AcceptedByTheWindow(r, D)) break;  // converted just out of range
      const DiameterSolution s = SolveOuterDiameter(r);
      if (s.refusal) {
        ExpectJustifiedLowRefusal(r, s);
      } else {
        if (thorough) ExpectLeastReaching(r, s);
        ASSERT_LE(s.outerDiameter, D);
        ASSERT_EQ(QuantityAt(r, s.outerDiameter), r.target);  // the very same double
        if (AcceptedByTheWindow(r, Below(s.outerDiameter))) {
          ASSERT_LT(QuantityAt(r, Below(s.outerDiameter)), r.target);
        }
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(COuterDiameter, RandomCoilsSolveBackToTheirOwnResults) {
  SolveRandomCoilsBack(20000, 1, true);
}

// A million coils: slow, so labelled and left out of `make check`.
TEST(PlanRoundTrip, MillionCoilsSolveBackToTheirOwnResults) {
  SolveRandomCoilsBack(1000000, 2, false);
}

TEST_F(COuterDiameter, InchesFeetAndPounds) {
  DiameterRequest r = Request(20, 48, 0.0625, PlanQuantity::WEIGHT, 20000);
  r.units = {SizeUnit::INCH, LengthUnit::FOOT, WeightUnit::POUND};
  ExpectLeastReaching(r, SolveOuterDiameter(r));
  r.quantity = PlanQuantity::LENGTH;
  r.target = 3000;
  ExpectLeastReaching(r, SolveOuterDiameter(r));
  r.quantity = PlanQuantity::WEIGHT_PER_WIDTH;
  r.target = 450;
  ExpectLeastReaching(r, SolveOuterDiameter(r));
  // Millimetres with pounds and feet mixed.
  r = Request(508, 1219.2, 1.5875, PlanQuantity::WEIGHT, 20000);
  r.units.weight = WeightUnit::POUND;
  ExpectLeastReaching(r, SolveOuterDiameter(r));
}

TEST_F(COuterDiameter, TheLargestCoilIsTheEdgeOfReach) {
  for (PlanQuantity quantity :
       {PlanQuantity::LENGTH, PlanQuantity::WEIGHT, PlanQuantity::WEIGHT_PER_WIDTH}) {
    DiameterRequest r = Request(610, 1500, 1.2, quantity, 0);
    const double largest = QuantityAt(r, 2150);
    r.target = largest;
    const DiameterSolution s = SolveOuterDiameter(r);
    ExpectLeastReaching(r, s);
    r.target = std::nextafter(largest, INFINITY);
    const DiameterSolution beyond = SolveOuterDiameter(r);
    ASSERT_TRUE(beyond.refusal);
    EXPECT_EQ(beyond.refusal->field, PlanField::TARGET);
  }
}

TEST_F(COuterDiameter, UnreachableTargetsNameTheLargestReachableValue) {
  // The window's results at D = 2150, printed as it prints them.
  const double length = ComputeSheetLength(2150, 610, 1.2);
  const double weight = ComputeCoilWeight(1500, length, 1.2);
  const struct {
    PlanQuantity quantity;
    double target;
    PlanUnits units;
    std::string largest;
  } rows[] = {
      {PlanQuantity::WEIGHT, 1e308, {}, FormatFieldNumber(weight) + " kg"},
      {PlanQuantity::WEIGHT, INFINITY, {}, FormatFieldNumber(weight) + " kg"},
      {PlanQuantity::WEIGHT, 1e5, {}, FormatFieldNumber(weight) + " kg"},
      {PlanQuantity::LENGTH, 1e308, {}, FormatFieldNumber(length) + " m"},
      {PlanQuantity::WEIGHT_PER_WIDTH, 1e9, {}, FormatFieldNumber(weight / 1500) + " kg/mm"},
      {PlanQuantity::WEIGHT,
       1e308,
       {SizeUnit::MILLIMETRE, LengthUnit::METRE, WeightUnit::POUND},
       FormatFieldNumber(KilogramsToPounds(weight)) + " lb"},
      {PlanQuantity::LENGTH,
       DBL_MAX,
       {SizeUnit::MILLIMETRE, LengthUnit::FOOT, WeightUnit::KILOGRAM},
       FormatFieldNumber(MetresToFeet(length)) + " ft"},
  };
  for (const auto& row : rows) {
    DiameterRequest r = Request(610, 1500, 1.2, row.quantity, row.target);
    r.units = row.units;
    const DiameterSolution s = SolveOuterDiameter(r);
    ASSERT_TRUE(s.refusal) << row.largest;
    EXPECT_EQ(s.refusal->field, PlanField::TARGET);
    EXPECT_EQ(s.refusal->message,
              "No coil within the outer diameter's range reaches this target; the largest "
              "reaches " +
                  row.largest + ".");
  }
}

TEST_F(COuterDiameter, HostileInputsAreRefusedInTheWindowsWords) {
  const struct {
    const char* name;
    std::function<void(DiameterRequest&)> change;
    PlanField field;
    std::string message;
  } rows[] = {
      {"target 0", [](DiameterRequest& r) { r.target = 0; }, PlanField::TARGET,
       "Please enter a target greater than 0."},
      {"target -0", [](DiameterRequest& r) { r.target = -0.0; }, PlanField::TARGET,
       "Please enter a target greater than 0."},
      {"negative target", [](DiameterRequest& r) { r.target = -5000; }, PlanField::TARGET,
       "Please enter a target greater than 0."},
      {"-inf target", [](DiameterRequest& r) { r.target = -INFINITY; }, PlanField::TARGET,
       "Please enter a target greater than 0."},
      {"NaN target", [](DiameterRequest& r) { r.target = NAN; }, PlanField::TARGET,
       "Please enter a number."},
      // The smallest coils' weights from the MPFR reference, and the worked table's row of
      // equal diameters.
      {"tiny target, small d", [](DiameterRequest& r) { r.target = 5e-324; }, PlanField::TARGET,
       "The smallest coil of this shape, 300 mm across, already holds 308.75259102667 kg."},
      {"tiny target, large d",
       [](DiameterRequest& r) {
         r.innerDiameter = 760;
         r.target = 1e-300;
       },
       PlanField::TARGET,
       "The smallest coil of this shape, 760 mm across, already holds 2.47637218101222 kg."},
      {"NaN inner diameter", [](DiameterRequest& r) { r.innerDiameter = NAN; },
       PlanField::INNER_DIAMETER, "Please enter a number."},
      {"inner diameter too large", [](DiameterRequest& r) { r.innerDiameter = 1000.0000000000001; },
       PlanField::INNER_DIAMETER, "Please enter a number between 130 and 1000."},
      {"infinite width", [](DiameterRequest& r) { r.width = INFINITY; }, PlanField::WIDTH,
       "Please enter a number between 30 and 3000."},
      {"zero thickness", [](DiameterRequest& r) { r.thickness = 0; }, PlanField::THICKNESS,
       "Please enter a number between 0.3 and 30."},
      {"negative thickness", [](DiameterRequest& r) { r.thickness = -2; }, PlanField::THICKNESS,
       "Please enter a number between 0.3 and 30."},
      {"NaN density", [](DiameterRequest& r) { r.density = NAN; }, PlanField::DENSITY,
       "Please enter a number."},
      {"zero density", [](DiameterRequest& r) { r.density = 0; }, PlanField::DENSITY,
       "Please enter a number between 1000 and 25000."},
      {"inches out of range",
       [](DiameterRequest& r) {
         r.units.size = SizeUnit::INCH;
         r.innerDiameter = 50;
       },
       PlanField::INNER_DIAMETER,
       "Please enter a number between 5.11811023622047 and 39.3700787401575."},
      {"the window's order: inner diameter before the target",
       [](DiameterRequest& r) {
         r.innerDiameter = 0;
         r.target = NAN;
       },
       PlanField::INNER_DIAMETER, "Please enter a number between 130 and 1000."},
  };
  for (const auto& row : rows) {
    DiameterRequest r = Request(200, 1000, 2, PlanQuantity::WEIGHT, 5000);
    row.change(r);
    const DiameterSolution s = SolveOuterDiameter(r);
    ASSERT_TRUE(s.refusal) << row.name;
    EXPECT_EQ(s.refusal->field, row.field) << row.name;
    EXPECT_EQ(s.refusal->message, row.message) << row.name;
  }
}

}  // namespace
}  // namespace palvenor
