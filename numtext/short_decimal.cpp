#include "numtext/short_decimal.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace palvenor {
namespace {

__extension__ typedef unsigned __int128 Wide;

// Every power of ten up to 10^22 is a double exactly.
constexpr double DOUBLE_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::array<Wide, 31> WIDE_POWERS = [] {
  std::array<Wide, 31> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int DIGITS = 15;
constexpr std::uint64_t LOWEST_15 = 100000000000000;  // 10^14
constexpr std::uint64_t PAST_15 = 1000000000000000;   // 10^15

// value × 10^scale cut to an integer, and how the part cut off compares with one half (-1, 0,
// +1), for value = significand × 2^binary; false when it does not fit the arithmetic here.
bool ScaledFloor(std::uint64_t significand, int binary, int scale, std::uint64_t& floor,
                 int& half) {
  Wide numerator = significand, denominator = 1;
  if (scale >= 0) {
    if (scale > 22) return false;
    numerator *= WIDE_POWERS[static_cast<std::size_t>(scale)];
  } else {
    if (-scale > 30) return false;
    denominator = WIDE_POWERS[static_cast<std::size_t>(-scale)];
  }
  if (binary >= 0) {
    if (binary > 100 || (numerator >> (127 - binary)) != 0) return false;
    numerator <<= binary;
  } else if (denominator == 1) {
    // Most values: the fraction's bits are shifted off, no division needed.
    if (-binary > 100) return false;
    const Wide quotient = numerator >> -binary;
    if (quotient >= PAST_15 * 10) return false;
    const Wide rest = numerator & ((Wide{1} << -binary) - 1), halfway = Wide{1} << (-binary - 1);
    floor = static_cast<std::uint64_t>(quotient);
    half = rest < halfway ? -1 : (rest == halfway ? 0 : 1);
    return true;
  } else {
    if (-binary > 100 || (denominator >> (127 + binary)) != 0) return false;
    denominator <<= -binary;
  }
  const Wide quotient = numerator / denominator;
  if (quotient >= PAST_15 * 10) return false;
  const Wide twiceRest = (numerator % denominator) * 2;
  floor = static_cast<std::uint64_t>(quotient);
  half = twiceRest < denominator ? -1 : (twiceRest == denominator ? 0 : 1);
  return true;
}

}  // namespace

std::optional<double> ShortDecimalValue(std::string_view number) {
#if FLT_EVAL_METHOD == 0
  std::size_t pos = 0;
  const bool negative = !number.empty() && number[0] == '-';
  if (!number.empty() && (number[0] == '-' || number[0] == '+')) ++pos;
  std::uint64_t digits = 0;
  int significant = 0, scale = 0;
  bool point = false;
  for (; pos < number.size(); ++pos) {
    const char c = number[pos];
    if (c == '.') {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    if (digits == 0 && c == '0') {
      if (point) --scale;
      continue;
    }
    if (++significant > 16) return std::nullopt;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    if (point) --scale;
  }
  if (pos < number.size()) {  // the exponent: e or E, a sign, digits
    if (++pos == number.size()) return std::nullopt;
    const bool negativeExponent = number[pos] == '-';
    if (number[pos] == '-' || number[pos] == '+') ++pos;
    if (number.size() - pos > 4) return std::nullopt;
    int exponent = 0;
    for (; pos < number.size(); ++pos) exponent = exponent * 10 + (number[pos] - '0');
    scale += negativeExponent ? -exponent : exponent;
  }
  if (digits > (std::uint64_t{1} << 53)) return std::nullopt;
  double value = static_cast<double>(digits);
  if (digits != 0) {
    if (scale < -22 || scale > 22) return std::nullopt;
    // One correctly rounded operation on two exact operands.
    value = scale >= 0 ? value * DOUBLE_POWERS[scale] : value / DOUBLE_POWERS[-scale];
  }
  return negative ? -value : value;
#else
  (void)number;
  return std::nullopt;
#endif
}

bool FormatPrecision15(double value, std::string& text) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0) {
    text = negative ? "-0" : "0";
    return true;
  }
  if (!(magnitude >= 1e-8 && magnitude < 1e30)) return false;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t significand =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int binary = static_cast<int>(bits >> 52) - 1075;

  // The decimal exponent of the leading digit: floor(e2 * log10(2)) with 78913 / 2^18 for
  // log10(2), at most one below the true one (not libm's log10, which paged 184 KB into the
  // window's start-up), then corrected by the digits.
  // The doubles nearest 1e-8 and 1e30 lie above those powers, so X is within [-8, 29].
  const int powerOfTwo = binary + 52;
  int exponent = (powerOfTwo * 78913) >> 18;
  exponent = exponent < -8 ? -8 : (exponent > 29 ? 29 : exponent);
  std::uint64_t digits = 0;
  int half = 0;
  for (int tries = 0;; ++tries) {
    if (tries == 3) return false;
    if (!ScaledFloor(significand, binary, DIGITS - 1 - exponent, digits, half)) return false;
    if (digits < LOWEST_15) {
      --exponent;
    } else if (digits >= PAST_15) {
      ++exponent;
    } else {
      break;
    }
  }
  // Round to nearest, a tie to even, as an exact printf does in that rounding mode.
  if (half > 0 || (half == 0 && digits % 2 == 1)) ++digits;
  if (digits == PAST_15) {
    digits = LOWEST_15;
    ++exponent;
  }

  char written[DIGITS];
  for (int i = DIGITS - 1; i >= 0; --i) {
    written[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  int count = DIGITS;
  while (count > 1 && written[count - 1] == '0') --count;

  // At most a sign, "0.000" and 15 digits, or a sign, 15 digits, a point and "e+29".
  char out[32];
  char* at = out;
  if (negative) *at++ = '-';
  const auto put = [&at](const char* from, int n) {
    for (int i = 0; i < n; ++i) *at++ = from[i];
  };
  if (exponent >= -4 && exponent < DIGITS) {
    if (exponent >= 0) {
      for (int i = 0; i <= exponent; ++i) *at++ = i < count ? written[i] : '0';
      if (count > exponent + 1) {
        *at++ = '.';
        put(written + exponent + 1, count - exponent - 1);
      }
    } else {
      put("0.000", 1 - exponent);
      put(written, count);
    }
  } else {
    *at++ = written[0];
    if (count > 1) {
      *at++ = '.';
      put(written + 1, count - 1);
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    const int shown = exponent < 0 ? -exponent : exponent;
    *at++ = static_cast<char>('0' + shown / 10);
    *at++ = static_cast<char>('0' + shown % 10);
  }
  text.assign(out, at);
  return true;
}

}  // namespace palvenor
