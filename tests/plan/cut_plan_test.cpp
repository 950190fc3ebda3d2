// Cut plans, judged with the window's own functions: each piece is the difference of the
// master's results at its two diameters, rounded once; the pieces add up to the master; each
// stays within its limit while one double lower at its cut it would not; equal pieces cut at
// the least diameter still holding their share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "plan/cut_plan.h"
#include "plan/plan_text.h"
#include "tests/plan/plan_test_support.h"

namespace palvenor {
namespace {

using test::Below;
using test::InUnits;

// Supplies the expected values: the coil of a cut request, measured through the window's functions
// and not from the plan. It keeps a reference, so the request must outlive it, and later changes
// to the request show through. Diameters go in as the request's size unit, and Mm converts them
// just before use.
struct Master {
  const CutRequest& r;

  double Mm(double x) const { return SizeToMillimetres(x, r.units.size); }
  test::WindowResults At(double x) const {
    return test::WindowAt(Mm(x), Mm(r.master.innerDiameter), Mm(r.master.width),
                          Mm(r.master.thickness), DensityFactor(r.master.density));
  }
  // A piece from x down to y, measured as the plan defines it.
  double Piece(PlanQuantity quantity, double x, double y) const {
    // The subtraction is done on the window's raw results, before InUnits converts. Converting
    // both ends first and then subtracting would round differently, and the exact comparisons in
    // ExpectSoundPlan could fail.
    const test::WindowResults from = At(x), to = At(y);
    return InUnits(quantity, r.units, Mm(r.master.width), from.length - to.length,
                   from.weight - to.weight);
  }
  // The last piece is measured as a whole coil, with nothing subtracted for the inner diameter.
  // The model still gives a coil a little sheet when both diameters are equal, so subtracting that
  // would lose sheet from the total.
  double Rest(PlanQuantity quantity, double x) const {
    const test::WindowResults rest = At(x);
    return InUnits(quantity, r.units, Mm(r.master.width), rest.length, rest.weight);
  }
};

// Everything a plan promises, whatever its rule.
void ExpectSoundPlan(const CutRequest& r, const CutPlan& plan) {
  // The message is evaluated only when the assertion fails, so the refusal is read only when there
  // is one. A failed ASSERT leaves just this function, which is why the callers test
  // HasFatalFailure before they look at the pieces.
  ASSERT_FALSE(plan.refusal) << plan.refusal->message;
  ASSERT_FALSE(plan.pieces.empty());
  const Master m{r};
  const test::WindowResults whole = m.At(r.master.outerDiameter);
  EXPECT_EQ(plan.length, InUnits(PlanQuantity::LENGTH, r.units, 1, whole.length, 0));
  EXPECT_EQ(plan.weight, InUnits(PlanQuantity::WEIGHT, r.units, 1, 0, whole.weight));
  // Carries each cut into the next turn of the loop, so a piece must start at exactly the double
  // where the previous one ended, with no gap or overlap.
  double start = r.master.outerDiameter;
  // The pieces' metres, summed without loss (a double-double), against the master's: each
  // difference was rounded once, so they may differ by at most half an ulp of each piece.
  double sum = 0, sumLow = 0, allowed = 0;
  for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
    const CutPiece& p = plan.pieces[i];
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_EQ(p.startDiameter, start);
    EXPECT_EQ(p.last, i + 1 == plan.pieces.size());
    double metres = 0;
    if (p.last) {
      EXPECT_EQ(p.cutDiameter, r.master.innerDiameter);
      EXPECT_EQ(p.length, m.Rest(PlanQuantity::LENGTH, start));
      EXPECT_EQ(p.weight, m.Rest(PlanQuantity::WEIGHT, start));
      EXPECT_EQ(p.weightPerWidth, m.Rest(PlanQuantity::WEIGHT_PER_WIDTH, start));
      // Taking the whole rest here makes the sum telescope. With cuts a and b it is (At(D) -
      // At(a)) + (At(a) - At(b)) + At(b), which is At(D) but for the rounding of the differences.
      metres = m.At(start).length;
    } else {
      EXPECT_LT(p.cutDiameter, start);
      // Compared in millimetres, the unit the window computes in, so that the conversion from
      // inches is judged along with the cut.
      EXPECT_GE(m.Mm(p.cutDiameter), m.Mm(r.master.innerDiameter));
      EXPECT_EQ(p.length, m.Piece(PlanQuantity::LENGTH, start, p.cutDiameter));
      EXPECT_EQ(p.weight, m.Piece(PlanQuantity::WEIGHT, start, p.cutDiameter));
      EXPECT_EQ(p.weightPerWidth, m.Piece(PlanQuantity::WEIGHT_PER_WIDTH, start, p.cutDiameter));
      metres = m.At(start).length - m.At(p.cutDiameter).length;
      // A lower cut alone does not ensure this: neighbouring diameters can give the same length,
      // and the piece between them would be empty.
      EXPECT_GT(metres, 0);
    }
    const double s = sum + metres;  // two-sum
    // The part of metres that reached s; what either operand lost goes to sumLow. With sum = 2^53
    // and metres = 1, s rounds back to 2^53, bb is 0, and the lost 1 lands in sumLow. The steps
    // must be evaluated as written, since algebraic simplification would turn the correction into
    // 0.
    const double bb = s - sum;
    sumLow += (sum - (s - bb)) + (metres - bb);
    sum = s;
    // Gathers one whole ulp for each piece; the check after the loop halves the total, as a
    // rounded subtraction errs by at most half an ulp.
    allowed += std::nextafter(metres, INFINITY) - metres;
    start = p.cutDiameter;
  }
  // The high parts nearly cancel, so they are subtracted first and sumLow is added to the small
  // remainder. Adding sumLow to sum first would round it away. The 2^-100 term leaves room for
  // rounding within sumLow itself.
  EXPECT_LE(std::fabs((sum - whole.length) + sumLow), allowed / 2 + whole.length * 0x1p-100);
}

// Checks both sides of the limit with no tolerance: a piece may equal the limit, but a cut one
// double lower must exceed it. An infinite limit therefore permits only a single, uncut piece.
void ExpectWithinLimit(const CutRequest& r, const CutPlan& plan) {
  ExpectSoundPlan(r, plan);
  if (testing::Test::HasFatalFailure()) return;
  const Master m{r};
  for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
    const CutPiece& p = plan.pieces[i];
    SCOPED_TRACE("piece " + std::to_string(i));
    // The last piece is whatever remains, so it only has to fit; how small it may be is not
    // checked.
    if (p.last) {
      EXPECT_LE(m.Rest(r.quantity, p.startDiameter), r.limit);
      continue;
    }
    // The rest did not fit: a cut was needed.
    EXPECT_GT(m.Rest(r.quantity, p.startDiameter), r.limit);
    EXPECT_LE(m.Piece(r.quantity, p.startDiameter, p.cutDiameter), r.limit);
    // One double lower, the piece would break the limit (or the cut would pass the core).
    const double below = Below(p.cutDiameter);
    // When the cut already sits at the inner diameter there is no lower one to try, and the check
    // for the largest piece is skipped.
    if (m.Mm(below) >= m.Mm(r.master.innerDiameter)) {
      EXPECT_GT(m.Piece(r.quantity, p.startDiameter, below), r.limit)
          << FormatShortestNumber(p.cutDiameter);
    }
  }
}

