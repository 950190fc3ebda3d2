// The work both backend benchmarks time: one length-and-weight calculation of a coil from the
// worked table, in an extended backend and, as the baseline, in plain doubles with the library's
// log (what a naive port would compute).
#pragma once

#include <array>
#include <cmath>

#include "calc/coil_constants.h"
#include "calc/coil_model.h"

namespace palvenor::bench {

struct Coil {
  double D, d, G, t;
};

// A spread of angles and of arguments to the logarithm.
inline constexpr std::array<Coil, 8> COILS = {{
    {1300, 760, 1000, 2},
    {1000, 500, 1250, 1.5},
    {2150, 130, 3000, 0.5},
    {2150, 130, 3000, 0.3},
    {2150, 130, 3000, 30},
    {300, 130, 30, 30},
    {300, 130, 30, 0.3},
    {760, 760, 1000, 2},
}};

inline double PlainArcLength(double theta, double kd) {
  const double root = std::sqrt(theta * theta + 1);
  return (std::log(theta + root) + root * theta) * kd / 2 / 1000;
}

inline double PlainWeight(const Coil& c) {
  const double k = c.t / 2 / COIL_PI * PITCH_FACTOR;
  const double thetaIn = (c.d / 2 - c.t * INNER_OFFSET_FACTOR) / k;
  const double thetaOut = (c.D / 2 - c.t * OUTER_OFFSET_FACTOR) / k;
  const double length = PlainArcLength(thetaOut, k) - PlainArcLength(thetaIn, k);
  return c.G * length * c.t * STEEL_DENSITY_FACTOR;
}

template <class X>
double ExtendedWeight(const Coil& c) {
  const double length = ComputeSheetLengthWith<X>(c.D, c.d, c.t);
  return ComputeCoilWeightWith<X>(c.G, length, c.t);
}

}  // namespace palvenor::bench
