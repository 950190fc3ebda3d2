// The coil formulas written once over the extended arithmetic type X (see extended.h), so
// that every backend runs exactly the same sequence of operations. Each line is one rounded
// operation; Store() marks a value rounded to double. Reordering or merging any of them
// changes printed digits.
#pragma once

#include "calc/coil_constants.h"
#include "calc/correctly_rounded_log.h"

namespace palvenor {

template <class X>
double ArcSinhWith(double x) {
  X u = X(x) * X(x);
  u = u + X(1.0);
  u = Sqrt(u);
  u = u + X(x);
  return CorrectlyRoundedLog(u.Store());
}

// Arc length of the spiral from its centre to angle theta, in metres, still extended.
template <class X>
X SpiralArcLengthWith(double theta, double kd) {
  double a = ArcSinhWith<X>(theta);
  X u = X(theta) * X(theta);
  u = u + X(1.0);
  u = Sqrt(u);
  u = u * X(theta);
  X v = X(a) + u;
  v = v * X(kd);
  v = v / X(2.0);
  return v / X(1000.0);
}

template <class X>
double ComputeSheetLengthWith(double D, double d, double t) {
  X rIn = X(d) / X(2.0);
  rIn = rIn - X(t) * X(INNER_OFFSET_FACTOR);

  X k = X(t) / X(2.0);
  k = k / X(COIL_PI);
  k = k * X(PITCH_FACTOR);
  const double kd = k.Store();

  const double thetaIn = (rIn / k).Store();  // the extended k, not kd

  X rOut = X(D) / X(2.0);
  rOut = rOut - X(t) * X(OUTER_OFFSET_FACTOR);
  const double thetaOut = (rOut / X(kd)).Store();  // the stored kd

  const double sIn = SpiralArcLengthWith<X>(thetaIn, kd).Store();
  const X sOut = SpiralArcLengthWith<X>(thetaOut, kd);
  return (sOut - X(sIn)).Store();
}

template <class X>
double ComputeCoilWeightWith(double G, double L, double t) {
  X w = X(G) * X(L);
  w = w * X(t);
  w = w * X(STEEL_DENSITY_FACTOR);
  return w.Store();
}

}  // namespace palvenor