// Judges the sheet left on the master after each cut, not each piece alone, so rounding does not
// build up from cut to cut. For three pieces, at least 2/3 of the length must remain after the
// first cut and at least 1/3 after the second.
void ExpectEqualPieces(const CutRequest& r, const CutPlan& plan) {
  ExpectSoundPlan(r, plan);
  if (testing::Test::HasFatalFailure()) return;
  const Master m{r};
  // The request holds the count as a double, so the cast needs a whole number in range.
  // ExpectSoundPlan has already ruled out a refused plan by this point.
  const auto n = static_cast<std::uint32_t>(r.pieceCount);
  ASSERT_EQ(plan.pieces.size(), n);
  const double master = m.At(r.master.outerDiameter).length;
  // Here i numbers the cuts from 1, so cut i ends piece i - 1. A single piece has no cuts and the
  // loop does not run.
  for (std::uint32_t i = 1; i < n; ++i) {
    const double cut = plan.pieces[i - 1].cutDiameter;
    // The share still on the master after cut i: (n - i) / n of it, rounded once.
    const double share = ScaleExactly(master, n - i, n);
    EXPECT_GE(m.At(cut).length, share) << i;
    if (m.Mm(Below(cut)) >= m.Mm(r.master.innerDiameter)) {
      EXPECT_LT(m.At(Below(cut)).length, share) << i;
    }
  }
}

