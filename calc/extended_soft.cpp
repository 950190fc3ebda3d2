/*
 * Handles the cases the inline operators leave aside: zero, infinite or NaN operands, results
 * below the normal range, stores outside the double's normal exponents, and conversion to and from
 * the x87 encoding. An operand arrives as its significand and a packed word, which Unpacked turns
 * back into a value. The arithmetic functions test for NaN first, so their later lines deal with
 * zeros, infinities and finite values alone. Nothing is shared between calls.
 */
#include "calc/extended_soft.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace palvenor {
namespace {

using soft_extended::CountLeadingZeros64;
using soft_extended::ShiftRightJam;
using soft_extended::U128;

}  // namespace

SoftExtended SoftExtended::RoundSubnormal(bool negative, std::int32_t exponent, std::uint64_t hi,
                                          std::uint64_t lo) {
  // Below the normal range the x87 keeps fewer bits, at a fixed position: round there, once.
  const U128 x =
      ShiftRightJam({hi, lo}, static_cast<std::uint32_t>(MIN_NORMAL_EXPONENT - exponent));
  // Example: one place below the range, hi all ones and lo zero give kept = 2^63 - 1 and a tie;
  // kept is odd, so it rounds up to 2^63.
  std::uint64_t kept = x.hi;
  if (x.lo > TOP || (x.lo == TOP && (kept & 1))) ++kept;  // at most 2^63: the least normal
  if (kept == 0) return Zero(negative);
  // Finite values must have their top bit set, so the result is normalised again and its exponent
  // runs below the x87 minimum: kept = 1 becomes 2^63 with exponent -16382 - 63 = -16445.
  const int shift = CountLeadingZeros64(kept);
  return {negative, MIN_NORMAL_EXPONENT - shift, kept << shift, KIND_FINITE};
}

SoftExtended SoftExtended::PropagateNaN(SoftExtended a, SoftExtended b) {
  // As the x87: of two NaNs the one with the larger significand, the positive one of two
  // equal ones; quietened.
  SoftExtended nan = a;
  // At least one operand must be a NaN: when a is not, b is taken without a test.
  if (a.m_kind != KIND_NAN) {
    nan = b;
  } else if (b.m_kind == KIND_NAN) {
    if (b.m_significand > a.m_significand) nan = b;
    if (b.m_significand == a.m_significand) nan.m_negative = a.m_negative && b.m_negative;
  }
  // Set only after the comparison above, which has to see the significands as they came in.
  nan.m_significand |= QUIET;
  return nan;
}

SoftExtended SoftExtended::AddSpecial(std::uint64_t aSignificand, std::uint64_t aPacked,
                                      std::uint64_t bSignificand, std::uint64_t bPacked) {
  const SoftExtended a = Unpacked(aSignificand, aPacked), b = Unpacked(bSignificand, bPacked);
  // The special kinds are separate bits (1, 2, 4), so one OR of the two finds a NaN on either
  // side.
  if ((a.m_kind | b.m_kind) & KIND_NAN) return PropagateNaN(a, b);
  if (a.m_kind == KIND_INFINITY) {
    return b.m_kind == KIND_INFINITY && a.m_negative != b.m_negative ? DefaultNaN() : a;
  }
  if (b.m_kind == KIND_INFINITY) return b;
  // Two zeros give -0 only when both are negative; a zero and a finite value give that value
  // unrounded.
  if (a.m_kind == KIND_ZERO) return b.m_kind == KIND_ZERO ? Zero(a.m_negative && b.m_negative) : b;
  return a;  // b is zero
}

SoftExtended SoftExtended::SubtractSpecial(std::uint64_t aSignificand, std::uint64_t aPacked,
                                           std::uint64_t bSignificand, std::uint64_t bPacked) {
  const SoftExtended a = Unpacked(aSignificand, aPacked), b = Unpacked(bSignificand, bPacked);
  if ((a.m_kind | b.m_kind) & KIND_NAN) return PropagateNaN(a, b);  // a NaN keeps its sign
  // Bit 32 of the packed word is the sign, so this adds -b. NaNs must be gone by now, or b's would
  // come out with its sign flipped.
  return AddSpecial(aSignificand, aPacked, bSignificand, bPacked ^ (std::uint64_t{1} << 32));
}

SoftExtended SoftExtended::MultiplySpecial(std::uint64_t aSignificand, std::uint64_t aPacked,
                                           std::uint64_t bSignificand, std::uint64_t bPacked) {
  const SoftExtended a = Unpacked(aSignificand, aPacked), b = Unpacked(bSignificand, bPacked);
  if ((a.m_kind | b.m_kind) & KIND_NAN) return PropagateNaN(a, b);
  const bool negative = a.m_negative != b.m_negative;
  // With NaNs gone, the OR is 3 only for an infinity times a zero.
  if ((a.m_kind | b.m_kind) == (KIND_INFINITY | KIND_ZERO)) return DefaultNaN();
  if ((a.m_kind | b.m_kind) & KIND_INFINITY) return Infinity(negative);
  return Zero(negative);
}

