#include "calc/extended_soft.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace palvenor {
namespace {

using soft_extended::CountLeadingZeros64;
using soft_extended::Mul64;
using soft_extended::U128;

// Shifts right by any amount, folding every bit shifted out into the lowest bit: a nonzero
// remainder below the rounding position must stay visible without being mistaken for a tie.
inline U128 ShiftRightJam(U128 x, std::uint32_t d) {
  if (d == 0) return x;
  if (d < 64) {
    return {x.hi >> d, (x.hi << (64 - d)) | (x.lo >> d) | ((x.lo << (64 - d)) != 0)};
  }
  if (d == 64) return {0, x.hi | (x.lo != 0)};
  if (d < 128) return {0, (x.hi >> (d - 64)) | (((x.hi << (128 - d)) | x.lo) != 0)};
  return {0, (x.hi | x.lo) != 0};
}

inline bool Less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

inline U128 Subtract(U128 a, U128 b) {  // a >= b
  return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo};
}

// (hi:lo) / d for hi < d, the quotient and the remainder.
inline std::pair<std::uint64_t, std::uint64_t> Divide128By64(std::uint64_t hi, std::uint64_t lo,
                                                             std::uint64_t d) {
#if defined(__x86_64__) && !defined(PALVENOR_SOFT_EXTENDED_PORTABLE)
  std::uint64_t q, r;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
  return {q, r};
#else
  // Long division in 32-bit digits (Knuth's algorithm D for two digits); d is normalised
  // here, its top bit set, which every caller guarantees.
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t lo1 = lo >> 32, lo0 = lo & 0xFFFFFFFFu;
  std::uint64_t q1 = hi / d1, rhat = hi - q1 * d1;
  while (q1 >= kBase || q1 * d0 > ((rhat << 32) | lo1)) {
    --q1;
    rhat += d1;
    if (rhat >= kBase) break;
  }
  const std::uint64_t mid = (hi << 32) + lo1 - q1 * d;  // modulo 2^64, exact remainder
  std::uint64_t q0 = mid / d1;
  rhat = mid - q0 * d1;
  while (q0 >= kBase || q0 * d0 > ((rhat << 32) | lo0)) {
    --q0;
    rhat += d1;
    if (rhat >= kBase) break;
  }
  const std::uint64_t r = (mid << 32) + lo0 - q0 * d;
  return {(q1 << 32) | q0, r};
#endif
}

}  // namespace

SoftExtended SoftExtended::RoundSubnormal(bool negative, std::int32_t exponent, std::uint64_t hi,
                                          std::uint64_t lo) {
  // Below the normal range the x87 keeps fewer bits, at a fixed position: round there, once.
  const U128 x = ShiftRightJam({hi, lo}, static_cast<std::uint32_t>(kMinNormalExponent - exponent));
  std::uint64_t kept = x.hi;
  if (x.lo > kTop || (x.lo == kTop && (kept & 1))) ++kept;  // at most 2^63: the least normal
  if (kept == 0) return Zero(negative);
  const int shift = CountLeadingZeros64(kept);
  return {negative, kMinNormalExponent - shift, kept << shift, kFinite};
}

SoftExtended SoftExtended::AddFinite(SoftExtended a, SoftExtended b) {
  if (a.exponent_ < b.exponent_ ||
      (a.exponent_ == b.exponent_ && a.significand_ < b.significand_)) {
    std::swap(a, b);
  }
  // Both significands scaled by 2^63 in 128 bits: one bit of headroom for a carry, and room
  // below for every bit that can matter to the rounding.
  const U128 big{a.significand_ >> 1, a.significand_ << 63};
  const U128 small = ShiftRightJam({b.significand_ >> 1, b.significand_ << 63},
                                   static_cast<std::uint32_t>(a.exponent_ - b.exponent_));
  if (a.negative_ == b.negative_) {
    const std::uint64_t lo = big.lo + small.lo;
    const std::uint64_t hi = big.hi + small.hi + (lo < big.lo);
    if (hi & kTop) return Round(a.negative_, a.exponent_ + 1, hi, lo);
    return Round(a.negative_, a.exponent_, (hi << 1) | (lo >> 63), lo << 1);
  }
  const U128 difference = Subtract(big, small);
  if (difference.hi == 0 && difference.lo == 0) return Zero(false);  // x - x is +0
  // Cancellation happens only when the exponents differ by at most one, so nothing was jammed.
  int shift;
  std::uint64_t hi, lo;
  if (difference.hi != 0) {
    shift = CountLeadingZeros64(difference.hi);
    hi = shift == 0 ? difference.hi : (difference.hi << shift) | (difference.lo >> (64 - shift));
    lo = difference.lo << shift;
  } else {
    const int low = CountLeadingZeros64(difference.lo);
    shift = 64 + low;
    hi = difference.lo << low;
    lo = 0;
  }
  return Round(a.negative_, a.exponent_ + 1 - shift, hi, lo);
}

