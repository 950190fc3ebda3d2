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
class LongDoubleExtended {
 public:
  static constexpr bool kAvailable = LDBL_MANT_DIG == 64;

  LongDoubleExtended(double value) : value_(value) {}  // NOLINT: doubles enter exactly

  friend LongDoubleExtended operator+(LongDoubleExtended a, LongDoubleExtended b) {
    return LongDoubleExtended(a.value_ + b.value_, 0);
  }
  friend LongDoubleExtended operator-(LongDoubleExtended a, LongDoubleExtended b) {
    return LongDoubleExtended(a.value_ - b.value_, 0);
  }
  friend LongDoubleExtended operator*(LongDoubleExtended a, LongDoubleExtended b) {
    return LongDoubleExtended(a.value_ * b.value_, 0);
  }
  friend LongDoubleExtended operator/(LongDoubleExtended a, LongDoubleExtended b) {
    return LongDoubleExtended(a.value_ / b.value_, 0);
  }
  friend LongDoubleExtended Sqrt(LongDoubleExtended a) {
    return LongDoubleExtended(sqrtl(a.value_), 0);
  }
  // Rounds to the nearest double: a value the model marks as stored.
  double Store() const { return static_cast<double>(value_); }

 private:
  LongDoubleExtended(long double value, int) : value_(value) {}
  long double value_;
};

#if LDBL_MANT_DIG == 64
using Extended = LongDoubleExtended;
#else
using Extended = SoftExtended;
#endif

}  // namespace palvenor
