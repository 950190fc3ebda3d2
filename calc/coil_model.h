// The coil formulas written once over the extended arithmetic type X (see extended.h), so
// that every backend runs exactly the same sequence of operations. Each line is one rounded
// operation; Store() marks a value rounded to double. Reordering or merging any of them
// changes printed digits.
#pragma once

#include "calc/coil_constants.h"
#include "calc/correctly_rounded_log.h"

namespace palvenor {

// sqrt(x^2 + 1), which the arc length needs twice: in its asinh and on its own.
template <class X>
X HypotenuseWith(double x) {
  X u = X(x) * X(x);
  u = u + X(1.0);
  return Sqrt(u);
}

// ln(x + sqrt(x^2 + 1)) from the root, extended as HypotenuseWith left it.
template <class X>
double ArcSinhFromHypotenuse(double x, X hypotenuse) {
  return CorrectlyRoundedLog((hypotenuse + X(x)).Store());
}

template <class X>
double ArcSinhWith(double x) {
  return ArcSinhFromHypotenuse<X>(x, HypotenuseWith<X>(x));
}

// Arc length of the spiral from its centre to angle theta, in metres, still extended. The
// root is the same rounded value both times, so it is worked out once.
template <class X>
X SpiralArcLengthWith(double theta, double kd) {
  const X hypotenuse = HypotenuseWith<X>(theta);
  double a = ArcSinhFromHypotenuse<X>(theta, hypotenuse);
  X u = hypotenuse * X(theta);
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
