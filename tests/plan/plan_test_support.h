// What the planner's tests share: random coils within the window's ranges, and the window's
// results at an outer diameter computed straight from the window's functions and the unit
// conversions (the planner's own evaluation is what is under test).
#pragma once

#include <cmath>
#include <random>

#include "calc/coil.h"
#include "plan/metal.h"
#include "plan/units.h"

namespace palvenor::test {

struct RandomCoil {
  double D, d, G, t;  // mm
};

// D uniform from max(300, d) to 2150, d from 130 to 1000, G from 30 to 3000, and t
// log-uniform from 0.3 to 30 (thin and thick sheet alike).
inline RandomCoil MakeRandomCoil(std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  RandomCoil c{};
  c.d = 130 + 870 * unit(random);
  const double lowest = c.d > 300 ? c.d : 300;
  c.D = lowest + (2150 - lowest) * unit(random);
  c.G = 30 + 2970 * unit(random);
  c.t = 0.3 * std::pow(100.0, unit(random));
  return c;
}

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