SoftExtended SoftExtended::DivideFinite(SoftExtended a, SoftExtended b) {
  // The quotient of the significands scaled into [2^63, 2^64), with its remainder.
  std::int32_t exponent = a.exponent_ - b.exponent_;
  std::uint64_t hi = a.significand_, lo = 0;
  if (a.significand_ >= b.significand_) {
    lo = hi << 63;
    hi >>= 1;
  } else {
    --exponent;
  }
  const auto [quotient, remainder] = Divide128By64(hi, lo, b.significand_);
  // The remainder against half the divisor says above, at or below the halfway point.
  const std::uint64_t rest = b.significand_ - remainder;
  const std::uint64_t below = remainder == 0      ? 0
                              : remainder > rest  ? kTop | 1
                              : remainder == rest ? kTop
                                                  : 1;
  return Round(a.negative_ != b.negative_, exponent, quotient, below);
}

SoftExtended SoftExtended::SqrtFinite(SoftExtended a) {
  // a = n * 2^k with k even and n in [2^126, 2^128): the root is isqrt(n) * 2^(k/2), 64 bits.
  const U128 n =
      (a.exponent_ & 1) ? U128{a.significand_, 0} : U128{a.significand_ >> 1, a.significand_ << 63};
  // A double estimate (within a few thousand), one Newton step, then exact correction.
  const double estimate = std::sqrt(static_cast<double>(n.hi) * 0x1p64);
  std::uint64_t root =
      estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
  const U128 square = Mul64(root, root);
  if (Less(square, n)) {
    const U128 r = Subtract(n, square);
    const double step = (static_cast<double>(r.hi) * 0x1p64 + static_cast<double>(r.lo)) /
                        (2.0 * static_cast<double>(root));
    const std::uint64_t room = ~std::uint64_t{0} - root;
    root += step >= static_cast<double>(room) ? room : static_cast<std::uint64_t>(step);
  } else {
    const U128 r = Subtract(square, n);
    const double step = (static_cast<double>(r.hi) * 0x1p64 + static_cast<double>(r.lo)) /
                        (2.0 * static_cast<double>(root));
    root -= static_cast<std::uint64_t>(step);
  }
  while (Less(n, Mul64(root, root))) --root;
  while (root != ~std::uint64_t{0} && !Less(n, Mul64(root + 1, root + 1))) ++root;
  // Remainder n - root^2 lies in [0, 2 root]; the root is never a half-integer, so no ties.
  const U128 remainder = Subtract(n, Mul64(root, root));
  const std::uint64_t below = (remainder.hi == 0 && remainder.lo == 0)     ? 0
                              : (remainder.hi != 0 || remainder.lo > root) ? kTop | 1
                                                                           : 1;
  return Round(false, a.exponent_ >> 1, root, below);
}

SoftExtended SoftExtended::PropagateNaN(SoftExtended a, SoftExtended b) {
  // As the x87: of two NaNs the one with the larger significand, the positive one of two
  // equal ones; quietened.
  SoftExtended nan = a;
  if (a.kind_ != kNaN) {
    nan = b;
  } else if (b.kind_ == kNaN) {
    if (b.significand_ > a.significand_) nan = b;
    if (b.significand_ == a.significand_) nan.negative_ = a.negative_ && b.negative_;
  }
  nan.significand_ |= kQuiet;
  return nan;
}

SoftExtended SoftExtended::AddSpecial(SoftExtended a, SoftExtended b) {
  if ((a.kind_ | b.kind_) & kNaN) return PropagateNaN(a, b);
  if (a.kind_ == kInfinity) {
    return b.kind_ == kInfinity && a.negative_ != b.negative_ ? DefaultNaN() : a;
  }
  if (b.kind_ == kInfinity) return b;
  if (a.kind_ == kZero) return b.kind_ == kZero ? Zero(a.negative_ && b.negative_) : b;
  return a;  // b is zero
}

