// ln z = E ln 2 + T_i + ln(1 + y): z = 2^e m with m in [1, 2), i = the top 7 bits of m's
// fraction, y = m r_i - 1 and T_i = -ln r_i; from m = 1.5 on, T_i = -ln 2r_i and E = e + 1, so
// that z / 2^E lies in [0.75, 1.5) and z near 1 has E = 0 and T_i = 0.
//
// Everything runs in IEEE doubles and 64-bit integers with error-free transformations (TwoSum,
// Dekker's TwoProd), so the result is the same on every target whose double operations round
// once to binary64: x86-64 (SSE2; the x87 control word set in fpu.cpp does not touch them),
// aarch64 and WebAssembly. 32-bit x87, where doubles are evaluated in 80-bit registers, is not a
// target; FLT_EVAL_METHOD rejects it at compile time. FMA contraction would break TwoProd: the
// build passes -ffp-contract=off and clang gets the pragma below.
//
// Error bound. Let u = 2^-53. Distill<K> turns n doubles into K by K-1 exact VecSum passes and
// a plain sum of what remains; the value it drops is at most n^K u^K sum|x| (each pass's error
// terms total at most (n-1) u times the previous pass's sum|x|, up to (1+u)^n).
// - Reduction: r_i = k/256 and |y| <= 2^-7 (portable_log_test checks both), so m r_i is a
//   multiple of 2^-60 within 2^-7 of 1: y is computed exactly in integers (Reduce).
// - Constants (T_i, ln 2, 1/k) are three doubles, each nearest to what the ones before leave,
//   so K of them err by gamma_K < 2 u^K relative.
// - Horner on P(y) = sum_{k=1..N} (-1)^(k+1) y^(k-1) / k: each step distils the 2K exact
//   products y p_j and the K coefficient parts (n = 3K). Since |y p_{k+1}| <= 2^-6.9 |c_k|,
//   sum|x| <= 1.018 |p_k|, and errors shrink by |y| <= 2^-7 per later step, so
//   P is off by at most 1.04 (gamma_K + 1.018 (3K)^K u^K) relative.
// - Truncation: |ln(1+y) - y P| <= |y|^(N+1) / ((N+1)(1-|y|)).
// - Final sum: E ln 2 (2K exact products), T_i (K), y P (2K), n = 5K. With
//   S = |E ln 2| + |T_i| + |y P|, S / |ln z| <= 2^6.72 over all E, i (worst: E = 0, z just
//   below 1 - 1/256, where T_i is still there; i = 0 and i = 127 have T_i = 0, so z near 1
//   never cancels), and |ln z| >= 2^-8 whenever T_i != 0.
// Stage 1, K = 2, N = 14, its top 7 coefficients in plain doubles (2.2 u |y|^7 / 8, that is
// 2^-103.8 more on P): 2^7 (2^-105 + 2^-100.4 + 100 u^2 = 2^-99.36) + 2^-100.9 < 2^-91.7.
// Stage 2, K = 3, N = 21: 2^7 (2^-149.4 + 3375 u^3 = 2^-147.28) + 2^-150.4 < 2^-139.9.
// Quick stage: ln z = E h + T_hi + y - y^2/2 + y^3 P(y) + (E t + T_mid + the sums' errors),
// with ln 2 = h + t, h of 42 bits (E h exact), y^2 = s_hi + s_lo exact (Dekker), and P(y) =
// sum_{k=3..10} (-1)^(k+1) y^(k-3) / k in plain doubles. E h + T_hi, y - s_hi/2 and adding
// y^3 P are Fast2Sums (each first operand the larger), the join of the two a TwoSum: the large
// parts lose nothing. What is lost: y^3 P is off by at most 5.1 u relative (s_hi, two products,
// and P = 1/3 + y T at 2.1 u: 1/3's rounding and the last sum's, as |y T| <= 2^-7.3 / 3), that is
// 5.1 u * 0.336 |y|^3 <= 2^-66.2 |y|; truncation |y|^11 / (11 (1 - |y|)) <= 2^-73.4 |y|; the
// rest (T's and ln 2's third parts, E t's rounding, the plain sum of the seven small parts) is
// below 2^-92 |ln z|. And |y| <= 2 |ln z| everywhere: E = 0 with T_i = 0 has ln z = ln(1 + y);
// E = 0 with T_i != 0 has |ln z| >= |ln(1 - 1/256)| > 2^-7 / 2; E != 0 has |ln z| > 0.28.
// So the quick stage is within 2^-65 |ln z|. Its rounding test rounds hi + (lo - e) and
// hi + (lo + e) with e = 2^-64 |hi|: |lo| < 2^-42 |hi| (E t is most of it), so lo -+ e round by
// under 2^-94 |hi|, and the two sums still enclose ln z; rounding is monotone, so when they
// agree, so does ln z.
// Why that decides every double: Lefevre and Muller's exhaustive search for the worst cases of
// correct rounding ("Worst cases for correct rounding of the elementary functions in double
// precision", ARITH 15, 2001) found that ln of a double never has more than 64 equal bits
// after its rounding bit (the worst, z = 0x1.62a88613629b6p+678, has 64 zeros there), so ln z
// is farther than 2^-119 |ln z| from any midpoint between doubles: the 2^-118 accuracy quoted
// for ln. Stage 2's bound is 2^20 below that, so its rounding test (run with 2^-136, above
// the bound) always decides, and would even for runs 20 bits longer.
#include "calc/correctly_rounded_log_portable.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

