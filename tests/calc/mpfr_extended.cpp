#include "mpfr_extended.h"

#include <limits>

namespace palvenor::test {
namespace {

constexpr mpfr_prec_t EXTENDED_BITS = 64;
// MPFR exponents count a significand in [0.5, 1): the x87 format's largest finite value is
// below 2^16384 and its smallest subnormal is 2^-16445 = 0.5 * 2^-16444.
constexpr mpfr_exp_t EXTENDED_EMAX = 16384;
constexpr mpfr_exp_t EXTENDED_EMIN = -16444;

// Runs one MPFR call inside the extended exponent range, restoring the caller's range.
class CExtendedRange {
 public:
  CExtendedRange() : m_emin(mpfr_get_emin()), m_emax(mpfr_get_emax()) {
    mpfr_set_emin(EXTENDED_EMIN);
    mpfr_set_emax(EXTENDED_EMAX);
  }
  ~CExtendedRange() {
    mpfr_set_emin(m_emin);
    mpfr_set_emax(m_emax);
  }
  CExtendedRange(const CExtendedRange&) = delete;
  CExtendedRange& operator=(const CExtendedRange&) = delete;

 private:
  mpfr_exp_t m_emin;
  mpfr_exp_t m_emax;
};

}  // namespace

MpfrExtended::MpfrExtended() { mpfr_init2(m_value, EXTENDED_BITS); }

MpfrExtended::MpfrExtended(double value) : MpfrExtended() {
  mpfr_set_d(m_value, value, MPFR_RNDN);  // exact: 53 bits fit in 64
}

MpfrExtended::MpfrExtended(const MpfrExtended& other) : MpfrExtended() {
  mpfr_set(m_value, other.m_value, MPFR_RNDN);
}

MpfrExtended& MpfrExtended::operator=(const MpfrExtended& other) {
  mpfr_set(m_value, other.m_value, MPFR_RNDN);
  return *this;
}

MpfrExtended::~MpfrExtended() { mpfr_clear(m_value); }

void MpfrExtended::RoundToExtended(int inexact) {
  inexact = mpfr_check_range(m_value, inexact, MPFR_RNDN);
  mpfr_subnormalize(m_value, inexact, MPFR_RNDN);
}

MpfrExtended MpfrExtended::Apply(Operation op, const MpfrExtended& a, const MpfrExtended& b) {
  CExtendedRange range;
  MpfrExtended result;
  result.RoundToExtended(op(result.m_value, a.m_value, b.m_value, MPFR_RNDN));
  return result;
}

MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b) {
  return MpfrExtended::Apply(mpfr_add, a, b);
}
MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b) {
  return MpfrExtended::Apply(mpfr_sub, a, b);
}
MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b) {
  return MpfrExtended::Apply(mpfr_mul, a, b);
}
MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b) {
  return MpfrExtended::Apply(mpfr_div, a, b);
}

MpfrExtended Sqrt(const MpfrExtended& a) {
  CExtendedRange range;
  MpfrExtended result;
  result.RoundToExtended(mpfr_sqrt(result.m_value, a.m_value, MPFR_RNDN));
  return result;
}

double MpfrExtended::Store() const {
  // The default NaN of the hardware has its sign bit set; MPFR keeps no NaN sign, so the
  // model's invalid operations (inf * 0, inf - inf) come out as that NaN here too.
  if (mpfr_nan_p(m_value)) {
    return -std::numeric_limits<double>::quiet_NaN();
  }
  return mpfr_get_d(m_value, MPFR_RNDN);
}

}  // namespace palvenor::test
