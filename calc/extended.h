// The extended arithmetic of the coil model: a 64-bit significand, the double-extended
// exponent range, round to nearest even after every single operation. Two backends with
// identical results: the x87 long double where the compiler has one, integer arithmetic
// elsewhere (SoftExtended, extended_soft.h). The tests hold a third, over MPFR, as a check.
#pragma once

#include <cfloat>
#include <cmath>

#include "calc/extended_soft.h"

namespace palvenor {

// x87 80-bit arithmetic; exact only where long double has a 64-bit significand and the FPU
// runs at extended precision (InitFloatingPoint).
class CLongDoubleExtended {
 public:
  static constexpr bool AVAILABLE = LDBL_MANT_DIG == 64;

  CLongDoubleExtended(double value) : m_value(value) {}  // NOLINT: doubles enter exactly

  friend CLongDoubleExtended operator+(CLongDoubleExtended a, CLongDoubleExtended b) {
    return CLongDoubleExtended(a.m_value + b.m_value, 0);
  }
  friend CLongDoubleExtended operator-(CLongDoubleExtended a, CLongDoubleExtended b) {
    return CLongDoubleExtended(a.m_value - b.m_value, 0);
  }
  friend CLongDoubleExtended operator*(CLongDoubleExtended a, CLongDoubleExtended b) {
    return CLongDoubleExtended(a.m_value * b.m_value, 0);
  }
  friend CLongDoubleExtended operator/(CLongDoubleExtended a, CLongDoubleExtended b) {
    return CLongDoubleExtended(a.m_value / b.m_value, 0);
  }
  friend CLongDoubleExtended Sqrt(CLongDoubleExtended a) {
    return CLongDoubleExtended(sqrtl(a.m_value), 0);
  }
  // Rounds to the nearest double: a value the model marks as stored.
  double Store() const { return static_cast<double>(m_value); }

 private:
  CLongDoubleExtended(long double value, int) : m_value(value) {}
  long double m_value;
};

#if LDBL_MANT_DIG == 64
using Extended = CLongDoubleExtended;
#else
using Extended = SoftExtended;
#endif

}  // namespace palvenor