SoftExtended SoftExtended::SubtractSpecial(SoftExtended a, SoftExtended b) {
  if ((a.kind_ | b.kind_) & kNaN) return PropagateNaN(a, b);  // a NaN keeps its sign
  b.negative_ = !b.negative_;
  return AddSpecial(a, b);
}

SoftExtended SoftExtended::MultiplySpecial(SoftExtended a, SoftExtended b) {
  if ((a.kind_ | b.kind_) & kNaN) return PropagateNaN(a, b);
  const bool negative = a.negative_ != b.negative_;
  if ((a.kind_ | b.kind_) == (kInfinity | kZero)) return DefaultNaN();
  if ((a.kind_ | b.kind_) & kInfinity) return Infinity(negative);
  return Zero(negative);
}

SoftExtended SoftExtended::DivideSpecial(SoftExtended a, SoftExtended b) {
  if ((a.kind_ | b.kind_) & kNaN) return PropagateNaN(a, b);
  const bool negative = a.negative_ != b.negative_;
  if (a.kind_ == b.kind_) return DefaultNaN();  // inf / inf, 0 / 0
  if (a.kind_ == kInfinity || b.kind_ == kZero) return Infinity(negative);
  return Zero(negative);  // 0 / x, x / inf
}

SoftExtended SoftExtended::SqrtSpecial(SoftExtended a) {
  if (a.kind_ == kNaN) return PropagateNaN(a, a);
  if (a.kind_ == kZero || !a.negative_) return a;  // sqrt(-0) is -0; sqrt(+inf) is +inf
  return DefaultNaN();
}

double SoftExtended::Store() const {
  const std::uint64_t sign = static_cast<std::uint64_t>(negative_) << 63;
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
  switch (kind_) {
    case kZero:
      return std::bit_cast<double>(sign);
    case kInfinity:
      return std::bit_cast<double>(sign | kInfinityBits);
    case kNaN:  // the payload's top bits, as the x87 stores it
      return std::bit_cast<double>(sign | kInfinityBits | ((significand_ >> 11) & kFraction));
    case kFinite:
      break;
  }
  std::int32_t exponent = exponent_;
  if (exponent > 1023) return std::bit_cast<double>(sign | kInfinityBits);
  // Below 2^-1022 the double keeps fewer bits: round at the subnormal position directly.
  const int shift = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
  if (shift > 64) return std::bit_cast<double>(sign);  // below half the least subnormal
  std::uint64_t kept = shift == 64 ? 0 : significand_ >> shift;
  const std::uint64_t rest =
      shift == 64 ? significand_ : significand_ & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  if (shift > 11) return std::bit_cast<double>(sign | kept);  // 2^52 is the least normal
  if (kept >> 53) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent > 1023) return std::bit_cast<double>(sign | kInfinityBits);
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                               (kept & kFraction));
}

#if LDBL_MANT_DIG == 64
long double SoftExtended::ToLongDouble() const {
  std::uint64_t significand = significand_;
  std::uint16_t top = 0;
  switch (kind_) {
    case kZero:
      significand = 0;
      break;
    case kInfinity:
    case kNaN:
      top = 0x7FFF;
      break;
    case kFinite:
      if (exponent_ >= kMinNormalExponent) {
        top = static_cast<std::uint16_t>(exponent_ + 16383);
      } else {
        significand >>= kMinNormalExponent - exponent_;  // exact: rounded there
      }
      break;
  }
  top |= static_cast<std::uint16_t>(negative_ ? 0x8000 : 0);
  long double value = 0;
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &top, 2);
  return value;
}

SoftExtended SoftExtended::FromLongDouble(long double value) {
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&top, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  const bool negative = (top & 0x8000) != 0;
  const std::int32_t biased = top & 0x7FFF;
  if (biased == 0x7FFF) {
    return {negative, 0, significand, (significand << 1) == 0 ? kInfinity : kNaN};
  }
  if (significand == 0) return Zero(negative);
  const int shift = CountLeadingZeros64(significand);
  const std::int32_t exponent = biased == 0 ? kMinNormalExponent : biased - 16383;
  return {negative, exponent - shift, significand << shift, kFinite};
}
#endif

}  // namespace palvenor
