// The coil model's extended arithmetic on integers only: the x87 double-extended format (64-bit
// significand, the x87 exponent range, subnormals, round to nearest even after every operation)
// for targets whose long double is something else and that have no MPFR (WebAssembly, aarch64).
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

namespace palvenor {

namespace soft_extended {

// 64x64 -> 128 multiplication: the compiler's __int128 where the machine multiplies 64 by 64
// bits into 128, 32-bit halves otherwise (WebAssembly, whose __int128 product is a library
// call for all 128 bits; and always with PALVENOR_SOFT_EXTENDED_PORTABLE, so that the fallback
// gets tested too).
#if defined(__SIZEOF_INT128__) && !defined(__wasm__) && !defined(PALVENOR_SOFT_EXTENDED_PORTABLE)
#define PALVENOR_SOFT_EXTENDED_INT128 1
#endif

// The operations are inlined whole into the formulas: a call would pass the 16-byte values
// through memory (WebAssembly) or pack and unpack them in registers (x86-64) at every step.
#define PALVENOR_SOFT_EXTENDED_INLINE [[gnu::always_inline]] inline

struct U128 {
  std::uint64_t hi, lo;
};

PALVENOR_SOFT_EXTENDED_INLINE U128 Mul64(std::uint64_t a, std::uint64_t b) {
#ifdef PALVENOR_SOFT_EXTENDED_INT128
  __extension__ typedef unsigned __int128 Wide;
  const Wide p = static_cast<Wide>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Cannot overflow: each term is below 2^32 after the split.
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

constexpr int CountLeadingZeros64(std::uint64_t x) { return std::countl_zero(x); }

// Shifts right by any amount, folding every bit shifted out into the lowest bit: a nonzero
// remainder below the rounding position must stay visible without being mistaken for a tie.
PALVENOR_SOFT_EXTENDED_INLINE U128 ShiftRightJam(U128 x, std::uint32_t d) {
  if (d == 0) return x;
  if (d < 64) {
    return {x.hi >> d, (x.hi << (64 - d)) | (x.lo >> d) | ((x.lo << (64 - d)) != 0)};
  }
  if (d == 64) return {0, x.hi | (x.lo != 0)};
  if (d < 128) return {0, (x.hi >> (d - 64)) | (((x.hi << (128 - d)) | x.lo) != 0)};
  return {0, (x.hi | x.lo) != 0};
}

// Two's complement arithmetic on 128 bits: the remainders below may be negative.
inline U128 Add(U128 a, U128 b) { return {a.hi + b.hi + (a.lo + b.lo < a.lo), a.lo + b.lo}; }
inline U128 Subtract(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }
inline bool IsNegative(U128 x) { return (x.hi >> 63) != 0; }
inline bool Less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

// Approximate conversions through signed integers, which every target converts in one
// instruction (unsigned 64-bit conversions take several on x86-64).
inline double ApproximateDouble(std::uint64_t x) {
  return static_cast<double>(static_cast<std::int64_t>(x >> 1)) * 2.0;
}
inline double ApproximateSignedDouble(U128 x) {  // two's complement, |x| < 2^127
  return static_cast<double>(static_cast<std::int64_t>(x.hi)) * 0x1p64 +
         static_cast<double>(static_cast<std::int64_t>(x.lo >> 1)) * 2.0;
}
inline std::uint64_t TruncateToUint64(double x) {  // 0 <= x, saturating at 2^64 - 1
  if (x < 0x1p63) return static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
  if (x >= 0x1p64) return ~std::uint64_t{0};
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(x - 0x1p63)) +
         (std::uint64_t{1} << 63);
}

// n - q * d for a small signed correction q, d below 2^64.
inline U128 SubtractMultiple(U128 n, std::int64_t q, std::uint64_t d) {
  if (q >= 0) return Subtract(n, Mul64(static_cast<std::uint64_t>(q), d));
  return Add(n, Mul64(static_cast<std::uint64_t>(-q), d));
}

// n / d and its remainder, for d's top bit set and a quotient below 2^64. The divide
// instruction where there is one; elsewhere (WebAssembly, aarch64) long division in two 32-bit
// digits, each estimated from d's upper half by the machine's 64-bit divide and at most two
// over (Knuth's algorithm D).
PALVENOR_SOFT_EXTENDED_INLINE std::uint64_t Divide128By64(U128 n, std::uint64_t d,
                                                          std::uint64_t& remainder) {
#if defined(__x86_64__) && !defined(PALVENOR_SOFT_EXTENDED_PORTABLE)
  std::uint64_t q;
  __asm__("divq %4" : "=a"(q), "=d"(remainder) : "a"(n.lo), "d"(n.hi), "rm"(d));
  return q;
#else
  constexpr std::uint64_t B = std::uint64_t{1} << 32;
  const std::uint64_t d1 = d >> 32, d0 = d & (B - 1);
  const std::uint64_t n1 = n.lo >> 32, n0 = n.lo & (B - 1);
  std::uint64_t q1 = n.hi / d1;
  std::uint64_t rhat = n.hi - q1 * d1;
  while (q1 >= B || q1 * d0 > B * rhat + n1) {
    --q1;
    rhat += d1;
    if (rhat >= B) break;
  }
  const std::uint64_t n21 = n.hi * B + n1 - q1 * d;
  std::uint64_t q0 = n21 / d1;
  rhat = n21 - q0 * d1;
  while (q0 >= B || q0 * d0 > B * rhat + n0) {
    --q0;
    rhat += d1;
    if (rhat >= B) break;
  }
  remainder = n21 * B + n0 - q0 * d;
  return q1 * B + q0;
#endif
}

// The integer square root of n in [2^126, 2^128) and the remainder n - root^2 in [0, 2 root]:
// a double estimate, one Newton step from the exact remainder, then exact.
PALVENOR_SOFT_EXTENDED_INLINE std::uint64_t SquareRoot128(U128 n, U128& remainder) {
  const double estimate = std::sqrt(ApproximateDouble(n.hi) * 0x1p64);
  std::uint64_t root = TruncateToUint64(estimate);
  U128 r = Subtract(n, Mul64(root, root));
  // Newton's step, rounded down: root + step is the floor of a value within 2^-37 of sqrt(n)
  // (from within 2^11 the step errs by under 2^-41 upward, its doubles by under 2^-38).
  const double x = ApproximateSignedDouble(r) * (0.5 / estimate);
  const std::int64_t step = static_cast<std::int64_t>(x) - (x < 0 ? 1 : 0);
  if (step >= 0) {
    const std::uint64_t raised = root + static_cast<std::uint64_t>(step);
    root = raised < root ? ~std::uint64_t{0} : raised;
  } else {
    root -= static_cast<std::uint64_t>(-step);
  }
  r = Subtract(n, Mul64(root, root));
  // So root is floor(sqrt(n)) or one either side: one correction each way, without branches.
  // (root - 1)^2 = root^2 - 2 (root - 1) - 1, (root + 1)^2 = root^2 + 2 root + 1.
  if (IsNegative(r)) {
    --root;
    r = Add(r, {root >> 63, (root << 1) | 1});
  } else if (Less({root >> 63, root << 1}, r)) {
    r = Subtract(r, {root >> 63, (root << 1) | 1});
    ++root;
  }
  remainder = r;
  return root;
}

}  // namespace soft_extended

class SoftExtended {
 public:
  constexpr SoftExtended(double value);  // NOLINT: doubles enter exactly

