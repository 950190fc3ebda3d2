// Prints the constant tables of the portable logarithm (calc/correctly_rounded_log_portable.cpp)
// from MPFR at 400 bits: reciprocals r_i, -ln r_i (or -ln 2r_i), ln 2 and the series
// coefficients 1/k, each as three doubles hi + mid + lo, every one the nearest double to what
// the ones before it leave. Also prints the largest reduced argument |m r_i - 1|.
#include <mpfr.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kPrecision = 400;

void PrintTriple(mpfr_t value) {
  mpfr_t rest;
  mpfr_init2(rest, kPrecision);
  mpfr_set(rest, value, MPFR_RNDN);
  std::printf("{");
  for (int part = 0; part < 3; ++part) {
    const double d = mpfr_get_d(rest, MPFR_RNDN) + 0.0;  // no -0 in the table
    mpfr_sub_d(rest, rest, d, MPFR_RNDN);                // exact: 400 bits hold the difference
    std::printf("%s%a", part ? ", " : "", d);
  }
  std::printf("}");
  mpfr_clear(rest);
}

}  // namespace

int main() {
  mpfr_t v;
  mpfr_init2(v, kPrecision);
  double maxY = 0;
  std::printf("// r_i, then -ln r_i for i < 64 and -ln 2r_i from i = 64 on.\n");
  for (int i = 0; i < 128; ++i) {
    double r = 1.0;
    if (i > 0) {
      const double centre = 1.0 + (i + 0.5) / 128;
      r = std::nearbyint(256.0 / centre) / 256.0;
    }
    // m runs over [1 + i/128, 1 + (i+1)/128); m r - 1 is linear in m, so the ends bound it.
    const double low = (1.0 + i / 128.0) * r - 1.0;
    const double high = (1.0 + (i + 1) / 128.0) * r - 1.0;
    maxY = std::fmax(maxY, std::fmax(std::fabs(low), std::fabs(high)));
    mpfr_set_d(v, i < 64 ? r : 2 * r, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDN);
    mpfr_neg(v, v, MPFR_RNDN);
    std::printf("    {%a, ", r);
    PrintTriple(v);
    std::printf("},\n");
  }
  std::printf("// ln 2\n");
  mpfr_const_log2(v, MPFR_RNDN);
  PrintTriple(v);
  std::printf("\n// (-1)^(k+1) / k, k = 1..21\n");
  for (int k = 1; k <= 21; ++k) {
    mpfr_set_si(v, k % 2 ? 1 : -1, MPFR_RNDN);
    mpfr_div_si(v, v, k, MPFR_RNDN);
    std::printf("    ");
    PrintTriple(v);
    std::printf(",\n");
  }
  std::printf("// max |m r_i - 1| = %a (log2 %.4f)\n", maxY, std::log2(maxY));
  mpfr_clear(v);
}
