// What the planner's tests share: random coils within the window's ranges, and the window's
// results at an outer diameter computed straight from the window's functions and the unit
// conversions (the planner's own evaluation is what is under test).
#pragma once

#include <cmath>

#include "calc/coil.h"
#include "plan/metal.h"
#include "plan/units.h"
#include "tests/common/random_coils.h"

namespace palvenor::test {

inline double Below(double x) { return std::nextafter(x, -INFINITY); }

struct WindowResults {
  double length, weight;  // m, kg
};

// What the window shows for outer diameter D (mm), as stored doubles.
inline WindowResults WindowAt(double D, double d, double G, double t, double densityFactor) {
  const double length = ComputeSheetLength(D, d, t);
  return {length, ComputeMetalWeight(G, length, t, densityFactor)};
}

// A quantity in the user's unit from a length and a weight, converted once each.
inline double InUnits(PlanQuantity quantity, const PlanUnits& units, double G, double lengthM,
                      double weightKg) {
  switch (quantity) {
    case PlanQuantity::LENGTH:
      return units.length == LengthUnit::FOOT ? MetresToFeet(lengthM) : lengthM;
    case PlanQuantity::WEIGHT:
      return units.weight == WeightUnit::POUND ? KilogramsToPounds(weightKg) : weightKg;
    case PlanQuantity::WEIGHT_PER_WIDTH:
      break;
  }
  const double perMm = weightKg / G;
  return units.weight == WeightUnit::POUND ? KilogramsPerMillimetreToPiw(perMm) : perMm;
}

}  // namespace palvenor::test
