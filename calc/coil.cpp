/*
 * Fixes the templated coil formulas to the Extended arithmetic type, so callers pass and receive
 * plain doubles only.
 */
#include "calc/coil.h"

#include "calc/coil_model.h"
#include "calc/extended.h"

namespace palvenor {

double ComputeSheetLength(double D, double d, double t) {
  return ComputeSheetLengthWith<Extended>(D, d, t);
}

double ArcSinh(double x) { return ArcSinhWith<Extended>(x); }

double ComputeCoilWeight(double G, double L, double t) {
  return ComputeCoilWeightWith<Extended>(G, L, t);
}

}  // namespace palvenor
