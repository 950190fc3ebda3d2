/*
 * Inverts the coil formulas: checks the inputs, converts them to millimetres and searches for the
 * least outer diameter whose computed length, weight or weight per width reaches a target. The
 * exact model, ComputeCoilValues followed by QuantityValue, decides whether a diameter reaches it.
 * CSmoothCoil, a spiral in plain doubles, gives just the first guess and the Newton slopes, so its
 * error costs extra evaluations and not exactness. The search runs over diameters in the user's
 * unit, each converted before the model sees it. SolveCheckedOuterDiameter needs a shape already
 * checked, in millimetres and with densityFactor set, as SolveOuterDiameter prepares it.
 */
#include "plan/outer_diameter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/coil.h"
#include "calc/coil_constants.h"
#include "numtext/input_limits.h"
#include "numtext/messages.h"
#include "plan/least_double.h"
#include "plan/plan_model.h"

namespace palvenor {
namespace {

constexpr const FieldLimits& OUTER_LIMITS = EXCHANGE_TABLE[0];

}  // namespace

// The first refusal ends the checks, so the outputs are complete only when nothing is returned.
// The two diameters are compared after both have been converted and found in range.
// shape->densityFactor is not set here; the caller has to fill it before computing weights.
std::optional<PlanRefusal> CheckMasterCoil(const MasterCoil& master, SizeUnit unit,
                                           CoilShape* shape, double* outerDiameterMm) {
  std::optional<PlanRefusal> refusal =
      CheckWindowInput(master.outerDiameter, unit, 0, PlanField::OUTER_DIAMETER, outerDiameterMm);
  if (!refusal) {
    refusal = CheckWindowInput(master.innerDiameter, unit, 1, PlanField::INNER_DIAMETER,
                               &shape->innerDiameter);
  }
  if (!refusal) {
    refusal = CheckWindowInput(master.width, unit, 2, PlanField::WIDTH, &shape->width);
  }
  if (!refusal) {
    refusal = CheckWindowInput(master.thickness, unit, 3, PlanField::THICKNESS, &shape->thickness);
  }
  if (!refusal && IsInnerLargerThanOuter(*outerDiameterMm, shape->innerDiameter)) {
    refusal = PlanRefusal{PlanField::INNER_DIAMETER, 0, std::string(DIAMETER_ORDER_MESSAGE)};
  }
  if (!refusal) refusal = CheckDensity(master.density);
  return refusal;
}

// The weight is taken from the computed length, not from the diameter, so the length's rounding
// carries into it.
CoilValues ComputeCoilValues(const CoilShape& shape, double outerDiameterMm) {
  const double length = ComputeSheetLength(outerDiameterMm, shape.innerDiameter, shape.thickness);
  return {length, ComputeMetalWeight(shape.width, length, shape.thickness, shape.densityFactor)};
}

double QuantityValue(PlanQuantity quantity, const PlanUnits& units, double widthMm, double lengthM,
                     double weightKg) {
  switch (quantity) {
    case PlanQuantity::LENGTH:
      return LengthFromMetres(lengthM, units.length);
    case PlanQuantity::WEIGHT:
      return WeightFromKilograms(weightKg, units.weight);
    case PlanQuantity::WEIGHT_PER_WIDTH:
      break;
  }
  return WeightPerWidthFromKilogramsPerMillimetre(weightKg / widthMm, units.weight);
}

// The approximate gain in the quantity, in the user's unit, per metre of sheet. Steel 1000 mm wide
// and 1 mm thick gives 1000 * 1 * 0.00785 = 7.85 kg per metre. It serves the guess and the slope
// only; results go through QuantityValue.
double QuantityPerMetre(PlanQuantity quantity, const PlanUnits& units, const CoilShape& shape) {
  const double perPound = units.weight == WeightUnit::POUND ? 1 / 0.45359237 : 1;
  switch (quantity) {
    case PlanQuantity::LENGTH:
      return units.length == LengthUnit::FOOT ? 1 / 0.3048 : 1;
    case PlanQuantity::WEIGHT:
      return shape.width * shape.thickness * shape.densityFactor * perPound;
    case PlanQuantity::WEIGHT_PER_WIDTH:
      break;
  }
  return shape.thickness * shape.densityFactor * perPound *
         (units.weight == WeightUnit::POUND ? 25.4 : 1);
}

double MillimetresPerSizeUnit(SizeUnit unit) { return unit == SizeUnit::INCH ? 25.4 : 1; }

// Both conversions may round, so the starting size can be slightly off either way. The first loop
// climbs until the size converts to at least the bound; the second steps down while the next lower
// double still does, since neighbouring sizes can convert to the same millimetres.
double LeastSizeFrom(double millimetres, SizeUnit unit) {
  double x = SizeFromMillimetres(millimetres, unit);
  const double inf = std::numeric_limits<double>::infinity();
  while (SizeToMillimetres(x, unit) < millimetres) x = std::nextafter(x, inf);
  while (SizeToMillimetres(std::nextafter(x, -inf), unit) >= millimetres) {
    x = std::nextafter(x, -inf);
  }
  return x;
}

double GreatestSizeUpTo(double millimetres, SizeUnit unit) {
  double x = SizeFromMillimetres(millimetres, unit);
  const double inf = std::numeric_limits<double>::infinity();
  while (SizeToMillimetres(x, unit) > millimetres) x = std::nextafter(x, -inf);
  while (SizeToMillimetres(std::nextafter(x, inf), unit) <= millimetres) {
    x = std::nextafter(x, inf);
  }
  return x;
}

// The sheet is modelled as a spiral of radius m_kd * theta. The inner arc is the same for every
// outer diameter, so it is computed once, in the body because Arc needs m_kd.
CSmoothCoil::CSmoothCoil(double innerDiameterMm, double thicknessMm)
    : m_kd(thicknessMm / 2 / COIL_PI * PITCH_FACTOR), m_thickness(thicknessMm), m_innerArc(0) {
  m_innerArc = Arc((innerDiameterMm / 2 - thicknessMm * INNER_OFFSET_FACTOR) / m_kd);
}

// The closed form of the integral of kd * sqrt(theta^2 + 1) from 0 to theta; the division by 1000
// turns millimetres into metres.
double CSmoothCoil::Arc(double theta) const {
  return m_kd / 2 * (std::asinh(theta) + theta * std::sqrt(theta * theta + 1)) / 1000;
}

double CSmoothCoil::Theta(double outerDiameterMm) const {
  return (outerDiameterMm / 2 - m_thickness * OUTER_OFFSET_FACTOR) / m_kd;
}

double CSmoothCoil::Length(double outerDiameterMm) const {
  return Arc(Theta(outerDiameterMm)) - m_innerArc;
}

// ds/dtheta = kd * sqrt(theta^2 + 1) and dtheta/dD = 1 / (2 kd): kd cancels.
double CSmoothCoil::LengthSlope(double outerDiameterMm) const {
  const double theta = Theta(outerDiameterMm);
  // The 2000 is 2 for diameter to radius times 1000 for millimetres to metres: at theta = 1000,
  // one more millimetre of diameter adds about 0.5 m of sheet.
  return std::sqrt(theta * theta + 1) / 2000;
}

double CSmoothCoil::OuterDiameterFor(double lengthM) const {
  const double arc = lengthM + m_innerArc;
  // An arc that is not positive has no angle to solve for, so the diameter at theta = 0 is
  // returned and the square root below never sees a negative number.
  if (!(arc > 0)) return 2 * m_thickness * OUTER_OFFSET_FACTOR;
  // Arc(theta) is about kd theta^2 / 2000; Newton converges quadratically from there.
  double theta = std::sqrt(2000 * arc / m_kd);
  for (int i = 0; i < 6; ++i) {
    const double step = (Arc(theta) - arc) / (m_kd * std::sqrt(theta * theta + 1) / 1000);
    theta -= step;
    // Written as a negation so that a NaN step stops the loop too. An infinite target gives one;
    // FindLeastReaching then clamps the NaN guess to lo.
    if (!(std::fabs(step) > theta * 1e-15)) break;
  }
  return 2 * (theta * m_kd + m_thickness * OUTER_OFFSET_FACTOR);
}

DiameterSolution SolveCheckedOuterDiameter(const CoilShape& shape, PlanQuantity quantity,
                                           double target, const PlanUnits& units) {
  DiameterSolution solution;
  const SizeUnit sizeUnit = units.size;
  // Both ends of the range are rounded inwards in the user's unit, so each diameter the search
  // tries converts to one within the limits.
  const double lo = LeastSizeFrom(std::max(OUTER_LIMITS.minimum, shape.innerDiameter), sizeUnit);
  // The top of the range in each unit: fixed, so found once.
  static const double HI_MILLIMETRES = GreatestSizeUpTo(OUTER_LIMITS.maximum, SizeUnit::MILLIMETRE);
  static const double HI_INCHES = GreatestSizeUpTo(OUTER_LIMITS.maximum, SizeUnit::INCH);
  const double hi = sizeUnit == SizeUnit::INCH ? HI_INCHES : HI_MILLIMETRES;
  auto valueAt = [&](double x) {
    const CoilValues coil = ComputeCoilValues(shape, SizeToMillimetres(x, sizeUnit));
    return QuantityValue(quantity, units, shape.width, coil.length, coil.weight);
  };
  // The least diameter found reaching the target is the last such probe kept: its results
  // are the answer's.
  double leastReached = INFINITY;
  CoilValues leastReachedValues{};
  auto evaluate = [&](double x) {
    const CoilValues coil = ComputeCoilValues(shape, SizeToMillimetres(x, sizeUnit));
    const double value = QuantityValue(quantity, units, shape.width, coil.length, coil.weight);
    const bool reached = value >= target;
    // Probes come in no fixed order, so a coil is kept only when its diameter is below the lowest
    // one that has reached the target so far.
    if (reached && x < leastReached) {
      leastReached = x;
      leastReachedValues = coil;
    }
    return Probe{reached, target - value};
  };
  const CSmoothCoil smooth(shape.innerDiameter, shape.thickness);
  const double perMetre = QuantityPerMetre(quantity, units, shape);
  const double mmPerUnit = MillimetresPerSizeUnit(sizeUnit);
  // The chain rule: quantity per metre, times metres per millimetre of diameter, times millimetres
  // per size unit.
  auto slope = [&](double x) { return perMetre * smooth.LengthSlope(x * mmPerUnit) * mmPerUnit; };
  const double guess = smooth.OuterDiameterFor(target / perMetre) / mmPerUnit;

  const std::optional<double> least = FindLeastReaching(lo, hi, guess, evaluate, slope);
  if (!least) {
    solution.refusal =
        PlanRefusal{PlanField::TARGET, 0,
                    FillMessage(TARGET_UNREACHABLE_MESSAGE,
                                {ValueWithUnit(valueAt(hi), QuantitySymbol(quantity, units))})};
    return solution;
  }
  // The least D of all may lie below what the window accepts: the target is met by a coil
  // smaller than the smallest the window takes, which is named with what it holds.
  if (*least == lo && evaluate(std::nextafter(lo, 0.0)).reached) {
    solution.refusal =
        PlanRefusal{PlanField::TARGET, 0,
                    FillMessage(TARGET_BELOW_SMALLEST_MESSAGE,
                                {ValueWithUnit(lo, UnitSymbol(sizeUnit)),
                                 ValueWithUnit(valueAt(lo), QuantitySymbol(quantity, units))})};
    return solution;
  }
  solution.outerDiameter = *least;
  // The search returns a diameter it has probed, so the kept coil normally belongs to it and the
  // model need not run again.
  const CoilValues coil = *least == leastReached
                              ? leastReachedValues
                              : ComputeCoilValues(shape, SizeToMillimetres(*least, sizeUnit));
  solution.length = LengthFromMetres(coil.length, units.length);
  solution.weight = WeightFromKilograms(coil.weight, units.weight);
  solution.weightPerWidth =
      QuantityValue(PlanQuantity::WEIGHT_PER_WIDTH, units, shape.width, coil.length, coil.weight);
  return solution;
}

DiameterSolution SolveOuterDiameter(const DiameterRequest& request) {
  const SizeUnit unit = request.units.size;
  CoilShape shape{};
  std::optional<PlanRefusal> refusal = CheckWindowInput(
      request.innerDiameter, unit, 1, PlanField::INNER_DIAMETER, &shape.innerDiameter);
  if (!refusal) {
    refusal = CheckWindowInput(request.width, unit, 2, PlanField::WIDTH, &shape.width);
  }
  if (!refusal) {
    refusal = CheckWindowInput(request.thickness, unit, 3, PlanField::THICKNESS, &shape.thickness);
  }
  if (!refusal) refusal = CheckDensity(request.density);
  // NaN is tested first because it would also fail the positive test below and get the wrong
  // message. Infinity passes both tests and is refused by the search, as even the largest diameter
  // falls short of it.
  if (!refusal && std::isnan(request.target)) {
    refusal = PlanRefusal{PlanField::TARGET, 0, std::string(NOT_A_NUMBER_MESSAGE)};
  }
  if (!refusal && !(request.target > 0)) {
    refusal = PlanRefusal{PlanField::TARGET, 0, std::string(TARGET_NOT_POSITIVE_MESSAGE)};
  }
  if (refusal) {
    DiameterSolution solution;
    solution.refusal = std::move(refusal);
    return solution;
  }
  shape.densityFactor = DensityFactor(request.density);
  return SolveCheckedOuterDiameter(shape, request.quantity, request.target, request.units);
}

}  // namespace palvenor
