// The coil model's extended arithmetic on integers only: the x87 double-extended format (64-bit
// significand, the x87 exponent range, subnormals, round to nearest even after every operation)
// for targets whose long double is something else and that have no MPFR (WebAssembly, aarch64).
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>

namespace palvenor {

namespace soft_extended {

// 64x64 -> 128 multiplication: the compiler's __int128 where it has one, 32-bit halves otherwise
// (and always with PALVENOR_SOFT_EXTENDED_PORTABLE, so that the fallback gets tested too).
#if defined(__SIZEOF_INT128__) && !defined(PALVENOR_SOFT_EXTENDED_PORTABLE)
#define PALVENOR_SOFT_EXTENDED_INT128 1
#endif

struct U128 {
  std::uint64_t hi, lo;
};

inline U128 Mul64(std::uint64_t a, std::uint64_t b) {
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

}  // namespace soft_extended

class SoftExtended {
 public:
  constexpr SoftExtended(double value);  // NOLINT: doubles enter exactly

  friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
    if ((a.kind_ | b.kind_) != kFinite) return AddSpecial(a, b);
    return AddFinite(a, b);
  }
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    if ((a.kind_ | b.kind_) != kFinite) return SubtractSpecial(a, b);
    b.negative_ = !b.negative_;
    return AddFinite(a, b);
  }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
    if ((a.kind_ | b.kind_) != kFinite) return MultiplySpecial(a, b);
    return MultiplyFinite(a, b);
  }
  friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
    if ((a.kind_ | b.kind_) != kFinite) return DivideSpecial(a, b);
    return DivideFinite(a, b);
  }
  friend SoftExtended Sqrt(SoftExtended a) {
    if (a.kind_ != kFinite || a.negative_) return SqrtSpecial(a);
    return SqrtFinite(a);
  }
  // Rounds to the nearest double, ties to even, with double subnormals and overflow.
  double Store() const;

#if LDBL_MANT_DIG == 64
  // For checks against the hardware: exact conversions to and from the x87 format.
  long double ToLongDouble() const;
  static SoftExtended FromLongDouble(long double value);
#endif

 private:
  // Finite values are nonzero; zeros, infinities and NaNs take the slow paths.
  enum Kind : std::uint8_t { kFinite = 0, kZero = 1, kInfinity = 2, kNaN = 4 };
  // x87 limits for the exponent of the leading bit.
  static constexpr std::int32_t kMinNormalExponent = -16382;
  static constexpr std::int32_t kMaxExponent = 16383;
  static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;

  constexpr SoftExtended(bool negative, std::int32_t exponent, std::uint64_t significand, Kind kind)
      : significand_(significand), exponent_(exponent), negative_(negative), kind_(kind) {}

  static constexpr SoftExtended Zero(bool negative) { return {negative, 0, 0, kZero}; }
  static constexpr SoftExtended Infinity(bool negative) { return {negative, 0, kTop, kInfinity}; }
  // The x87's answer to an invalid operation ("real indefinite").
  static constexpr SoftExtended DefaultNaN() { return {true, 0, kTop | kQuiet, kNaN}; }

  // Rounds the exact value (-1)^negative * (hi + lo / 2^64) * 2^(exponent - 63), hi's top bit
  // set and anything below lo's last bit folded into it, to the format.
  static SoftExtended Round(bool negative, std::int32_t exponent, std::uint64_t hi,
                            std::uint64_t lo) {
    if (exponent >= kMinNormalExponent) [[likely]] {
      if (lo > kTop || (lo == kTop && (hi & 1))) {
        if (++hi == 0) {
          hi = kTop;
          ++exponent;
        }
      }
      if (exponent > kMaxExponent) return Infinity(negative);
      return {negative, exponent, hi, kFinite};
    }
    return RoundSubnormal(negative, exponent, hi, lo);
  }

  static SoftExtended RoundSubnormal(bool negative, std::int32_t exponent, std::uint64_t hi,
                                     std::uint64_t lo);
  static SoftExtended AddFinite(SoftExtended a, SoftExtended b);
  static SoftExtended MultiplyFinite(SoftExtended a, SoftExtended b) {
    const soft_extended::U128 p = soft_extended::Mul64(a.significand_, b.significand_);
    const bool negative = a.negative_ != b.negative_;
    const std::int32_t exponent = a.exponent_ + b.exponent_;
    if (p.hi & kTop) return Round(negative, exponent + 1, p.hi, p.lo);
    return Round(negative, exponent, (p.hi << 1) | (p.lo >> 63), p.lo << 1);
  }
  static SoftExtended DivideFinite(SoftExtended a, SoftExtended b);
  static SoftExtended SqrtFinite(SoftExtended a);

  static SoftExtended PropagateNaN(SoftExtended a, SoftExtended b);
  static SoftExtended AddSpecial(SoftExtended a, SoftExtended b);
  static SoftExtended SubtractSpecial(SoftExtended a, SoftExtended b);
  static SoftExtended MultiplySpecial(SoftExtended a, SoftExtended b);
  static SoftExtended DivideSpecial(SoftExtended a, SoftExtended b);
  static SoftExtended SqrtSpecial(SoftExtended a);

  std::uint64_t significand_;  // finite: top bit set; NaN: the x87 significand
  std::int32_t exponent_;      // finite: of the top bit, unbounded below for subnormals
  bool negative_;
  Kind kind_;
};

constexpr SoftExtended::SoftExtended(double value)
    : significand_(0), exponent_(0), negative_(false), kind_(kFinite) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  negative_ = (bits >> 63) != 0;
  const std::int32_t biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    kind_ = fraction == 0 ? kInfinity : kNaN;
    significand_ = kTop | (fraction << 11) | (fraction == 0 ? 0 : kQuiet);  // loads quieten
  } else if (biased != 0) {
    significand_ = kTop | (fraction << 11);
    exponent_ = biased - 1023;
  } else if (fraction == 0) {
    kind_ = kZero;
  } else {
    const int shift = soft_extended::CountLeadingZeros64(fraction);
    significand_ = fraction << shift;
    exponent_ = -1074 + 63 - shift;
  }
}

}  // namespace palvenor
