// The coil model's extended arithmetic through MPFR, a third backend for checking the program's
// two (CLongDoubleExtended, SoftExtended): the same template formulas run on it. Slow: one MPFR
// number per intermediate. Test-only; nothing the programs link uses MPFR.
#pragma once

#include <mpfr.h>

namespace palvenor::test {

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
  mpfr_t m_value;
};

}  // namespace palvenor::test