static_assert(std::numeric_limits<double>::is_iec559, "needs IEEE binary64 doubles");
static_assert(FLT_EVAL_METHOD == 0, "needs double operations rounded to double (no x87)");

namespace palvenor::detail {

#include "calc/correctly_rounded_log_table.inc"

}  // namespace palvenor::detail

namespace palvenor {
namespace {

using detail::LOG_LN2;
using detail::LOG_LN2_SPLIT;
using detail::LOG_REDUCTION;
using detail::LOG_SERIES;
using detail::LogReduction;

struct Pair {
  double hi, lo;
};

// hi + lo == a + b exactly, hi = RN(a + b), when a's exponent is at least b's (or a is 0).
Pair FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// hi + lo == a + b exactly, hi = RN(a + b) (Knuth).
Pair TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double err = (a - (s - bb)) + (b - bb);
  return {s, err};
}

// Veltkamp: hi holds the upper 26 bits, a == hi + lo.
Pair Split(double a) {
  constexpr double SPLITTER = 134217729.0;  // 2^27 + 1
  const double t = SPLITTER * a;
  const double hi = t - (t - a);
  return {hi, a - hi};
}

// hi + lo == a * b exactly (Dekker), barring underflow, which the magnitudes here never reach.
Pair TwoProd(double a, double b) {
  const double p = a * b;
  const Pair x = Split(a);
  const Pair y = Split(b);
  const double err = ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
  return {p, err};
}

// hi + lo == a * a exactly, the same with one split.
Pair TwoSquare(double a) {
  const double p = a * a;
  const Pair x = Split(a);
  const double err = ((x.hi * x.hi - p) + 2 * x.hi * x.lo) + x.lo * x.lo;
  return {p, err};
}

// z = 2^E (1 + y) / r_i, everything exact: E as a double, the table row, and y.
struct Reduced {
  double exponent;
  const LogReduction* row;
  double y;
};

// From z's bits: z = 2^e M 2^-52 with the integer M in [2^52, 2^53) (subnormals normalised).
// For r_i = k/256, y = m r_i - 1 = (M k - 2^60) 2^-60, where M k < 2^61 and |M k - 2^60| <=
// 2^53 (as |y| <= 2^-7): integers, exact in 64 bits and then in a double.
Reduced Reduce(double z) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(z);
  constexpr std::uint64_t IMPLICIT = std::uint64_t{1} << 52;
  std::uint64_t m = (bits & (IMPLICIT - 1)) | IMPLICIT;
  int e = static_cast<int>(bits >> 52) - 1023;
  if ((bits >> 52) == 0) {
    const int shift = std::countl_zero(bits) - 11;
    m = bits << shift;
    e = -1022 - shift;
  }
  const int i = static_cast<int>((m >> 45) & 127);
  const LogReduction& row = LOG_REDUCTION[i];
  const auto k = static_cast<std::int64_t>(row.r * 256);
  const std::int64_t y = static_cast<std::int64_t>(m) * k - (std::int64_t{1} << 60);
  return {static_cast<double>(e + (i >= 64 ? 1 : 0)), &row, static_cast<double>(y) * 0x1p-60};
}