SoftExtended SoftExtended::DivideSpecial(std::uint64_t aSignificand, std::uint64_t aPacked,
                                         std::uint64_t bSignificand, std::uint64_t bPacked) {
  const SoftExtended a = Unpacked(aSignificand, aPacked), b = Unpacked(bSignificand, bPacked);
  if ((a.m_kind | b.m_kind) & KIND_NAN) return PropagateNaN(a, b);
  const bool negative = a.m_negative != b.m_negative;
  // At least one operand is not finite here, so equal kinds cannot mean two finite values.
  if (a.m_kind == b.m_kind) return DefaultNaN();  // inf / inf, 0 / 0
  if (a.m_kind == KIND_INFINITY || b.m_kind == KIND_ZERO) return Infinity(negative);
  return Zero(negative);  // 0 / x, x / inf
}

SoftExtended SoftExtended::SqrtSpecial(std::uint64_t significand, std::uint64_t packed) {
  const SoftExtended a = Unpacked(significand, packed);
  if (a.m_kind == KIND_NAN) return PropagateNaN(a, a);
  if (a.m_kind == KIND_ZERO || !a.m_negative) return a;  // sqrt(-0) is -0; sqrt(+inf) is +inf
  // Negative finite values and -inf end here.
  return DefaultNaN();
}

double SoftExtended::StoreOutsideNormalRange(std::uint64_t significand, std::uint64_t packed) {
  // Here only what the inline path leaves: zeros, infinities, NaNs, and finite values beyond
  // the double's normal exponents.
  const SoftExtended x = Unpacked(significand, packed);
  const std::uint64_t sign = static_cast<std::uint64_t>(x.m_negative) << 63;
  constexpr std::uint64_t FRACTION = (std::uint64_t{1} << 52) - 1;
  constexpr std::uint64_t INFINITY_BITS = std::uint64_t{0x7FF} << 52;
  switch (x.m_kind) {
    case KIND_ZERO:
      return std::bit_cast<double>(sign);
    case KIND_INFINITY:
      return std::bit_cast<double>(sign | INFINITY_BITS);
    case KIND_NAN:  // the payload's top bits, as the x87 stores it
      // The shift by 11 moves the explicit integer bit to bit 52, where the mask drops it, and the
      // quiet bit to bit 51, its place in a double.
      return std::bit_cast<double>(sign | INFINITY_BITS | ((significand >> 11) & FRACTION));
    case KIND_FINITE:
      break;
  }
  std::int32_t exponent = x.m_exponent;
  if (exponent > 1023) return std::bit_cast<double>(sign | INFINITY_BITS);
  // Below 2^-1022 the double keeps fewer bits: round at the subnormal position directly.
  const int shift = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
  if (shift > 64) return std::bit_cast<double>(sign);  // below half the least subnormal
  // Shifting a 64-bit value by 64 is undefined, hence the separate case: at exponent -1075 the
  // whole significand is remainder, and 2^63 exactly is a tie that goes to zero.
  std::uint64_t kept = shift == 64 ? 0 : significand >> shift;
  const std::uint64_t rest =
      shift == 64 ? significand : significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  if (shift > 11) return std::bit_cast<double>(sign | kept);  // 2^52 is the least normal
  if (kept >> 53) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent > 1023) return std::bit_cast<double>(sign | INFINITY_BITS);
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                               (kept & FRACTION));
}

SoftExtended::X87Bits SoftExtended::ToX87Bits() const {
  std::uint64_t significand = m_significand;
  std::uint16_t top = 0;
  switch (m_kind) {
    case KIND_ZERO:
      significand = 0;
      break;
    case KIND_INFINITY:
    case KIND_NAN:
      top = 0x7FFF;
      break;
    case KIND_FINITE:
      if (m_exponent >= MIN_NORMAL_EXPONENT) {
        top = static_cast<std::uint16_t>(m_exponent + 16383);
      } else {
        // The exponent field stays 0. Exponent -16445 shifts by 63 and gives the significand 1,
        // the least subnormal.
        significand >>= MIN_NORMAL_EXPONENT - m_exponent;  // exact: rounded there
      }
      break;
  }
  top |= static_cast<std::uint16_t>(m_negative ? 0x8000 : 0);
  return {top, significand};
}

SoftExtended SoftExtended::FromX87Bits(X87Bits bits) {
  const bool negative = (bits.signExponent & 0x8000) != 0;
  const std::int32_t biased = bits.signExponent & 0x7FFF;
  const std::uint64_t significand = bits.significand;
  if (biased == 0x7FFF) {
    // The integer bit is shifted out before the test. A NaN is kept bit for bit; arithmetic
    // quietens it later.
    return {negative, 0, significand, (significand << 1) == 0 ? KIND_INFINITY : KIND_NAN};
  }
  // Must precede the normalising shift, which would be by 64 for a zero significand.
  if (significand == 0) return Zero(negative);
  const int shift = CountLeadingZeros64(significand);
  // Exponent field 0 has the same scale as field 1.
  const std::int32_t exponent = biased == 0 ? MIN_NORMAL_EXPONENT : biased - 16383;
  return {negative, exponent - shift, significand << shift, KIND_FINITE};
}

#if LDBL_MANT_DIG == 64
long double SoftExtended::ToLongDouble() const {
  const X87Bits bits = ToX87Bits();
  long double value = 0;
  // The value takes ten bytes, significand first; copying bits avoids any rounding or conversion.
  std::memcpy(&value, &bits.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &bits.signExponent, 2);
  return value;
}

SoftExtended SoftExtended::FromLongDouble(long double value) {
  X87Bits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return FromX87Bits(bits);
}
#endif

}  // namespace palvenor
