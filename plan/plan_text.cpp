#include "plan/plan_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "numtext/number_text.h"

namespace palvenor {
namespace {

// Reads "d.ddde±XX" (scientific notation, as to_chars and printf write it).
ShortestDecimal ReadScientific(std::string_view text) {
  ShortestDecimal decimal;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') decimal.digits += text[i];
  }
  const bool negative = i + 1 < text.size() && text[i + 1] == '-';
  int exponent = 0;
  for (std::size_t j = i + 2; j < text.size(); ++j) exponent = exponent * 10 + (text[j] - '0');
  decimal.exponent = negative ? -exponent : exponent;
  return decimal;
}

ShortestDecimal ScientificDigits(double magnitude) {
  char buffer[64];
#if defined(__cpp_lib_to_chars) && !defined(PALVENOR_PLAN_TEXT_PRINTF)
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  return ReadScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
#else
  // A library without the floating-point to_chars (emscripten's libc++): its C library is
  // musl's, whose printf is exact and knows no locale but "C" (tests build this path elsewhere
  // with PALVENOR_PLAN_TEXT_PRINTF, in the "C" locale). The correctly rounded digits at the
  // least precision that reads back (17 always do). With more digits they lie no farther from
  // the value, so reading back only gets easier and the least is found by bisection; except at
  // a power of two, where the doubles below lie twice as close as those above: there, every
  // precision in turn.
  auto readsBack = [&](int digits) {
    const int length = std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, magnitude);
    const std::optional<double> back =
        ParseFieldNumber(std::string_view(buffer, static_cast<std::size_t>(length)));
    return back && *back == magnitude;
  };
  int low = 1, high = 17;
  if ((std::bit_cast<std::uint64_t>(magnitude) & 0xFFFFFFFFFFFFFu) == 0) {
    while (!readsBack(low)) ++low;
    high = low;
  }
  while (low < high) {
    const int middle = (low + high) / 2;
    if (readsBack(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const int length = std::snprintf(buffer, sizeof buffer, "%.*e", high - 1, magnitude);
  return ReadScientific(std::string_view(buffer, static_cast<std::size_t>(length)));
#endif
}

}  // namespace

ShortestDecimal FindShortestDecimal(double magnitude) {
  ShortestDecimal decimal = ScientificDigits(magnitude);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

std::string FormatShortestNumber(double value) {
  if (!std::isfinite(value)) return FormatFieldNumber(value);
  if (value == 0) return "0";
  const ShortestDecimal decimal = FindShortestDecimal(std::fabs(value));
  std::string text = value < 0 ? "-" : "";
  const int count = static_cast<int>(decimal.digits.size());
  const int e = decimal.exponent;
  if (e < -5 || e > 16) {
    text += decimal.digits[0];
    if (count > 1) {
      text += '.';
      text.append(decimal.digits, 1);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%03d", e < 0 ? '-' : '+', std::abs(e));
    return text + exponent;
  }
  if (e < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-e - 1), '0');
    return text + decimal.digits;
  }
  if (count <= e + 1) {
    text += decimal.digits;
    text.append(static_cast<std::size_t>(e + 1 - count), '0');
    return text;
  }
  text.append(decimal.digits, 0, static_cast<std::size_t>(e + 1));
  text += '.';
  text.append(decimal.digits, static_cast<std::size_t>(e + 1));
  return text;
}

}  // namespace palvenor
