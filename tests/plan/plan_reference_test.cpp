// The planner judged by an independent reference: the MPFR model of tests/calc (64-bit steps,
// stored doubles, correctly rounded ln), the weight steps with any density factor, and the unit
// conversions, all in MPFR. Every solve must reach its target in the reference and the double
// below must not; every cut likewise.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "calc/fpu.h"
#include "plan/cut_plan.h"
#include "plan/outer_diameter.h"
#include "plan/slitting.h"
#include "tests/calc/mpfr_reference.h"
#include "tests/plan/plan_test_support.h"

namespace palvenor {
namespace {

using test::Below;

// x * numerator / denominator rounded once to a double, subnormals included.
double ReferenceScale(double x, unsigned long numerator, unsigned long denominator) {
  // Zero and non-finite values come back unchanged, so the sign of a zero survives and the MPFR
  // steps below see only ordinary numbers.
  if (!std::isfinite(x) || x == 0) return x;
  mpfr_t exact, result;
  mpfr_init2(exact, 128);  // 53 + 32 bits: the product is exact
  mpfr_init2(result, 53);
  mpfr_set_d(exact, x, MPFR_RNDN);
  mpfr_mul_ui(exact, exact, numerator, MPFR_RNDN);
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-1073);  // the double's range, in MPFR's convention of a significand in [1/2, 1)
  mpfr_set_emax(1024);
  // The ternary value records on which side of the exact quotient the rounding fell. The next two
  // calls need it to round again for the double's range as if straight from the exact quotient;
  // without it a subnormal result could be rounded twice.
  int inexact = mpfr_div_ui(result, exact, denominator, MPFR_RNDN);
  inexact = mpfr_check_range(result, inexact, MPFR_RNDN);
  mpfr_subnormalize(result, inexact, MPFR_RNDN);
  const double value = mpfr_get_d(result, MPFR_RNDN);
  // The exponent range is MPFR's shared state, not part of a variable, so it must be put back or
  // every later MPFR calculation would run within the double's range.
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clear(exact);
  mpfr_clear(result);
  return value;
}

// One 53-bit rounding of a - b, or of a / b.
double ReferenceDifference(double a, double b) {
  mpfr_t r;
  mpfr_init2(r, 53);
  mpfr_set_d(r, a, MPFR_RNDN);
  mpfr_sub_d(r, r, b, MPFR_RNDN);
  const double value = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(r);
  return value;
}
double ReferenceQuotient(double a, double b) {
  mpfr_t r;
  mpfr_init2(r, 53);
  mpfr_set_d(r, a, MPFR_RNDN);
  mpfr_div_d(r, r, b, MPFR_RNDN);
  const double value = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(r);
  return value;
}

// ((G x L) x t) x factor in 64-bit steps, then stored.
double ReferenceWeight(double G, double L, double t, double factor) {
  mpfr_t w;
  mpfr_init2(w, 64);
  mpfr_set_d(w, G, MPFR_RNDN);
  // Each product is rounded to 64 bits before the next, so the order of the factors is part of the
  // result: multiplying by t before L could change the last bit.
  mpfr_mul_d(w, w, L, MPFR_RNDN);
  mpfr_mul_d(w, w, t, MPFR_RNDN);
  mpfr_mul_d(w, w, factor, MPFR_RNDN);
  const double value = mpfr_get_d(w, MPFR_RNDN);
  mpfr_clear(w);
  return value;
}

// Takes kg/m3 to the factor for mm x m x mm: 7850 gives 0.00785, so a strip 1000 mm wide, 1 m long
// and 1 mm thick weighs 1000 x 1 x 1 x 0.00785 = 7.85 kg.
double ReferenceFactor(double density) { return ReferenceScale(density, 1, 1000000); }

// An inch is 127/5 mm exactly, while 25.4 has no exact double; the integer ratio keeps the
// conversion to one rounding. 84 in becomes 2133.6 mm.
double ReferenceSize(double x, SizeUnit unit) {
  return unit == SizeUnit::INCH ? ReferenceScale(x, 127, 5) : x;
}

// G is in millimetres, L in metres and w in kilograms, whatever the user's units are; only the
// result is in the user's unit.
double ReferenceInUnits(PlanQuantity quantity, const PlanUnits& units, double G, double L,
                        double w) {
  switch (quantity) {
    case PlanQuantity::LENGTH:
      return units.length == LengthUnit::FOOT ? ReferenceScale(L, 1250, 381) : L;
    case PlanQuantity::WEIGHT:
      return units.weight == WeightUnit::POUND ? ReferenceScale(w, 100000000, 45359237) : w;
    case PlanQuantity::WEIGHT_PER_WIDTH:
      break;
  }
  // Weight per width is rounded twice in pounds per inch: once for kg/mm, once for the conversion.
  // 2540000000 / 45359237 is 25.4 mm per inch over 0.45359237 kg per pound, so 1 kg/mm is about 56
  // lb/in.
  const double perMm = ReferenceQuotient(w, G);
  return units.weight == WeightUnit::POUND ? ReferenceScale(perMm, 2540000000u, 45359237) : perMm;
}

// A coil as the reference computes it: sizes in the user's unit.
struct ReferenceCoil {
  // The tests fill these by position (inner diameter, width, thickness, density), so reordering
  // the fields would still compile and quietly swap the sizes. Density stays in kg/m3 even when
  // the sizes are inches.
  double d, G, t, density;
  PlanUnits units;

