#include "calc/correctly_rounded_log.h"

#include <cfloat>
#include <cmath>

#include "calc/correctly_rounded_log_portable.h"

namespace palvenor {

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
  return PortableCorrectlyRoundedLog(z);
}

}  // namespace palvenor
