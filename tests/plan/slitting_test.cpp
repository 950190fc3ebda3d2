// Slitting, by hand calculation: the first worked coil (1300/760/1000/2, L = 436.76662578552487
// m) slit into narrower coils; each coil's weight is width x L x 2 x 0.00785 (the steel factor
// as a double), worked out exactly and printed to 15 digits as the window prints results.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "calc/coil.h"
#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "plan/slitting.h"
#include "tests/calc/worked_coils.h"

namespace palvenor {
namespace {

SlittingRequest WorkedMaster(std::vector<Slit> slits, double edgeTrim) {
  SlittingRequest r;
  r.master.outerDiameter = 1300;
  r.master.innerDiameter = 760;
  r.master.width = 1000;
  r.master.thickness = 2;
  r.slits = std::move(slits);
  r.edgeTrim = edgeTrim;
  return r;
}

class CSlitting : public testing::Test {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

TEST_F(CSlitting, ThreeByThreeHundredAndOneByFifty) {
  const SlittingPlan plan = PlanSlitting(WorkedMaster({{300, 3}, {50, 1}}, 5));
  ASSERT_FALSE(plan.refusal) << plan.refusal->message;
  EXPECT_EQ(FormatFieldNumber(plan.length), test::WorkedCoilNamed("start").length);
  EXPECT_EQ(FormatFieldNumber(plan.weight), test::WorkedCoilNamed("start").weight);
  ASSERT_EQ(plan.coils.size(), 2u);
  EXPECT_EQ(plan.coils[0].width, 300);
  EXPECT_EQ(plan.coils[0].count, 3);
  EXPECT_EQ(FormatFieldNumber(plan.coils[0].weight), "2057.17080744982");
  EXPECT_EQ(FormatFieldNumber(plan.coils[1].weight), "342.861801241637");
  // Scrap: 1000 - 900 - 50 = 50 mm (the two 5 mm trims and 40 mm left over).
  EXPECT_EQ(plan.scrapWidth, 50);
  EXPECT_EQ(FormatFieldNumber(plan.scrapWeight), "342.861801241637");
  // Per width: 2057.17080744982 kg / 300 mm.
  EXPECT_EQ(FormatFieldNumber(plan.coils[0].weightPerWidth), "6.85723602483274");
}

TEST_F(CSlitting, DecimalWidthsFillTheMasterExactly) {
  // 3 x 416.6 + 2 x 0.1 = 1250 in decimals, while the doubles nearest 416.6 and 0.1 add up to
  // more than 1250: the plan is taken as typed.
  SlittingRequest r = WorkedMaster({{416.6, 3}}, 0.1);
  r.master.width = 1250;
  SlittingPlan plan = PlanSlitting(r);
  ASSERT_FALSE(plan.refusal) << plan.refusal->message;
  EXPECT_EQ(plan.scrapWidth, 0.2);
  // 416.6 x L x 2 x 0.00785 and 0.2 x L x 2 x 0.00785, by hand.
  EXPECT_EQ(FormatFieldNumber(plan.coils[0].weight), "2856.72452794532");
  EXPECT_EQ(FormatFieldNumber(plan.scrapWeight), "1.37144720496655");
  // No trim at all: 0.2 mm of scrap all the same.
  r.edgeTrim = 0;
  plan = PlanSlitting(r);
  ASSERT_FALSE(plan.refusal);
  EXPECT_EQ(plan.scrapWidth, 0.2);
  // A hair more trim, or one slit coil more, and it no longer fits.
  r.edgeTrim = 0.10000000000000002;
  EXPECT_TRUE(PlanSlitting(r).refusal);
  r.edgeTrim = 0.1;
  r.slits = {{416.6, 2}, {std::nextafter(416.6, 1000.0), 1}};
  EXPECT_TRUE(PlanSlitting(r).refusal);
  // Exactly full without trims: no scrap.
  r.slits = {{250, 4}, {125, 2}};
  r.edgeTrim = 0;
  plan = PlanSlitting(r);
  ASSERT_FALSE(plan.refusal);
  EXPECT_EQ(plan.scrapWidth, 0);
  EXPECT_EQ(plan.scrapWeight, 0);
}

TEST_F(CSlitting, InchesAndPounds) {
  // A 48 in master, 1/16 in sheet: 3 x 15 in with 2 x 0.25 in trims leave 3 in of scrap (the
  // trims and 2.5 in more). Each weight is the window's for the width in millimetres (15 in is
  // 381 mm, 3 in 76.2 mm), then in pounds.
  SlittingRequest r;
  r.units = {SizeUnit::INCH, LengthUnit::FOOT, WeightUnit::POUND};
  r.master.outerDiameter = 60;
  r.master.innerDiameter = 20;
  r.master.width = 48;
  r.master.thickness = 0.0625;
  r.slits = {{15, 3}};
  r.edgeTrim = 0.25;
  const SlittingPlan plan = PlanSlitting(r);
  ASSERT_FALSE(plan.refusal) << plan.refusal->message;
  const double length = ComputeSheetLength(1524, 508, 1.5875);  // the same coil in mm
  EXPECT_EQ(plan.length, MetresToFeet(length));
  EXPECT_EQ(plan.coils[0].weight, KilogramsToPounds(ComputeCoilWeight(381, length, 1.5875)));
  EXPECT_EQ(plan.scrapWidth, 3);
  EXPECT_EQ(plan.scrapWeight, KilogramsToPounds(ComputeCoilWeight(76.2, length, 1.5875)));
}

TEST_F(CSlitting, RefusalsAreClearAndCheap) {
  const struct {
    const char* name;
    std::function<void(SlittingRequest&)> change;
    PlanField field;
    std::size_t slit;
    std::string message;
  } rows[] = {
      {"no slits", [](SlittingRequest& r) { r.slits.clear(); }, PlanField::SLIT_LIST, 0,
       "Please enter at least one slit width."},
      {"too wide",
       [](SlittingRequest& r) {
         r.slits = {{300, 3}, {101, 1}};
       },
       PlanField::SLIT_WIDTH, 1, "The slits and the two edge trims are wider than the coil."},
      {"too wide with the trims", [](SlittingRequest& r) { r.edgeTrim = 25.000000000000004; },
       PlanField::EDGE_TRIM, 0, "The slits and the two edge trims are wider than the coil."},
      {"a slit wider than the master",
       [](SlittingRequest& r) {
         r.slits = {{1200, 1}};
       },
       PlanField::SLIT_WIDTH, 0, "The slits and the two edge trims are wider than the coil."},
      {"an overflowing count",
       [](SlittingRequest& r) {
         r.slits = {{30, 1.8446744073709552e19}};
       },
       PlanField::SLIT_WIDTH, 0, "The slits and the two edge trims are wider than the coil."},
      {"a huge count",
       [](SlittingRequest& r) {
         r.slits = {{30, 1e300}};
       },
       PlanField::SLIT_WIDTH, 0, "The slits and the two edge trims are wider than the coil."},
      {"an infinite trim", [](SlittingRequest& r) { r.edgeTrim = INFINITY; }, PlanField::EDGE_TRIM,
       0, "The slits and the two edge trims are wider than the coil."},
      {"a huge trim", [](SlittingRequest& r) { r.edgeTrim = 1e300; }, PlanField::EDGE_TRIM, 0,
       "The slits and the two edge trims are wider than the coil."},
      {"a negative trim", [](SlittingRequest& r) { r.edgeTrim = -1; }, PlanField::EDGE_TRIM, 0,
       "Please enter an edge trim of at least 0."},
      {"a NaN trim", [](SlittingRequest& r) { r.edgeTrim = NAN; }, PlanField::EDGE_TRIM, 0,
       "Please enter a number."},
      {"a narrow slit",
       [](SlittingRequest& r) {
         r.slits = {{300, 3}, {29.999999999999996, 1}};
       },
       PlanField::SLIT_WIDTH, 1, "Please enter a number between 30 and 3000."},
      {"a NaN width",
       [](SlittingRequest& r) {
         r.slits = {{NAN, 1}};
       },
       PlanField::SLIT_WIDTH, 0, "Please enter a number."},
      {"a zero count",
       [](SlittingRequest& r) {
         r.slits = {{300, 0}};
       },
       PlanField::SLIT_COUNT, 0, "Please enter a whole number of slit coils, at least 1."},
      {"a fractional count",
       [](SlittingRequest& r) {
         r.slits = {{300, 1}, {300, 1.5}};
       },
       PlanField::SLIT_COUNT, 1, "Please enter a whole number of slit coils, at least 1."},
      {"a negative count",
       [](SlittingRequest& r) {
         r.slits = {{300, -3}};
       },
       PlanField::SLIT_COUNT, 0, "Please enter a whole number of slit coils, at least 1."},
      {"a NaN count",
       [](SlittingRequest& r) {
         r.slits = {{300, NAN}};
       },
       PlanField::SLIT_COUNT, 0, "Please enter a number."},
      {"the master's inner diameter", [](SlittingRequest& r) { r.master.innerDiameter = 1400; },
       PlanField::INNER_DIAMETER, 0, "Please enter a number between 130 and 1000."},
      {"inner larger than outer", [](SlittingRequest& r) { r.master.outerDiameter = 700; },
       PlanField::INNER_DIAMETER, 0,
       "Please enter an inner diameter no larger than the outer diameter."},
      {"a density out of range", [](SlittingRequest& r) { r.master.density = 30000; },
       PlanField::DENSITY, 0, "Please enter a number between 1000 and 25000."},
  };
  for (const auto& row : rows) {
    SlittingRequest r = WorkedMaster({{300, 3}}, 5);  // 950 mm and 2 x 25 mm fill 1000 mm
    r.slits.push_back({50, 1});
    row.change(r);
    const SlittingPlan plan = PlanSlitting(r);
    ASSERT_TRUE(plan.refusal) << row.name;
    EXPECT_EQ(plan.refusal->field, row.field) << row.name;
    EXPECT_EQ(plan.refusal->slit, row.slit) << row.name;
    EXPECT_EQ(plan.refusal->message, row.message) << row.name;
    EXPECT_TRUE(plan.coils.empty()) << row.name;
  }
}

TEST_F(CSlitting, AMillionSlitsStopAtTheFirstThatOverfills) {
  SlittingRequest r = WorkedMaster(std::vector<Slit>(1000000, Slit{30, 1}), 0);
  const SlittingPlan plan = PlanSlitting(r);
  ASSERT_TRUE(plan.refusal);
  EXPECT_EQ(plan.refusal->slit, 33u);  // 33 x 30 = 990 mm fit, the 34th does not
}

}  // namespace
}  // namespace palvenor