  PALVENOR_SOFT_EXTENDED_INLINE friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
    if ((a.m_kind | b.m_kind) != KIND_FINITE)
      return Copied(AddSpecial(a.m_significand, a.Packed(), b.m_significand, b.Packed()));
    return AddFinite(a, b);
  }
  PALVENOR_SOFT_EXTENDED_INLINE friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    if ((a.m_kind | b.m_kind) != KIND_FINITE)
      return Copied(SubtractSpecial(a.m_significand, a.Packed(), b.m_significand, b.Packed()));
    b.m_negative = !b.m_negative;
    return AddFinite(a, b);
  }
  PALVENOR_SOFT_EXTENDED_INLINE friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
    if ((a.m_kind | b.m_kind) != KIND_FINITE)
      return Copied(MultiplySpecial(a.m_significand, a.Packed(), b.m_significand, b.Packed()));
    return MultiplyFinite(a, b);
  }
  PALVENOR_SOFT_EXTENDED_INLINE friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
    if ((a.m_kind | b.m_kind) != KIND_FINITE)
      return Copied(DivideSpecial(a.m_significand, a.Packed(), b.m_significand, b.Packed()));
    return DivideFinite(a, b);
  }
  PALVENOR_SOFT_EXTENDED_INLINE friend SoftExtended Sqrt(SoftExtended a) {
    if (a.m_kind != KIND_FINITE || a.m_negative)
      return Copied(SqrtSpecial(a.m_significand, a.Packed()));
    return SqrtFinite(a);
  }
  // Rounds to the nearest double, ties to even, with double subnormals and overflow.
  double Store() const {
    // Within the double's normal exponents: the 53 bits kept, rounded by the 11 below. The
    // exponent field is added to the kept bits with their leading one, so that a carry out of
    // the significand moves into the exponent (and from the largest double to infinity).
    if (m_kind == KIND_FINITE && static_cast<std::uint32_t>(m_exponent + 1022) <= 2045) [[likely]] {
      std::uint64_t kept = m_significand >> 11;
      kept += ((m_significand & 0x7FF) + 0x3FF + (kept & 1)) >> 11;
      return std::bit_cast<double>((static_cast<std::uint64_t>(m_negative) << 63) |
                                   ((static_cast<std::uint64_t>(m_exponent + 1022) << 52) + kept));
    }
    return StoreOutsideNormalRange(m_significand, Packed());
  }

  // The x87 encoding itself, on any machine: sign and biased exponent, then the significand
  // with its explicit integer bit. Values are written down and checked in it bit for bit.
  struct X87Bits {
    std::uint16_t signExponent;
    std::uint64_t significand;
    friend bool operator==(const X87Bits&, const X87Bits&) = default;
  };
  static SoftExtended FromX87Bits(X87Bits bits);
  X87Bits ToX87Bits() const;

