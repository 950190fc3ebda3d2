#include "mpfr_extended.h"

#include <limits>

namespace palvenor::test {
namespace {

constexpr mpfr_prec_t kExtendedBits = 64;
// MPFR exponents count a significand in [0.5, 1): the x87 format's largest finite value is
// below 2^16384 and its smallest subnormal is 2^-16445 = 0.5 * 2^-16444.
constexpr mpfr_exp_t kExtendedEmax = 16384;
constexpr mpfr_exp_t kExtendedEmin = -16444;

// Runs one MPFR call inside the extended exponent range, restoring the caller's range.
class ExtendedRange {
 public:
  ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(kExtendedEmin);
    mpfr_set_emax(kExtendedEmax);
  }
  ~ExtendedRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExtendedRange(const ExtendedRange&) = delete;
  ExtendedRange& operator=(const ExtendedRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

}  // namespace

MpfrExtended::MpfrExtended() { mpfr_init2(value_, kExtendedBits); }

MpfrExtended::MpfrExtended(double value) : MpfrExtended() {
  mpfr_set_d(value_, value, MPFR_RNDN);  // exact: 53 bits fit in 64
}

MpfrExtended::MpfrExtended(const MpfrExtended& other) : MpfrExtended() {
  mpfr_set(value_, other.value_, MPFR_RNDN);
}

MpfrExtended& MpfrExtended::operator=(const MpfrExtended& other) {
  mpfr_set(value_, other.value_, MPFR_RNDN);
  return *this;
}

MpfrExtended::~MpfrExtended() { mpfr_clear(value_); }

void MpfrExtended::RoundToExtended(int inexact) {
  inexact = mpfr_check_range(value_, inexact, MPFR_RNDN);
  mpfr_subnormalize(value_, inexact, MPFR_RNDN);
}

MpfrExtended MpfrExtended::Apply(Operation op, const MpfrExtended& a, const MpfrExtended& b) {
  ExtendedRange range;
  MpfrExtended result;
  result.RoundToExtended(op(result.value_, a.value_, b.value_, MPFR_RNDN));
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
  ExtendedRange range;
  MpfrExtended result;
  result.RoundToExtended(mpfr_sqrt(result.value_, a.value_, MPFR_RNDN));
  return result;
}

double MpfrExtended::Store() const {
  // The default NaN of the hardware has its sign bit set; MPFR keeps no NaN sign, so the
  // model's invalid operations (inf * 0, inf - inf) come out as that NaN here too.
  if (mpfr_nan_p(value_)) {
    return -std::numeric_limits<double>::quiet_NaN();
  }
  return mpfr_get_d(value_, MPFR_RNDN);
}

}  // namespace palvenor::test