  // Takes x in the user's unit but returns metres and kilograms. The weight is computed from the
  // length already stored as a double, not from the 64-bit value behind it.
  test::WindowResults At(double x) const {
    const double tMm = ReferenceSize(t, units.size);
    const double L =
        test::ReferenceSheetLength(ReferenceSize(x, units.size), ReferenceSize(d, units.size), tMm)
            .length;
    return {L, ReferenceWeight(ReferenceSize(G, units.size), L, tMm, ReferenceFactor(density))};
  }
  double Quantity(PlanQuantity quantity, double x) const {
    const test::WindowResults r = At(x);
    return ReferenceInUnits(quantity, units, ReferenceSize(G, units.size), r.length, r.weight);
  }
  // The piece wound between diameters x and y, x being the larger. Both coils are stored as
  // doubles, subtracted with one rounding, and only then converted; converting each coil first
  // could give a different last bit.
  double Piece(PlanQuantity quantity, double x, double y) const {
    const test::WindowResults from = At(x), to = At(y);
    return ReferenceInUnits(quantity, units, ReferenceSize(G, units.size),
                            ReferenceDifference(from.length, to.length),
                            ReferenceDifference(from.weight, to.weight));
  }
  // The limits apply to the millimetres after conversion, so whether an inch value near a limit is
  // accepted depends on how its conversion rounds.
  bool Accepted(double x) const {
    const double D = ReferenceSize(x, units.size);
    return D >= 300 && D <= 2150 && D >= ReferenceSize(d, units.size);
  }
};

TEST(PlanReference, ConversionsAreRoundedOnce) {
  const struct {
    double (*convert)(double);
    unsigned long numerator, denominator;
  } conversions[] = {
      {InchesToMillimetres, 127, 5},
      {MillimetresToInches, 5, 127},
      {FeetToMetres, 381, 1250},
      {MetresToFeet, 1250, 381},
      {PoundsToKilograms, 45359237, 100000000},
      {KilogramsToPounds, 100000000, 45359237},
      {KilogramsPerMillimetreToPiw, 2540000000u, 45359237},
      {PiwToKilogramsPerMillimetre, 45359237, 2540000000u},
  };
  std::mt19937_64 random(17);
  for (int i = 0; i < 100000; ++i) {
    // Every exponent, subnormals included, and ordinary sizes more often.
    const std::uint64_t exponent = i % 2 ? random() % 2047 : 1000 + random() % 60;
    // The mask keeps the sign and the 52 fraction bits, and the exponent field stays below 2047,
    // so x is never infinite or NaN. Fields 1000 to 1059 give magnitudes from 2^-23 to just under
    // 2^37.
    const double x = std::bit_cast<double>((random() & 0x800FFFFFFFFFFFFFu) | (exponent << 52));
    for (const auto& c : conversions) {
      ASSERT_EQ(c.convert(x), ReferenceScale(x, c.numerator, c.denominator)) << std::hexfloat << x;
    }
    // The remainder is at most 2^32 - 2, so adding one covers 1 to 2^32 - 1: never a zero
    // denominator, and still within 32 bits.
    const auto numerator = static_cast<std::uint32_t>(1 + random() % 0xFFFFFFFFu);
    const auto denominator = static_cast<std::uint32_t>(1 + random() % 0xFFFFFFFFu);
    ASSERT_EQ(ScaleExactly(x, numerator, denominator), ReferenceScale(x, numerator, denominator))
        << std::hexfloat << x << ' ' << numerator << '/' << denominator;
  }
}

// A unit's worth typed in the other unit: the exact quotient lies at or just below a power of
// two, where a division by the double nearest the factor (25.4 / 25.4 == 1) or a second
// rounding goes wrong. The expected doubles were worked out in MPFR, and are checked again here.
TEST(PlanReference, UnitsWorthJustBelowAPowerOfTwo) {
  // In the first row the double written 25.4 lies about 1.42e-15 below 25.4, so the exact quotient
  // is about 5.595e-17 below 1. That is just past the midpoint to the next double down, 5.551e-17
  // below 1, so the answer is that double and not 1.
  const struct {
    double (*convert)(double);
    double x;
    unsigned long numerator, denominator;
    double expected;
  } rows[] = {
      {MillimetresToInches, 25.4, 5, 127, 0x1.fffffffffffffp-1},
      {MillimetresToInches, 50.8, 5, 127, 0x1.fffffffffffffp+0},
      {KilogramsToPounds, 0.45359237, 100000000, 45359237, 0x1p+0},
      {KilogramsToPounds, 0.90718474, 100000000, 45359237, 0x1p+1},
      {MetresToFeet, 0.3048, 1250, 381, 0x1p+0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ReferenceScale(row.x, row.numerator, row.denominator), row.expected) << row.x;
    EXPECT_EQ(row.convert(row.x), row.expected) << row.x;
  }
}

TEST(PlanReference, DensityFactorsAndWeights) {
  InitFloatingPoint();
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> density(1000, 25000), width(30, 3000), length(0, 15000),
      thickness(0.3, 30);
  for (int i = 0; i < 20000; ++i) {
    const double rho = i % 2 ? density(random) : std::round(density(random));
    const double factor = DensityFactor(rho);
    ASSERT_EQ(factor, ReferenceFactor(rho)) << rho;
    const double G = width(random), L = length(random), t = thickness(random);
    // Both sides get the same factor, so a failure here lies in the products and not in the
    // density conversion checked above.
    ASSERT_EQ(ComputeMetalWeight(G, L, t, factor), ReferenceWeight(G, L, t, factor));
  }
}

// Each solve: the reference reaches the target at the answer and not one double below it; each
// refusal: the reference agrees that no accepted coil reaches it.
TEST(PlanReference, EverySolveIsTheLeastReachingDouble) {
  InitFloatingPoint();
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> unit(0, 1);
  const double densities[] = {7850, 7930, 2700, 8960, 8500, 4510};
  const PlanQuantity quantities[] = {PlanQuantity::LENGTH, PlanQuantity::WEIGHT,
                                     PlanQuantity::WEIGHT_PER_WIDTH};
  for (int i = 0; i < 1500; ++i) {
    const test::RandomCoil c = test::MakeRandomCoil(random);
    DiameterRequest r;
    // The remainders of i spread the cases: each quantity meets two densities, and half the runs
    // use inches. For example i = 6 asks for a length at 7850 kg/m3, in inches, feet and
    // kilograms.
    r.quantity = quantities[i % 3];
    r.density = densities[i % 6];
    r.innerDiameter = c.d;
    r.width = c.G;
    r.thickness = c.t;
    if (i % 4 >= 2) {
      r.units = {SizeUnit::INCH, i % 4 == 2 ? LengthUnit::FOOT : LengthUnit::METRE,
                 i % 8 < 4 ? WeightUnit::POUND : WeightUnit::KILOGRAM};
      r.innerDiameter = MillimetresToInches(c.d);
      r.width = MillimetresToInches(c.G);
      r.thickness = MillimetresToInches(c.t);
    }
    // Built from the request's own values, not from c: the inch sizes were rounded on conversion,
    // and the reference has to judge the coil the planner was given.
    const ReferenceCoil ref{r.innerDiameter, r.width, r.thickness, r.density, r.units};
    // Targets anywhere up to a little beyond the largest coil's, and the coil's own result.
    const double largest = ref.Quantity(r.quantity, SizeFromMillimetres(2150, r.units.size));
    // Every fifth target is a result that some diameter gives exactly, which tests that reaching
    // the target includes equality. The others run to 2 % past the largest coil, so that some must
    // be refused.
    r.target = i % 5 == 0 ? ref.Quantity(r.quantity, SizeFromMillimetres(c.D, r.units.size))
                          : largest * 1.02 * unit(random);
    if (!(r.target > 0)) continue;
    const DiameterSolution s = SolveOuterDiameter(r);
    SCOPED_TRACE(std::to_string(i));
    if (!s.refusal) {
      ASSERT_TRUE(ref.Accepted(s.outerDiameter));
      ASSERT_GE(ref.Quantity(r.quantity, s.outerDiameter), r.target);
      // When the double below is outside the accepted range, the answer is the lowest diameter
      // allowed and there is no smaller one to compare with.
      if (ref.Accepted(Below(s.outerDiameter))) {
        ASSERT_LT(ref.Quantity(r.quantity, Below(s.outerDiameter)), r.target);
      }
    } else if (s.refusal->message.starts_with("No coil within")) {
      // Both kinds of refusal name the target field, so only the start of the message tells a
      // target that is too large from one that is too small.
      ASSERT_EQ(s.refusal->field, PlanField::TARGET);
      ASSERT_LT(largest, r.target);
    } else {
      ASSERT_EQ(s.refusal->field, PlanField::TARGET);
      // Below the accepted range: the reference's coil one double below it reaches the target.
      double lowest = SizeFromMillimetres(
          std::max(300.0, ReferenceSize(r.innerDiameter, r.units.size)), r.units.size);
      while (!ref.Accepted(lowest)) lowest = std::nextafter(lowest, INFINITY);
      while (ref.Accepted(Below(lowest))) lowest = Below(lowest);
      // The two loops above leave lowest at the smallest accepted double; they step both ways
      // because 300 mm or the inner diameter, converted to inches, may land on either side of the
      // limit.
      ASSERT_GE(ref.Quantity(r.quantity, Below(lowest)), r.target) << s.refusal->message;
    }
  }
}

void ExpectCutsDecidedByTheReference(const CutRequest& r) {
  const CutPlan plan = PlanCuts(r);
  ASSERT_FALSE(plan.refusal) << plan.refusal->message;
  const ReferenceCoil ref{r.master.innerDiameter, r.master.width, r.master.thickness,
                          r.master.density, r.units};
  const double master = ref.At(r.master.outerDiameter).length;
  const auto n = static_cast<std::uint32_t>(plan.pieces.size());
  // The pieces' metres add up to the master's within half an ulp of each piece, exactly.
  mpfr_t sum, allowed;
  // Doubles span bits from 2^-1074 to just under 2^1024, some 2100 in all, so 4096 bits hold these
  // sums without rounding.
  mpfr_init2(sum, 4096);
  mpfr_init2(allowed, 4096);
  // Starting from minus the master's length, the pieces telescope: -A + (A - B) + (B - C) + C is
  // zero, so what is left is only the rounding of each difference. A gap or overlap between pieces
  // would show up here.
  mpfr_set_d(sum, -master, MPFR_RNDN);
  mpfr_set_zero(allowed, 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    const CutPiece& p = plan.pieces[i];
    const double from = p.startDiameter;
    const double metres =
        p.last ? ref.At(from).length
               : ReferenceDifference(ref.At(from).length, ref.At(p.cutDiameter).length);
    mpfr_add_d(sum, sum, metres, MPFR_RNDN);
    // Half the distance to the next double up is the most that one rounding can have moved this
    // piece's length.
    mpfr_add_d(allowed, allowed, (std::nextafter(metres, INFINITY) - metres) / 2, MPFR_RNDN);
    if (p.last) break;
    const double below = Below(p.cutDiameter);
    // A cut cannot go below the inner diameter, so where the next double down would, the cut is
    // already the lowest possible and the strict checks are skipped.
    const bool belowCuts =
        ReferenceSize(below, r.units.size) >= ReferenceSize(r.master.innerDiameter, r.units.size);
    if (r.rule == CutRule::WITHIN_LIMIT) {
      // Cutting at a smaller diameter makes the piece longer, so the least cut within the limit
      // gives the longest piece allowed, and one double lower must exceed the limit.
      ASSERT_LE(ref.Piece(r.quantity, from, p.cutDiameter), r.limit) << i;
      if (belowCuts) {
        ASSERT_GT(ref.Piece(r.quantity, from, below), r.limit) << i;
      }
    } else {
      // The share (n - i - 1) / n of the master, rounded once.
      mpfr_t share;
      mpfr_init2(share, 53);
      mpfr_set_d(share, master, MPFR_RNDN);
      mpfr_t exact;
      mpfr_init2(exact, 128);
      // The product is exact in 128 bits, so the division makes the only rounding. With 9 pieces
      // from 900 m, the first cut (i = 0) must leave at least 900 x 8 / 9 = 800 m on the coil.
      mpfr_mul_ui(exact, share, n - i - 1, MPFR_RNDN);
      mpfr_div_ui(share, exact, n, MPFR_RNDN);
      const double target = mpfr_get_d(share, MPFR_RNDN);
      mpfr_clear(exact);
      mpfr_clear(share);
      ASSERT_GE(ref.At(p.cutDiameter).length, target) << i;
      if (belowCuts) {
        ASSERT_LT(ref.At(below).length, target) << i;
      }
    }
  }
  mpfr_abs(sum, sum, MPFR_RNDN);
  EXPECT_LE(mpfr_cmp(sum, allowed), 0);
  mpfr_clear(sum);
  mpfr_clear(allowed);
}

TEST(PlanReference, EveryCutIsTheLeastKeepingItsPieceWithinTheLimit) {
  InitFloatingPoint();
  const PlanUnits imperial{SizeUnit::INCH, LengthUnit::FOOT, WeightUnit::POUND};
  const struct {
    double D, d, G, t, density;
    PlanQuantity quantity;
    double limit;
    PlanUnits units;
  } rows[] = {
      {2150, 610, 1500, 1, 7850, PlanQuantity::WEIGHT, 10000, {}},
      {2150, 130, 3000, 0.3, 7850, PlanQuantity::WEIGHT, 7000, {}},
      {1900, 508, 1250, 3, 2700, PlanQuantity::WEIGHT_PER_WIDTH, 2.5, {}},
      {1800, 610, 1000, 0.5, 8960, PlanQuantity::LENGTH, 333.3, {}},
      {80, 24, 60, 0.04, 7930, PlanQuantity::WEIGHT, 9000, imperial},
      {84, 20, 36, 0.125, 7850, PlanQuantity::WEIGHT_PER_WIDTH, 300, imperial},
      {84, 20, 36, 0.125, 7850, PlanQuantity::LENGTH, 400, imperial},
  };
  for (const auto& row : rows) {
    CutRequest r;
    r.master.outerDiameter = row.D;
    r.master.innerDiameter = row.d;
    r.master.width = row.G;
    r.master.thickness = row.t;
    r.master.density = row.density;
    r.quantity = row.quantity;
    r.limit = row.limit;
    r.units = row.units;
    ExpectCutsDecidedByTheReference(r);
    // The same master is cut again into equal pieces. The helper then judges by length alone and
    // does not read the quantity and limit still set in the request.
    r.rule = CutRule::EQUAL_PIECES;
    r.pieceCount = 9;
    ExpectCutsDecidedByTheReference(r);
  }
}

TEST(PlanReference, SlitCoilWeights) {
  InitFloatingPoint();
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> width(30, 300), trim(0, 10);
  for (int i = 0; i < 500; ++i) {
    const test::RandomCoil c = test::MakeRandomCoil(random);
    SlittingRequest r;
    r.master.outerDiameter = c.D;
    r.master.innerDiameter = c.d;
    // The five slits take at most 2 x 300 + 3 x 300 = 1500 mm, so this width leaves ample room for
    // them and the edge trim.
    r.master.width = 3000;
    r.master.thickness = c.t;
    r.master.density = i % 2 ? 7850 : 8500;
    r.slits = {{width(random), 2}, {width(random), 3}};
    r.edgeTrim = trim(random);
    const SlittingPlan plan = PlanSlitting(r);
    ASSERT_FALSE(plan.refusal) << plan.refusal->message;
    const double L = test::ReferenceSheetLength(c.D, c.d, c.t).length;
    const double factor = ReferenceFactor(r.master.density);
    for (std::size_t k = 0; k < r.slits.size(); ++k) {
      // The expected weight is that of one slit coil, not multiplied by the number of slits of
      // that width.
      ASSERT_EQ(plan.coils[k].weight, ReferenceWeight(r.slits[k].width, L, c.t, factor));
    }
    // The width is taken from the plan itself, so this checks the scrap's weight for that width,
    // not the width.
    ASSERT_EQ(plan.scrapWeight, ReferenceWeight(plan.scrapWidth, L, c.t, factor));
  }
}

}  // namespace
}  // namespace palvenor
