#pragma once

#include <array>

namespace palvenor {

// The natural logarithm rounded to the nearest double (ties to even), with IEEE 754's special
// values, in plain double arithmetic only: no long double, no MPFR. Gives the same bits on
// every platform whose doubles are IEEE binary64 evaluated as such (x86-64 SSE2, WebAssembly).
double PortableCorrectlyRoundedLog(double z);

namespace detail {

// The three stages of PortableCorrectlyRoundedLog, for z positive, finite and not 1. Each
// returns true and sets *result to the correctly rounded ln z when its error bound decides the
// rounding. The quick one (plain doubles, the large parts added without error) decides all but
// a few in a thousand arguments, the first (double-double) all but a few in 2^30; the second
// (triple-double) decides every double, see the .cpp.
bool PortableLogQuickStage(double z, double* result);
bool PortableLogFirstStage(double z, double* result);
bool PortableLogSecondStage(double z, double* result);

// Their unrounded sums: ln z within 2^-65 |ln z| (quick), 2^-91.7 |ln z| (first) and
// 2^-139.9 |ln z| (second).
std::array<double, 2> PortableLogQuickStageParts(double z);
std::array<double, 2> PortableLogFirstStageParts(double z);
std::array<double, 3> PortableLogSecondStageParts(double z);

// Rounds v = hi + mid + lo (|mid|, |lo| far below ulp(hi), v a normal double's size) to the
// nearest double when every value within eps of v rounds alike; false when one may not.
bool RoundToNearestDouble(double hi, double mid, double lo, double eps, double* result);

// The quick stage's test: rounds hi + lo (|lo| far below ulp(hi)) to the nearest double when
// hi + (lo - e) and hi + (lo + e) round to the same double; false when they do not.
bool RoundWhenBothEndsAgree(double hi, double lo, double e, double* result);

// Its constants, each as three doubles hi + mid + lo, for checking against an independent
// source: the reciprocals r_i = k/256 for m in [1 + i/128, 1 + (i+1)/128) with -ln r_i (i < 64)
// or -ln 2r_i (i >= 64), ln 2, and the series coefficients (-1)^(k+1) / k for k = 1..21.
struct LogReduction {
  double r;
  std::array<double, 3> minusLogR;
};
extern const std::array<LogReduction, 128> LOG_REDUCTION;
extern const std::array<double, 3> LOG_LN2;
extern const std::array<double, 2> LOG_LN2_SPLIT;  // ln 2 with a 42-bit head, and the rest
extern const std::array<std::array<double, 3>, 21> LOG_SERIES;

}  // namespace detail
}  // namespace palvenor
