// The outer diameter a coil needs to hold a target length or weight: the inverse of the window.
//
// The answer is the least double D, in the window's range of outer diameters and no smaller
// than the inner diameter, at which the window's own ComputeSheetLength (and ComputeCoilWeight
// on its stored length) reaches the target: typed into the window, D gives a result at or above
// the target, and the next double below D gives one below it. With inches, D is the least
// double number of inches that does so once converted to millimetres; a target in feet, pounds
// or lb/in is compared with the window's result converted once into that unit.
//
// Why "least" is well defined and found by bisection: every result is non-decreasing in D over
// the window's ranges (t in [0.3, 30], d in [130, 1000], D in [300, 2150], positive width and
// density). Step by step, with d, t and the metal fixed:
//   1. D / 2 is exact; r_out = D/2 - t*OUTER_OFFSET_FACTOR subtracts a fixed amount, and a
//      correctly rounded operation never reverses the order of its exact results: r_out is
//      non-decreasing in D, and positive (D/2 >= 65 down to the least inner diameter, while
//      t*OUTER_OFFSET_FACTOR < 0.06).
//   2. theta_out = r_out / kd with a fixed kd > 0, rounded to extended, then stored: again
//      non-decreasing, and >= 0.
//   3. The outer arc: for theta >= 0, theta*theta, +1, sqrt, +theta, the stored sum, and ln
//      (the correctly rounded one, monotone too) are each non-decreasing in theta, so
//      ArcSinh(theta) >= 0 is; u = sqrt(theta^2 + 1) * theta is the product of two
//      non-negative non-decreasing values, rounded; a + u, then * kd (> 0), / 2, / 1000:
//      every step keeps the order.
//   4. The length subtracts the stored inner arc (fixed) from the outer arc and stores the
//      difference: non-decreasing in D.
//   5. The weight multiplies the stored length by G > 0, t > 0 and the density factor > 0, each
//      product rounded: non-decreasing in the length, hence in D. Weight per width divides it
//      by G > 0; each unit conversion is one correctly rounded multiplication by a positive
//      factor. All non-decreasing.
// Rounding makes the results flat over runs of neighbouring D (and lets them jump by several
// of their own ulps from one D to the next), so the answer is the start of a run: found
// exactly by bisection over the ordered bit patterns of D.
#pragma once

#include <optional>

#include "plan/metal.h"
#include "plan/plan_input.h"
#include "plan/units.h"

namespace palvenor {

struct DiameterRequest {
  double innerDiameter = 0;        // in units.size
  double width = 0;                // in units.size
  double thickness = 0;            // in units.size
  double density = STEEL_DENSITY;  // kg/m³
  PlanQuantity quantity = PlanQuantity::WEIGHT;
  double target = 0;  // in the quantity's unit: m or ft, kg or lb, kg/mm or lb/in
  PlanUnits units;
};

struct DiameterSolution {
  std::optional<PlanRefusal> refusal;  // when set, nothing below holds
  double outerDiameter = 0;            // in units.size: the least that reaches the target
  // The results of the coil with that outer diameter, in the user's units.
  double length = 0;
  double weight = 0;
  double weightPerWidth = 0;
};

// Refusals, in this order: the inner diameter, width and thickness as the window refuses them
// (not a number, out of range; ranges stated in the user's unit), the density, then the target:
// not a number (the window's words), zero or less, or more than any coil in range reaches
// (infinity and 1e308 too), naming the largest value reachable. A target every coil in range
// reaches, the smallest (300 mm across, or the inner diameter when larger) already above it, is
// refused naming that coil and what it holds.
// Bounded time whatever the input: at most 4 Newton steps, then doubling steps and a bisection
// over at most 2^64 doubles, about 130 evaluations of the model at worst and 3.5 on average.
DiameterSolution SolveOuterDiameter(const DiameterRequest& request);

}  // namespace palvenor