#if LDBL_MANT_DIG == 64
  // For checks against the hardware: exact conversions to and from the x87 format.
  long double ToLongDouble() const;
  static SoftExtended FromLongDouble(long double value);
#endif

 private:
  // Finite values are nonzero; zeros, infinities and NaNs take the slow paths.
  enum Kind : std::uint16_t { KIND_FINITE = 0, KIND_ZERO = 1, KIND_INFINITY = 2, KIND_NAN = 4 };
  // x87 limits for the exponent of the leading bit.
  static constexpr std::int32_t MIN_NORMAL_EXPONENT = -16382;
  static constexpr std::int32_t MAX_EXPONENT = 16383;
  static constexpr std::uint64_t TOP = std::uint64_t{1} << 63;
  static constexpr std::uint64_t QUIET = std::uint64_t{1} << 62;

  constexpr SoftExtended(bool negative, std::int32_t exponent, std::uint64_t significand, Kind kind)
      : m_significand(significand), m_exponent(exponent), m_negative(negative), m_kind(kind) {}

  static constexpr SoftExtended Zero(bool negative) { return {negative, 0, 0, KIND_ZERO}; }
  static constexpr SoftExtended Infinity(bool negative) {
    return {negative, 0, TOP, KIND_INFINITY};
  }
  // The x87's answer to an invalid operation ("real indefinite").
  static constexpr SoftExtended DefaultNaN() { return {true, 0, TOP | QUIET, KIND_NAN}; }

  // Rounds the exact value (-1)^negative * (hi + lo / 2^64) * 2^(exponent - 63), hi's top bit
  // set and anything below lo's last bit folded into it, to the format.
  PALVENOR_SOFT_EXTENDED_INLINE static SoftExtended Round(bool negative, std::int32_t exponent,
                                                          std::uint64_t hi, std::uint64_t lo) {
    if (exponent >= MIN_NORMAL_EXPONENT) [[likely]] {
      if (lo > TOP || (lo == TOP && (hi & 1))) {
        if (++hi == 0) {
          hi = TOP;
          ++exponent;
        }
      }
      if (exponent > MAX_EXPONENT) return Infinity(negative);
      return {negative, exponent, hi, KIND_FINITE};
    }
    return Copied(RoundSubnormal(negative, exponent, hi, lo));
  }

  // A value an out-of-line function returned, taken apart: in WebAssembly it comes back in
  // memory, and a value merged with it would have to live there too.
  PALVENOR_SOFT_EXTENDED_INLINE static SoftExtended Copied(SoftExtended v) {
    return Unpacked(v.m_significand, v.Packed());
  }
  static SoftExtended RoundSubnormal(bool negative, std::int32_t exponent, std::uint64_t hi,
                                     std::uint64_t lo);
  static double StoreOutsideNormalRange(std::uint64_t significand, std::uint64_t packed);
  static SoftExtended AddFinite(SoftExtended a, SoftExtended b);
  PALVENOR_SOFT_EXTENDED_INLINE static SoftExtended MultiplyFinite(SoftExtended a, SoftExtended b) {
    const soft_extended::U128 p = soft_extended::Mul64(a.m_significand, b.m_significand);
    const bool negative = a.m_negative != b.m_negative;
    const std::int32_t exponent = a.m_exponent + b.m_exponent;
    if (p.hi & TOP) return Round(negative, exponent + 1, p.hi, p.lo);
    return Round(negative, exponent, (p.hi << 1) | (p.lo >> 63), p.lo << 1);
  }
  static SoftExtended DivideFinite(SoftExtended a, SoftExtended b);
  static SoftExtended SqrtFinite(SoftExtended a);

  static SoftExtended PropagateNaN(SoftExtended a, SoftExtended b);
  // The rare cases out of line, each value handed over as two integers: a value passed whole
  // would have to live in memory all along (WebAssembly passes it by its address).
  std::uint64_t Packed() const {
    return static_cast<std::uint32_t>(m_exponent) | (std::uint64_t{m_negative} << 32) |
           (std::uint64_t{m_kind} << 48);
  }
  static SoftExtended Unpacked(std::uint64_t significand, std::uint64_t packed) {
    return {((packed >> 32) & 1) != 0,
            static_cast<std::int32_t>(static_cast<std::uint32_t>(packed)), significand,
            static_cast<Kind>(packed >> 48)};
  }
  static SoftExtended AddSpecial(std::uint64_t aSignificand, std::uint64_t aPacked,
                                 std::uint64_t bSignificand, std::uint64_t bPacked);
  static SoftExtended SubtractSpecial(std::uint64_t aSignificand, std::uint64_t aPacked,
                                      std::uint64_t bSignificand, std::uint64_t bPacked);
  static SoftExtended MultiplySpecial(std::uint64_t aSignificand, std::uint64_t aPacked,
                                      std::uint64_t bSignificand, std::uint64_t bPacked);
  static SoftExtended DivideSpecial(std::uint64_t aSignificand, std::uint64_t aPacked,
                                    std::uint64_t bSignificand, std::uint64_t bPacked);
  static SoftExtended SqrtSpecial(std::uint64_t significand, std::uint64_t packed);

  std::uint64_t m_significand;  // finite: top bit set; NaN: the x87 significand
  std::int32_t m_exponent;      // finite: of the top bit, unbounded below for subnormals
  std::uint16_t m_negative;     // 0 or 1; 16 bits so that the value fills 16 bytes, no padding
  Kind m_kind;
};