// The quick stage's two-part sum hi + lo of ln z: E ln 2 + T_i + y - y^2/2 + y^3 P(y), with
// y^2 exact, P(y) = 1/3 + y T(y) and T(y) = -1/4 + y/5 - ... - y^6/10 in plain doubles (T by
// Estrin's scheme, whose steps do not wait for each other), and the large parts added without
// error; see the bound above.
std::array<double, 2> QuickLogParts(double z) {
  const Reduced x = Reduce(z);
  const double y = x.y;
  const Pair square = TwoSquare(y);
  const double y2 = square.hi, y4 = y2 * y2;
  const double t01 = LOG_SERIES[3][0] + y * LOG_SERIES[4][0];
  const double t23 = LOG_SERIES[5][0] + y * LOG_SERIES[6][0];
  const double t45 = LOG_SERIES[7][0] + y * LOG_SERIES[8][0];
  const double t = (t01 + y2 * t23) + y4 * (t45 + y2 * LOG_SERIES[9][0]);
  const double p = LOG_SERIES[2][0] + y * t;
  const double cubic = (y2 * y) * p;
  const Pair c = FastTwoSum(y, -0.5 * y2);
  const Pair c2 = FastTwoSum(c.hi, cubic);
  const Pair a = FastTwoSum(x.exponent * LOG_LN2_SPLIT[0], x.row->minusLogR[0]);
  const Pair h = TwoSum(a.hi, c2.hi);
  const double lo =
      (((a.lo + h.lo) + (c.lo + c2.lo)) + (x.exponent * LOG_LN2_SPLIT[1] + x.row->minusLogR[1])) -
      0.5 * square.lo;
  return {h.hi, lo};
}

template <int K, std::size_t N>
std::array<double, K> Distill(std::array<double, N> x) {
  std::array<double, K> out{};
  std::size_t n = N;
  for (int level = 0; level < K - 1; ++level) {
    double s = x[0];
    for (std::size_t j = 1; j < n; ++j) {
      const Pair t = TwoSum(s, x[j]);
      s = t.hi;
      x[j - 1] = t.lo;
    }
    out[level] = s;
    --n;
  }
  double rest = 0;
  for (std::size_t j = 0; j < n; ++j) rest += x[j];
  out[K - 1] = rest;
  return out;
}

// The three-part sum hi + mid + lo of ln z; E ln 2 + T_i + y P(y) as above.
// The Plain highest coefficients go through a plain double Horner first: its relative error
// stays under 2.2 u (|y q| <= 2^-6.9 |c_k| at every step), and y^(N-Plain) scales it down.
template <int K, int N, int Plain>
std::array<double, K> LogParts(double z) {
  const Reduced reduced = Reduce(z);
  const double exponent = reduced.exponent;
  const LogReduction& t = *reduced.row;
  const double y = reduced.y;

  std::array<double, K> p{};
  int next = N - 2;
  if constexpr (Plain > 0) {
    double q = LOG_SERIES[N - 1][0];
    for (; next >= N - Plain; --next) q = LOG_SERIES[next][0] + y * q;
    p[0] = q;
  } else {
    for (int j = 0; j < K; ++j) p[j] = LOG_SERIES[N - 1][j];
  }
  for (int k = next; k >= 0; --k) {
    std::array<double, 3 * K> x;
    for (int j = 0; j < K; ++j) {
      const Pair yp = TwoProd(y, p[j]);
      x[2 * j] = yp.hi;
      x[2 * j + 1] = yp.lo;
      x[2 * K + j] = LOG_SERIES[k][j];
    }
    p = Distill<K>(x);
  }

  std::array<double, 5 * K> x;
  for (int j = 0; j < K; ++j) {
    const Pair eLn2 = TwoProd(exponent, LOG_LN2[j]);
    const Pair yp = TwoProd(y, p[j]);
    x[2 * j] = eLn2.hi;
    x[2 * j + 1] = eLn2.lo;
    x[2 * K + 2 * j] = yp.hi;
    x[2 * K + 2 * j + 1] = yp.lo;
    x[4 * K + j] = t.minusLogR[j];
  }
  return Distill<K>(x);
}

}  // namespace