// Sets the four dimensions only. Rule, units, density and core keep the defaults of CutRequest,
// and the limit tests below rely on its default rule.
CutRequest Request(double D, double d, double G, double t) {
  CutRequest r;
  r.master.outerDiameter = D;
  r.master.innerDiameter = d;
  r.master.width = G;
  r.master.thickness = t;
  return r;
}

class CCutPlans : public testing::Test {
 protected:
  // Runs before each test, so the planner and the expected values are computed in the same
  // floating-point state; the comparisons for equal doubles depend on that.
  void SetUp() override { InitFloatingPoint(); }
};

TEST_F(CCutPlans, WithinALimit) {
  const PlanUnits imperial{SizeUnit::INCH, LengthUnit::FOOT, WeightUnit::POUND};
  // Dimensions and limit are in the row's own units; an empty units entry keeps the defaults.
  const struct {
    const char* name;
    CutRequest master;
    PlanQuantity quantity;
    double limit;
    PlanUnits units;
    double density;
  } rows[] = {
      {"crane 10 t", Request(2150, 610, 1500, 1), PlanQuantity::WEIGHT, 10000, {}, 7850},
      {"truck 24 t", Request(2150, 130, 3000, 0.3), PlanQuantity::WEIGHT, 24000, {}, 7850},
      {"decoiler 8 kg/mm",
       Request(1900, 508, 1250, 3),
       PlanQuantity::WEIGHT_PER_WIDTH,
       8,
       {},
       7850},
      {"500 m", Request(1800, 610, 1000, 0.5), PlanQuantity::LENGTH, 500, {}, 7850},
      {"thick sheet", Request(2150, 1000, 2000, 30), PlanQuantity::WEIGHT, 15000, {}, 7850},
      {"aluminium 3 t", Request(1600, 508, 1200, 0.8), PlanQuantity::WEIGHT, 3000, {}, 2700},
      {"imperial 20000 lb", Request(72, 20, 48, 0.0625), PlanQuantity::WEIGHT, 20000, imperial,
       7850},
      {"imperial 2000 ft", Request(80, 24, 60, 0.04), PlanQuantity::LENGTH, 2000, imperial, 8960},
      {"imperial 400 PIW", Request(84, 20, 36, 0.125), PlanQuantity::WEIGHT_PER_WIDTH, 400,
       imperial, 7930},
      {"the whole coil fits", Request(1300, 760, 1000, 2), PlanQuantity::WEIGHT, 7000, {}, 7850},
      {"no limit at all", Request(1300, 760, 1000, 2), PlanQuantity::WEIGHT, INFINITY, {}, 7850},
      {"many small pieces", Request(2150, 130, 3000, 2), PlanQuantity::WEIGHT, 10, {}, 7850},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CutRequest r = row.master;
    r.quantity = row.quantity;
    r.limit = row.limit;
    r.units = row.units;
    r.master.density = row.density;
    const CutPlan plan = PlanCuts(r);
    ExpectWithinLimit(r, plan);
    // As large as allowed, so as few pieces as the limit allows: the master's quantity over
    // the limit, rounded up (the pieces are within an ulp or so of the limit).
    if (!plan.refusal) {
      const double whole = Master{r}.Rest(r.quantity, r.master.outerDiameter);
      // The crane row's coil weighs about 39300 kg, and 39300 / 10000 rounds up to 4 pieces. With
      // an infinite limit the quotient is 0, and the maximum raises it to the one piece every plan
      // has.
      EXPECT_EQ(plan.pieces.size(), std::max<std::size_t>(1, std::ceil(whole / r.limit)));
    }
  }
}