constexpr SoftExtended::SoftExtended(double value)
    : m_significand(0), m_exponent(0), m_negative(false), m_kind(KIND_FINITE) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  m_negative = (bits >> 63) != 0;
  const std::int32_t biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    m_kind = fraction == 0 ? KIND_INFINITY : KIND_NAN;
    m_significand = TOP | (fraction << 11) | (fraction == 0 ? 0 : QUIET);  // loads quieten
  } else if (biased != 0) {
    m_significand = TOP | (fraction << 11);
    m_exponent = biased - 1023;
  } else if (fraction == 0) {
    m_kind = KIND_ZERO;
  } else {
    const int shift = soft_extended::CountLeadingZeros64(fraction);
    m_significand = fraction << shift;
    m_exponent = -1074 + 63 - shift;
  }
}

PALVENOR_SOFT_EXTENDED_INLINE SoftExtended SoftExtended::AddFinite(SoftExtended a, SoftExtended b) {
  if (a.m_exponent < b.m_exponent ||
      (a.m_exponent == b.m_exponent && a.m_significand < b.m_significand)) {
    std::swap(a, b);
  }
  // |a| >= |b|. b aligned to a's last place: the bits that stay (high) and, below them, those
  // shifted out (low), everything past 64 places down folded into low's last bit.
  const auto d = static_cast<std::uint32_t>(a.m_exponent - b.m_exponent);
  std::uint64_t high = 0, low = 1;
  if (d < 64) {
    high = b.m_significand >> d;
    low = (b.m_significand << 1) << (63 - d);
  } else if (d < 128) {
    low = (b.m_significand >> (d - 64)) | (((b.m_significand << 1) << (127 - d)) != 0);
  }
  if (a.m_negative == b.m_negative) {
    const std::uint64_t sum = a.m_significand + high;
    if (sum < high) {  // carried into a 65th bit
      return Round(a.m_negative, a.m_exponent + 1, (sum >> 1) | TOP,
                   (sum << 63) | (low >> 1) | (low & 1));
    }
    return Round(a.m_negative, a.m_exponent, sum, low);
  }
  std::uint64_t hi = a.m_significand - high - (low != 0);
  std::uint64_t lo = 0 - low;
  if (hi & TOP) return Round(a.m_negative, a.m_exponent, hi, lo);
  if (d >= 2) {  // hi >= 2^62: one place to the left, the folded bit stays a nonzero bit
    return Round(a.m_negative, a.m_exponent - 1, (hi << 1) | (lo >> 63), lo << 1);
  }
  // Exponents at most one apart: exact, and it may cancel to any depth.
  if ((hi | lo) == 0) return Zero(false);  // x - x is +0
  int shift;
  if (hi != 0) {
    shift = soft_extended::CountLeadingZeros64(hi);
    hi = (hi << shift) | ((lo >> 1) >> (63 - shift));
    lo <<= shift;
  } else {
    const int zeros = soft_extended::CountLeadingZeros64(lo);
    shift = 64 + zeros;
    hi = lo << zeros;
    lo = 0;
  }
  return Round(a.m_negative, a.m_exponent - shift, hi, lo);
}

