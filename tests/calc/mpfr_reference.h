// An independent reference of the coil model written directly in MPFR calls: 64-bit
// extended steps, 53-bit stored values, a correctly rounded ln. It shares no code with the
// program's formulas, so agreement with them is evidence, not an echo.
#pragma once

namespace palvenor::test {

struct ReferenceIntermediates {
  double kd, thetaIn, thetaOut, arcSinhIn, arcSinhOut, sIn, length;
};

ReferenceIntermediates ReferenceSheetLength(double D, double d, double t);
double ReferenceCoilWeight(double G, double L, double t);
double ReferenceLog(double z);

}  // namespace palvenor::test