TEST_F(CCutPlans, EqualPieces) {
  const double counts[] = {1, 2, 3, 7, 100};
  for (double count : counts) {
    SCOPED_TRACE(count);
    CutRequest r = Request(2150, 610, 1500, 1);
    r.rule = CutRule::EQUAL_PIECES;
    r.pieceCount = count;
    ExpectEqualPieces(r, PlanCuts(r));
    // Rule and count carry over from the metric request. All four dimensions are replaced because
    // the numbers are now read as inches.
    r.units = {SizeUnit::INCH, LengthUnit::FOOT, WeightUnit::POUND};
    r.master.outerDiameter = 84;
    r.master.innerDiameter = 24;
    r.master.width = 60;
    r.master.thickness = 0.05;
    ExpectEqualPieces(r, PlanCuts(r));
  }
}

TEST_F(CCutPlans, TheMostPiecesAPlanHolds) {
  CutRequest r = Request(2150, 130, 3000, 0.3);
  r.rule = CutRule::EQUAL_PIECES;
  // The largest count must still be accepted; the refusal rows below cover counts beyond it.
  r.pieceCount = MAX_CUT_PIECES;
  const CutPlan plan = PlanCuts(r);
  ExpectEqualPieces(r, plan);
}

TEST_F(CCutPlans, PiecesRewoundOnACore) {
  CutRequest r = Request(2150, 610, 1500, 1);
  r.limit = 10000;
  // Differs from the master's inner diameter of 610, so a piece's rewound diameter cannot simply
  // be copied from the master.
  r.coreDiameter = 508;
  const CutPlan plan = PlanCuts(r);
  ExpectWithinLimit(r, plan);
  for (const CutPiece& p : plan.pieces) {
    ASSERT_TRUE(p.rewound);
    ASSERT_FALSE(p.rewound->refusal) << p.rewound->refusal->message;
    // The least diameter on the core whose coil holds the piece's length.
    const double D = p.rewound->outerDiameter;
    EXPECT_GE(ComputeSheetLength(D, 508, 1), p.length);
    EXPECT_LT(ComputeSheetLength(Below(D), 508, 1), p.length);
    EXPECT_EQ(p.rewound->length, ComputeSheetLength(D, 508, 1));
  }
}

TEST_F(CCutPlans, APieceTooLongForAnyCoilOnTheCoreIsRefusedOnItsOwn) {
  // The whole of a large coil on a 130 mm core does not fit a 1000 mm core below 2150 mm: that
  // piece's rewinding is refused, naming the longest coil there; the plan stands.
  CutRequest r = Request(2150, 130, 1000, 0.3);
  r.limit = INFINITY;
  // The ring between 1000 and 2150 mm has only about 79% of the area of the one between 130 and
  // 2150 mm, so sheet of the same thickness cannot fit.
  r.coreDiameter = 1000;
  const CutPlan plan = PlanCuts(r);
  ExpectWithinLimit(r, plan);
  ASSERT_EQ(plan.pieces.size(), 1u);
  ASSERT_TRUE(plan.pieces[0].rewound);
  ASSERT_TRUE(plan.pieces[0].rewound->refusal);
  EXPECT_EQ(plan.pieces[0].rewound->refusal->message,
            "No coil within the outer diameter's range reaches this target; the largest "
            "reaches " +
                FormatFieldNumber(ComputeSheetLength(2150, 1000, 0.3)) + " m.");
}

