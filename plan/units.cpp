#include "plan/units.h"

#include <bit>
#include <cmath>

namespace palvenor {
namespace {

// Unsigned 128-bit integers, enough for a 53-bit significand times a 32-bit factor shifted
// left by up to 33 bits (below 2^119). Written out so that every target builds it alike.
struct Wide {
  std::uint64_t hi = 0, lo = 0;
};

Wide Multiply(std::uint64_t a, std::uint32_t b) {  // a < 2^64, so a * b < 2^96
  const std::uint64_t low = (a & 0xFFFFFFFFu) * b;
  const std::uint64_t high = (a >> 32) * b;
  Wide r;
  r.lo = low + (high << 32);
  r.hi = (high >> 32) + (r.lo < low ? 1 : 0);
  return r;
}

int BitLength(Wide x) {
  return x.hi != 0 ? 128 - std::countl_zero(x.hi) : 64 - std::countl_zero(x.lo);
}

Wide ShiftLeft(Wide x, int s) {  // 0 <= s < 128
  if (s == 0) return x;
  if (s >= 64) return {x.lo << (s - 64), 0};
  return {(x.hi << s) | (x.lo >> (64 - s)), x.lo << s};
}

Wide ShiftRight(Wide x, int s) {  // 0 <= s < 128
  if (s == 0) return x;
  if (s >= 64) return {0, x.hi >> (s - 64)};
  return {x.hi >> s, (x.lo >> s) | (x.hi << (64 - s))};
}

bool Less(Wide a, Wide b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
bool Equal(Wide a, Wide b) { return a.hi == b.hi && a.lo == b.lo; }

Wide Subtract(Wide a, Wide b) { return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo}; }

// Long division by a 32-bit divisor, 32 bits at a time; the remainder goes to *remainder.
Wide Divide(Wide n, std::uint32_t divisor, std::uint32_t* remainder) {
  const std::uint32_t limbs[4] = {
      static_cast<std::uint32_t>(n.hi >> 32), static_cast<std::uint32_t>(n.hi),
      static_cast<std::uint32_t>(n.lo >> 32), static_cast<std::uint32_t>(n.lo)};
  std::uint32_t quotient[4];
  std::uint64_t rest = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t part = (rest << 32) | limbs[i];
    quotient[i] = static_cast<std::uint32_t>(part / divisor);
    rest = part % divisor;
  }
  *remainder = static_cast<std::uint32_t>(rest);
  return {(std::uint64_t{quotient[0]} << 32) | quotient[1],
          (std::uint64_t{quotient[2]} << 32) | quotient[3]};
}

constexpr int MIN_EXPONENT = -1074;  // the exponent of the least subnormal's last bit

// |x| = m * 2^e with m an integer of exactly 53 bits (subnormals are normalised too).
std::uint64_t Significand(double x, int* e) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) {
    *e = biased - 1075;
    return fraction | (std::uint64_t{1} << 52);
  }
  const int shift = std::countl_zero(fraction) - 11;  // subnormal: move the top bit to bit 52
  *e = -1074 - shift;
  return fraction << shift;
}

// The sign of a * 2^ea - b * 2^eb, for a, b below 2^90.
int CompareScaled(Wide a, int ea, Wide b, int eb) {
  const int topA = BitLength(a) + ea, topB = BitLength(b) + eb;
  if (topA != topB) return topA > topB ? 1 : -1;
  // Equal tops: the shift is below 90 bits, and the shifted value keeps its top below 2^90.
  if (ea > eb) a = ShiftLeft(a, ea - eb);
  if (eb > ea) b = ShiftLeft(b, eb - ea);
  return Less(a, b) ? -1 : (Equal(a, b) ? 0 : 1);
}

// The exact result by long division: for any finite nonzero x, subnormal and overflowing results
// included.
double ScaleByDivision(double x, std::uint32_t numerator, std::uint32_t denominator) {
  int e = 0;
  const std::uint64_t m = Significand(x, &e);
  Wide n = Multiply(m, numerator);
  // Enough bits that the quotient has at least 54: one beyond the double's for rounding.
  const int denominatorBits = 32 - std::countl_zero(denominator);
  const int shift = denominatorBits + 54 - BitLength(n);
  if (shift > 0) {
    n = ShiftLeft(n, shift);
    e -= shift;
  }
  std::uint32_t remainder = 0;
  const Wide q = Divide(n, denominator, &remainder);
  // Keep 53 bits, or fewer where the result is subnormal; the rest and the remainder decide
  // the rounding.
  int drop = BitLength(q) - 53;
  if (e + drop < MIN_EXPONENT) drop = MIN_EXPONENT - e;
  std::uint64_t kept = 0;
  if (drop < 128) {
    const Wide keptWide = ShiftRight(q, drop);
    kept = keptWide.lo;  // at most 53 bits
    const Wide dropped = Subtract(q, ShiftLeft(keptWide, drop));
    const Wide half = ShiftLeft(Wide{0, 1}, drop - 1);
    const bool exactHalf = Equal(dropped, half) && remainder == 0;
    if (Less(half, dropped) || (Equal(dropped, half) && remainder != 0) ||
        (exactHalf && (kept & 1) != 0)) {
      ++kept;
    }
  }
  // kept <= 2^53 is a double; the scaling is exact or overflows to infinity, as rounding would.
  const double magnitude = std::ldexp(static_cast<double>(kept), e + drop);
  return std::signbit(x) ? -magnitude : magnitude;
}

}  // namespace

