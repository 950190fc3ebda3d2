// Operands for checking SoftExtended against the x87, shared by the unit test and the long
// verification run: the model's ranges, the whole format, edges, cancellation and exact ties.
// Only where long double is the x87 format.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "calc/extended_soft.h"

#if LDBL_MANT_DIG == 64

namespace palvenor::test {

inline long double MakeLongDouble(bool negative, std::uint16_t biased, std::uint64_t significand) {
  long double value = 0;
  const std::uint16_t top = static_cast<std::uint16_t>(biased | (negative ? 0x8000 : 0));
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &top, 2);
  return value;
}

inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, 8) == 0; }

inline std::string Bits(long double x) {
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&top, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016llx (%Lg)", top,
                static_cast<unsigned long long>(significand), x);
  return text;
}

// One operation on both backends.
struct Operation {
  const char* name;
  SoftExtended (*soft)(SoftExtended, SoftExtended);
  long double (*hard)(long double, long double);
};

// volatile: the hardware must compute at run time, never the compiler at build time.
inline long double HardAdd(long double a, long double b) {
  volatile long double r = a + b;
  return r;
}
inline long double HardSubtract(long double a, long double b) {
  volatile long double r = a - b;
  return r;
}
inline long double HardMultiply(long double a, long double b) {
  volatile long double r = a * b;
  return r;
}
inline long double HardDivide(long double a, long double b) {
  volatile long double r = a / b;
  return r;
}
inline long double HardSqrt(long double a, long double) {
  volatile long double r = sqrtl(a);
  return r;
}

inline constexpr Operation OPERATIONS[] = {
    {"+", [](SoftExtended a, SoftExtended b) { return a + b; }, HardAdd},
    {"-", [](SoftExtended a, SoftExtended b) { return a - b; }, HardSubtract},
    {"*", [](SoftExtended a, SoftExtended b) { return a * b; }, HardMultiply},
    {"/", [](SoftExtended a, SoftExtended b) { return a / b; }, HardDivide},
    {"sqrt", [](SoftExtended a, SoftExtended) { return Sqrt(a); }, HardSqrt},
};

// Empty when the operation and the rounding of its result to double agree bit for bit.
inline std::string Compare(const Operation& op, long double a, long double b) {
  const SoftExtended soft =
      op.soft(SoftExtended::FromLongDouble(a), SoftExtended::FromLongDouble(b));
  const long double hard = op.hard(a, b);
  const long double softBits = soft.ToLongDouble();
  volatile long double stored = hard;
  const double hardStored = static_cast<double>(stored);
  const double softStored = soft.Store();
  if (SameBits(hard, softBits) && SameBits(hardStored, softStored)) return {};
  char stores[80];
  std::snprintf(stores, sizeof stores, "\n stored x87 %a soft %a", hardStored, softStored);
  return std::string(op.name) + " of " + Bits(a) + " and " + Bits(b) + "\n x87  " + Bits(hard) +
         "\n soft " + Bits(softBits) + stores;
}

class COperandGenerator {
 public:
  explicit COperandGenerator(std::uint64_t seed) : m_random(seed) {}

  std::uint64_t Next64() { return m_random(); }
  int Below(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }

  // A pair of operands of one of the kinds below, chosen at random.
  std::pair<long double, long double> Pair(const Operation& op) {
    switch (Below(8)) {
      case 0:
      case 1:
        return {Model(), Model()};
      case 2:
        return {Anywhere(), Anywhere()};
      case 3: {
        const long double a = Model();
        return {a, Near(a)};
      }
      case 4: {
        const long double a = Anywhere();
        return {a, Near(a)};
      }
      case 5:
        return {Edge(), Below(2) ? Edge() : Anywhere()};
      case 6:
        return Tie(op);
      default:
        return {Model(), Below(2) ? Anywhere() : Edge()};
    }
  }