TEST_F(CCutPlans, RefusalsAreClearAndCheap) {
  // Each row changes one valid request and expects the exact field and message. A limit of 0.039
  // kg asks for about 69000 pieces; with 5e-324 the quotient overflows to infinity and must end in
  // the same refusal.
  const struct {
    const char* name;
    std::function<void(CutRequest&)> change;
    PlanField field;
    std::string message;
  } rows[] = {
      {"limit 0", [](CutRequest& r) { r.limit = 0; }, PlanField::LIMIT,
       "Please enter a limit greater than 0."},
      {"negative limit", [](CutRequest& r) { r.limit = -1; }, PlanField::LIMIT,
       "Please enter a limit greater than 0."},
      {"NaN limit", [](CutRequest& r) { r.limit = NAN; }, PlanField::LIMIT,
       "Please enter a number."},
      {"a million pieces by weight", [](CutRequest& r) { r.limit = 0.039; }, PlanField::LIMIT,
       "This limit would cut the coil into more than 10000 pieces."},
      {"a tiny limit", [](CutRequest& r) { r.limit = 5e-324; }, PlanField::LIMIT,
       "This limit would cut the coil into more than 10000 pieces."},
      {"a million pieces by count",
       [](CutRequest& r) {
         r.rule = CutRule::EQUAL_PIECES;
         r.pieceCount = 1e6;
       },
       PlanField::PIECE_COUNT, "Please enter a number between 1 and 10000."},
      {"no pieces",
       [](CutRequest& r) {
         r.rule = CutRule::EQUAL_PIECES;
         r.pieceCount = 0;
       },
       PlanField::PIECE_COUNT, "Please enter a number between 1 and 10000."},
      {"half a piece more",
       [](CutRequest& r) {
         r.rule = CutRule::EQUAL_PIECES;
         // Within the permitted range, so it is refused for not being whole; 0, 1e6 and infinity
         // get the range message instead.
         r.pieceCount = 2.5;
       },
       PlanField::PIECE_COUNT, "Please enter a whole number of pieces."},
      {"infinitely many pieces",
       [](CutRequest& r) {
         r.rule = CutRule::EQUAL_PIECES;
         r.pieceCount = INFINITY;
       },
       PlanField::PIECE_COUNT, "Please enter a number between 1 and 10000."},
      {"NaN pieces",
       [](CutRequest& r) {
         r.rule = CutRule::EQUAL_PIECES;
         r.pieceCount = NAN;
       },
       PlanField::PIECE_COUNT, "Please enter a number."},
      {"inner larger than outer", [](CutRequest& r) { r.master.innerDiameter = 1000; },
       PlanField::INNER_DIAMETER,
       "Please enter an inner diameter no larger than the outer diameter."},
      {"outer out of range", [](CutRequest& r) { r.master.outerDiameter = 1e308; },
       PlanField::OUTER_DIAMETER, "Please enter a number between 300 and 2150."},
      {"core out of range", [](CutRequest& r) { r.coreDiameter = 2000; }, PlanField::CORE_DIAMETER,
       "Please enter a number between 130 and 1000."},
      {"NaN core", [](CutRequest& r) { r.coreDiameter = NAN; }, PlanField::CORE_DIAMETER,
       "Please enter a number."},
      {"pieces emptier than the model can cut",
       [](CutRequest& r) {
         // With equal diameters no cut lies below the outer diameter without passing the inner
         // one, so three pieces cannot be made although the coil itself is accepted.
         r.master.outerDiameter = 760;
         r.master.innerDiameter = 760;
         r.rule = CutRule::EQUAL_PIECES;
         r.pieceCount = 3;
       },
       PlanField::PIECE_COUNT,
       "The coil holds too little sheet for this plan: a piece would be empty."},
  };
  for (const auto& row : rows) {
    // Built anew for each row, so one row's change cannot affect the next.
    CutRequest r = Request(900, 610, 1000, 2);  // about 2700 kg
    row.change(r);
    const CutPlan plan = PlanCuts(r);
    ASSERT_TRUE(plan.refusal) << row.name;
    EXPECT_EQ(plan.refusal->field, row.field) << row.name;
    EXPECT_EQ(plan.refusal->message, row.message) << row.name;
    // A refused plan must not carry pieces worked out before the refusal.
    EXPECT_TRUE(plan.pieces.empty()) << row.name;
  }
}

}  // namespace
}  // namespace palvenor
