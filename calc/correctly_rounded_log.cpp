#include "calc/correctly_rounded_log.h"

#include <cfloat>
#include <cmath>

#include "calc/correctly_rounded_log_portable.h"

#if PALVENOR_LOG_MPFR
#include <mpfr.h>
#endif

namespace palvenor {
namespace {

#if PALVENOR_LOG_MPFR
double MpfrLog(double z) {
  // 53 bits: one correct rounding to the double. The log of a positive finite double lies
  // between -745 and 710, far from the double's subnormal and overflow ranges.
  mpfr_t x;
  mpfr_init2(x, 53);
  mpfr_set_d(x, z, MPFR_RNDN);
  mpfr_log(x, x, MPFR_RNDN);
  double result = mpfr_get_d(x, MPFR_RNDN);
  mpfr_clear(x);
  return result;
}
#endif

}  // namespace

double CorrectlyRoundedLog(double z) {
  if (!(z > 0) || std::isinf(z) || z == 1) {
    return std::log(z);  // 0 at 1, -inf at +-0, +inf at +inf, NaN elsewhere: all exact
  }
#if LDBL_MANT_DIG == 64
  // Fast path (Ziv) where long double is x87's: its logarithm errs by far less than 2^-60
  // relative; when both ends of that error bracket round to the same double, so does the
  // exact value.
  long double approx = logl(static_cast<long double>(z));
  long double margin = ldexpl(fabsl(approx), -60);
  double low = static_cast<double>(approx - margin);
  double high = static_cast<double>(approx + margin);
  if (low == high) {
    return low;
  }
#endif
#if PALVENOR_LOG_MPFR
  return MpfrLog(z);
#else
  return PortableCorrectlyRoundedLog(z);
#endif
}

}  // namespace palvenor