  // The coil model's quantities: lengths and ratios from 1e-3 to 1e7, angles, diameters and
  // thicknesses; doubles as they enter, or with all 64 bits used as the intermediates have.
  long double Model() {
    double x;
    switch (Below(4)) {
      case 0:
        x = std::exp(Uniform(std::log(1e-3), std::log(1e7)));
        break;
      case 1:
        x = Uniform(100, 500000);  // angles
        break;
      case 2:
        x = Uniform(130, 2150);  // diameters
        break;
      default:
        x = Below(2) ? Uniform(0.3, 30) : std::round(Uniform(3, 300)) / 10;  // thicknesses
        break;
    }
    long double value = x;
    if (Below(2)) value = WithLowBits(value, m_random() & 0x7FF);
    return Below(8) == 0 ? -value : value;
  }

  // Any finite or infinite value of the format, subnormals included, NaN now and then.
  long double Anywhere() {
    const bool negative = Below(2);
    const int kind = Below(64);
    if (kind == 0) return MakeLongDouble(negative, 0x7FFF, std::uint64_t{1} << 63);
    if (kind == 1) return MakeLongDouble(negative, 0x7FFF, (std::uint64_t{3} << 62) | Bits62());
    if (kind == 2) return MakeLongDouble(negative, 0, 0);
    if (kind < 8) {  // subnormal, with any number of significant bits
      return MakeLongDouble(negative, 0, (m_random() >> 1) >> Below(63));
    }
    if (kind < 16) {  // a double, which may be a double subnormal or near the double limits
      return static_cast<long double>(std::bit_cast<double>(
          (m_random() & ~(std::uint64_t{0x7FF} << 52)) | (std::uint64_t(Below(2047)) << 52)));
    }
    const std::uint16_t biased = static_cast<std::uint16_t>(1 + Below(0x7FFE));
    return MakeLongDouble(negative, biased, m_random() | (std::uint64_t{1} << 63));
  }

  // An operand close to a: a few units in its last place away, or the same binade or the ones
  // next to it, so that subtraction cancels.
  long double Near(long double a) {
    if (!std::isfinite(a) || a == 0) return Anywhere();
    switch (Below(3)) {
      case 0: {
        long double b = a;
        for (int i = Below(4); i > 0; --i) b = std::nextafter(b, Below(2) ? 0.0L : a * 2);
        return b;
      }
      case 1:
        return std::ldexp(WithLowBits(a, m_random() & 0xFFFFFF), Below(3) - 1);
      default: {
        int exponent;
        std::frexp(a, &exponent);
        const long double b =
            std::ldexp(static_cast<long double>(m_random() | (std::uint64_t{1} << 63)),
                       exponent - 64 + Below(3) - 1);
        return std::copysign(b, a);
      }
    }
  }

  // The special and limiting values.
  long double Edge() {
    static const long double EDGES[] = {
        0.0L,
        -0.0L,
        INFINITY,
        -INFINITY,
        1.0L,
        -1.0L,
        DBL_MAX,
        -DBL_MAX,
        DBL_MIN,
        DBL_TRUE_MIN,
        -DBL_TRUE_MIN,
        std::nextafter(DBL_MIN, 0.0),
        LDBL_MAX,
        -LDBL_MAX,
        LDBL_MIN,
        LDBL_TRUE_MIN,
        -LDBL_TRUE_MIN,
        std::nextafter(LDBL_MIN, 0.0L),
        std::nextafter(1.0L, 2.0L),
        std::nextafter(1.0L, 0.0L),
        0x1p16383L,
        0x1p-16382L * 3,
        MakeLongDouble(true, 0x7FFF, std::uint64_t{3} << 62),  // the x87's default NaN
        MakeLongDouble(false, 0x7FFF, (std::uint64_t{3} << 62) | 12345),
    };
    const long double e = EDGES[Below(sizeof EDGES / sizeof EDGES[0])];
    return Below(4) == 0 ? Near(e) : e;
  }