namespace detail {

// Rounds v = hi + mid + lo to the nearest double when every value within eps of v rounds the
// same way. |mid| and |lo| are far below ulp(hi); v is not near 0 or the overflow threshold.
bool RoundToNearestDouble(double hi, double mid, double lo, double eps, double* result) {
  const Pair a = TwoSum(hi, mid);
  const double r = a.hi;
  const Pair b = TwoSum(a.lo, lo);  // v == r + b.hi + b.lo, |b.hi| about ulp(r) / 2 at most
  // The signed distance from v to the midpoint on b.hi's side, positive when v lies on r's
  // side. half - |b.hi| is exact when it matters (Sterbenz); when |b.hi| < half / 2 the
  // distance is far larger than eps anyway. The final rounding keeps the sign and errs by
  // under 2^-52 relative, covered by comparing against 2 eps.
  // The neighbour of r toward b.hi's side (toward +inf when b.hi is 0): one step of r's bits
  // away from or toward zero.
  const bool away = (b.hi >= 0) == (r > 0);
  const double neighbour =
      std::bit_cast<double>(std::bit_cast<std::uint64_t>(r) + (away ? 1 : ~std::uint64_t{0}));
  const double half = std::fabs(neighbour - r) / 2;
  const double along = b.hi >= 0 ? b.lo : -b.lo;  // b.lo measured toward the midpoint
  const double distance = (half - std::fabs(b.hi)) - along;
  if (distance > 2 * eps) {
    *result = r;
    return true;
  }
  if (distance < -2 * eps) {
    *result = neighbour;
    return true;
  }
  return false;
}

std::array<double, 2> PortableLogQuickStageParts(double z) { return QuickLogParts(z); }

std::array<double, 2> PortableLogFirstStageParts(double z) { return LogParts<2, 14, 7>(z); }

std::array<double, 3> PortableLogSecondStageParts(double z) { return LogParts<3, 21, 0>(z); }

bool RoundWhenBothEndsAgree(double hi, double lo, double e, double* result) {
  const double low = hi + (lo - e);
  const double high = hi + (lo + e);
  if (low != high) return false;
  *result = low;
  return true;
}

bool PortableLogQuickStage(double z, double* result) {
  const std::array<double, 2> v = QuickLogParts(z);
  return RoundWhenBothEndsAgree(v[0], v[1], std::fabs(v[0]) * 0x1p-64, result);
}

bool PortableLogFirstStage(double z, double* result) {
  const std::array<double, 2> v = PortableLogFirstStageParts(z);
  return RoundToNearestDouble(v[0], v[1], 0.0, std::fabs(v[0]) * 0x1p-89, result);
}

bool PortableLogSecondStage(double z, double* result) {
  const std::array<double, 3> v = PortableLogSecondStageParts(z);
  return RoundToNearestDouble(v[0], v[1], v[2], std::fabs(v[0]) * 0x1p-136, result);
}

}  // namespace detail

double PortableCorrectlyRoundedLog(double z) {
  if (!(z > 0) || std::isinf(z) || z == 1) {
    return std::log(z);  // 0 at 1, -inf at +-0, +inf at +inf, NaN elsewhere: all exact
  }
  double result;
  if (detail::PortableLogQuickStage(z, &result)) return result;
  if (detail::PortableLogFirstStage(z, &result)) return result;
  // Never fails: the bound above against the worst cases of ln.
  detail::PortableLogSecondStage(z, &result);
  return result;
}

}  // namespace palvenor