double ScaleExactly(double x, std::uint32_t numerator, std::uint32_t denominator) {
  if (!std::isfinite(x) || x == 0) return x;
  // Two roundings in doubles land within two ulps of the exact result; the exact comparisons
  // of x * p / q with the midpoints around the guess then find the correct rounding without a
  // division. Only where the guess is subnormal, or near the overflow, the division decides.
  const double guess = std::fabs(x) * numerator / denominator;
  if (!(guess >= 0x1p-1020 && guess <= 0x1p1020)) {
    return ScaleByDivision(x, numerator, denominator);
  }
  int ex = 0;
  const Wide scaledX = Multiply(Significand(x, &ex), numerator);
  // Sign of x * p / q - k * 2^ek, that is of (x * p) - (k * q) * 2^ek.
  auto compare = [&](std::uint64_t k, int ek) {
    return CompareScaled(scaledX, ex, Multiply(k, denominator), ek);
  };
  double y = guess;
  for (int step = 0; step < 8; ++step) {
    int ey = 0;
    const std::uint64_t my = Significand(y, &ey);
    const bool odd = (my & 1) != 0;
    // The midpoint to the next double up, (2 my + 1) 2^(ey - 1).
    const int up = compare(2 * my + 1, ey - 1);
    if (up > 0 || (up == 0 && odd)) {
      y = std::nextafter(y, INFINITY);
      continue;
    }
    // The midpoint to the next double down; at a power of two that double's ulp is half as big.
    const int down =
        my == (std::uint64_t{1} << 52) ? compare(4 * my - 1, ey - 2) : compare(2 * my - 1, ey - 1);
    if (down < 0 || (down == 0 && odd)) {
      y = std::nextafter(y, 0.0);
      continue;
    }
    return std::signbit(x) ? -y : y;
  }
  return ScaleByDivision(x, numerator, denominator);  // never: the guess is within two ulps
}

double InchesToMillimetres(double inches) { return ScaleExactly(inches, 127, 5); }
double MillimetresToInches(double millimetres) { return ScaleExactly(millimetres, 5, 127); }
double FeetToMetres(double feet) { return ScaleExactly(feet, 381, 1250); }
double MetresToFeet(double metres) { return ScaleExactly(metres, 1250, 381); }
double PoundsToKilograms(double pounds) { return ScaleExactly(pounds, 45359237, 100000000); }
double KilogramsToPounds(double kilograms) { return ScaleExactly(kilograms, 100000000, 45359237); }
// 1 kg/mm = (1 / 0.45359237) lb per (1 / 25.4) in = 2 540 000 000 / 45 359 237 lb/in.
double KilogramsPerMillimetreToPiw(double kilogramsPerMillimetre) {
  return ScaleExactly(kilogramsPerMillimetre, 2540000000u, 45359237);
}
double PiwToKilogramsPerMillimetre(double piw) { return ScaleExactly(piw, 45359237, 2540000000u); }

double SizeToMillimetres(double value, SizeUnit unit) {
  return unit == SizeUnit::INCH ? InchesToMillimetres(value) : value;
}
double SizeFromMillimetres(double millimetres, SizeUnit unit) {
  return unit == SizeUnit::INCH ? MillimetresToInches(millimetres) : millimetres;
}
double LengthFromMetres(double metres, LengthUnit unit) {
  return unit == LengthUnit::FOOT ? MetresToFeet(metres) : metres;
}
double WeightFromKilograms(double kilograms, WeightUnit unit) {
  return unit == WeightUnit::POUND ? KilogramsToPounds(kilograms) : kilograms;
}
double WeightPerWidthFromKilogramsPerMillimetre(double kilogramsPerMillimetre, WeightUnit unit) {
  return unit == WeightUnit::POUND ? KilogramsPerMillimetreToPiw(kilogramsPerMillimetre)
                                   : kilogramsPerMillimetre;
}

std::string_view UnitSymbol(SizeUnit unit) { return unit == SizeUnit::INCH ? "in" : "mm"; }
std::string_view UnitSymbol(LengthUnit unit) { return unit == LengthUnit::FOOT ? "ft" : "m"; }
std::string_view UnitSymbol(WeightUnit unit) { return unit == WeightUnit::POUND ? "lb" : "kg"; }
std::string_view WeightPerWidthSymbol(WeightUnit unit) {
  return unit == WeightUnit::POUND ? "lb/in" : "kg/mm";
}

std::string_view QuantitySymbol(PlanQuantity quantity, const PlanUnits& units) {
  switch (quantity) {
    case PlanQuantity::LENGTH:
      return UnitSymbol(units.length);
    case PlanQuantity::WEIGHT:
      return UnitSymbol(units.weight);
    case PlanQuantity::WEIGHT_PER_WIDTH:
      break;
  }
  return WeightPerWidthSymbol(units.weight);
}

}  // namespace palvenor