  // Operands whose exact result lies halfway between two neighbours of the format.
  std::pair<long double, long double> Tie(const Operation& op) {
    const std::string name = op.name;
    if (name == "+" || name == "-") {
      // a + (2m + 1) * ulp(a) / 2: a 64-bit a plus half its last place and some whole places.
      const long double a = MakeLongDouble(Below(2), static_cast<std::uint16_t>(1 + Below(0x7FFD)),
                                           m_random() | (std::uint64_t{1} << 63));
      int exponent;
      std::frexp(a, &exponent);
      const std::uint64_t m = m_random() >> (2 + Below(62));
      long double b = std::ldexp(static_cast<long double>(2 * m + 1), exponent - 65);
      // Or half a place and a last bit far below: only the sticky bit tells it from a tie.
      if (Below(2)) b = std::ldexp(0x1.0000000000000002p0L, exponent - 65 - Below(2) * Below(70));
      if (Below(2)) b = -b;
      return {a, name == "+" ? b : -b};
    }
    if (name == "*") {
      if (Below(2)) {
        // Two odd factors whose product has exactly 65 bits.
        const std::uint64_t f = (m_random() >> 31) | 1 | (std::uint64_t{1} << 32);
        const std::uint64_t low = ~std::uint64_t{0} / f + 1;
        const std::uint64_t g = (low + m_random() % (low - 1)) | 1;
        const int scale = Below(32000) - 16000;
        return {std::ldexp(static_cast<long double>(f), scale),
                std::ldexp(static_cast<long double>(g), -Below(100))};
      }
      // An odd 64-bit m times a power of two, landing on half the subnormal spacing or below.
      const int s = 1 + Below(64);
      const std::uint64_t m = (m_random() | 1) >> Below(8);
      return {std::ldexp(static_cast<long double>(m), -100), std::ldexp(1.0L, -16345 - s)};
    }
    if (name == "/") {
      // A quotient q * 2^-(16445 + s) whose last bit is exactly half the subnormal spacing; the
      // shift below stays under 64.
      const int s = 1 + Below(49);
      const std::uint64_t q = ((m_random() >> (14 + s)) | 1) << (s - 1);
      const std::uint64_t d = Below(2) ? 1 : 3;
      const int e = Below(200);
      return {std::ldexp(static_cast<long double>(q * d), e - 16445 - s),
              std::ldexp(static_cast<long double>(d), e)};
    }
    // sqrt: perfect squares and their neighbours, in any binade.
    const std::uint64_t r = m_random() >> 32;
    long double square = std::ldexp(static_cast<long double>(r * r), 2 * (Below(16000) - 8000));
    if (Below(2)) square = std::nextafter(square, Below(2) ? 0.0L : INFINITY);
    if (Below(4) == 0) {  // a rounded square of a full 64-bit root
      const long double root = static_cast<long double>(m_random() | (std::uint64_t{1} << 63));
      square = HardMultiply(root, root);
      for (int i = Below(3); i > 0; --i)
        square = std::nextafter(square, Below(2) ? 0.0L : INFINITY);
    }
    return {square, 0.0L};
  }

  // Values whose rounding to double is a tie or just beside one.
  long double StoreTie() {
    const std::uint64_t low = 0x400 + static_cast<std::uint64_t>(Below(3)) - 1;
    const bool negative = Below(2);
    if (Below(2)) {
      return MakeLongDouble(negative, static_cast<std::uint16_t>(16383 - 1022 + Below(2046)),
                            (m_random() & ~std::uint64_t{0x7FF}) | low | (std::uint64_t{1} << 63));
    }
    // Below the least normal double the tie moves up with the shift.
    const int extra = Below(54);
    const std::uint64_t half = std::uint64_t{1} << (10 + extra);
    const std::uint64_t significand =
        ((m_random() | (std::uint64_t{1} << 63)) & ~(2 * half - 1)) | half | (Below(2) ? 0 : 1);
    return MakeLongDouble(negative, static_cast<std::uint16_t>(16383 - 1022 - extra), significand);
  }

 private:
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(m_random);
  }
  std::uint64_t Bits62() { return m_random() >> 2; }
  static long double WithLowBits(long double x, std::uint64_t bits) {
    std::uint64_t significand;
    std::memcpy(&significand, &x, 8);
    significand ^= bits;
    std::memcpy(&x, &significand, 8);
    return x;
  }
  std::mt19937_64 m_random;
};

}  // namespace palvenor::test

#endif