PALVENOR_SOFT_EXTENDED_INLINE SoftExtended SoftExtended::DivideFinite(SoftExtended a,
                                                                      SoftExtended b) {
  std::int32_t exponent = a.m_exponent - b.m_exponent;
  // Halving and the like: exact unless the result leaves the normal range.
  if (b.m_significand == TOP)
    return Round(a.m_negative != b.m_negative, exponent, a.m_significand, 0);
  // The quotient of the significands scaled into [2^63, 2^64), with its remainder.
  soft_extended::U128 n{a.m_significand, 0};
  if (a.m_significand >= b.m_significand) {
    n = {a.m_significand >> 1, a.m_significand << 63};
  } else {
    --exponent;
  }
  std::uint64_t remainder;
  const std::uint64_t quotient = soft_extended::Divide128By64(n, b.m_significand, remainder);
  // The remainder against half the divisor says above, at or below the halfway point.
  const std::uint64_t rest = b.m_significand - remainder;
  const std::uint64_t below = remainder == 0      ? 0
                              : remainder > rest  ? TOP | 1
                              : remainder == rest ? TOP
                                                  : 1;
  return Round(a.m_negative != b.m_negative, exponent, quotient, below);
}

PALVENOR_SOFT_EXTENDED_INLINE SoftExtended SoftExtended::SqrtFinite(SoftExtended a) {
  // a = n * 2^k with k even and n in [2^126, 2^128): the root is isqrt(n) * 2^(k/2), 64 bits.
  const soft_extended::U128 n =
      (a.m_exponent & 1) ? soft_extended::U128{a.m_significand, 0}
                         : soft_extended::U128{a.m_significand >> 1, a.m_significand << 63};
  soft_extended::U128 remainder;
  const std::uint64_t root = soft_extended::SquareRoot128(n, remainder);
  // The remainder lies in [0, 2 root]; a root is never a half-integer, so there are no ties.
  const std::uint64_t below = (remainder.hi == 0 && remainder.lo == 0)     ? 0
                              : (remainder.hi != 0 || remainder.lo > root) ? TOP | 1
                                                                           : 1;
  return Round(false, a.m_exponent >> 1, root, below);
}

}  // namespace palvenor
