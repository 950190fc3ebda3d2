// The extended arithmetic of the coil model: a 64-bit significand, the double-extended
// exponent range, round to nearest even after every single operation. Three backends with
// identical results: the x87 long double where the compiler has one, integer arithmetic
// elsewhere (SoftExtended, extended_soft.h), and MPFR as an independent check.
#pragma once

#if PALVENOR_HAVE_MPFR
#include <mpfr.h>
#endif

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

#if PALVENOR_HAVE_MPFR
// The same arithmetic through MPFR, a check of the other two. Slow: one MPFR number per
// intermediate.
class MpfrExtended {
 public:
  MpfrExtended(double value);  // NOLINT: doubles enter exactly
  MpfrExtended(const MpfrExtended& other);
  MpfrExtended& operator=(const MpfrExtended& other);
  ~MpfrExtended();

  friend MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b);
  friend MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b);
  friend MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b);
  friend MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b);
  friend MpfrExtended Sqrt(const MpfrExtended& a);
  double Store() const;

 private:
  MpfrExtended();
  using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  static MpfrExtended Apply(Operation op, const MpfrExtended& a, const MpfrExtended& b);
  void RoundToExtended(int inexact);
  mpfr_t value_;
};
#endif

#if LDBL_MANT_DIG == 64
using Extended = LongDoubleExtended;
#else
using Extended = SoftExtended;
#endif

}  // namespace palvenor
