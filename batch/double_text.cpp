#include "batch/double_text.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plan/plan_text.h"

namespace palvenor::batch {

#if defined(__cpp_lib_to_chars)

std::optional<double> ReadDoubleText(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string ShortestDoubleText(double value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

#else

namespace {

// What from_chars reads: an optional '-', then digits with an optional point and exponent, or
// inf, infinity, nan; strtod also takes spaces, '+' and hexadecimal, which from_chars refuses.
bool IsFromCharsForm(std::string_view text) {
  const std::string_view magnitude = text.starts_with('-') ? text.substr(1) : text;
  if (magnitude.empty()) return false;
  const char first = magnitude[0];
  const bool startsNumber = (first >= '0' && first <= '9') || first == '.';
  const bool startsWord = first == 'i' || first == 'I' || first == 'n' || first == 'N';
  return (startsNumber || startsWord) && magnitude.find_first_of("xX") == std::string_view::npos;
}

std::string Positional(const ShortestDecimal& decimal) {
  const int count = static_cast<int>(decimal.digits.size());
  const int e = decimal.exponent;
  if (e < 0) return "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + decimal.digits;
  if (count <= e + 1)
    return decimal.digits + std::string(static_cast<std::size_t>(e + 1 - count), '0');
  return decimal.digits.substr(0, static_cast<std::size_t>(e + 1)) + "." +
         decimal.digits.substr(static_cast<std::size_t>(e + 1));
}

std::string WithExponent(const ShortestDecimal& decimal) {
  std::string text(1, decimal.digits[0]);
  if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
  std::array<char, 16> exponent{};
  std::snprintf(exponent.data(), exponent.size(), "e%c%02d", decimal.exponent < 0 ? '-' : '+',
                std::abs(decimal.exponent));
  return text + exponent.data();
}

}  // namespace

std::optional<double> ReadDoubleText(std::string_view text) {
  if (!IsFromCharsForm(text)) return std::nullopt;
  const std::string terminated(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(terminated.c_str(), &end);
  if (end != terminated.c_str() + terminated.size()) return std::nullopt;
  // Out of range as from_chars has it: too large, or too small for even a subnormal; strtod
  // also flags the subnormals, which from_chars gives.
  if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
  return value;
}

std::string ShortestDoubleText(double value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  const ShortestDecimal decimal = FindShortestDecimal(std::fabs(value));
  const std::string positional = Positional(decimal);
  const std::string withExponent = WithExponent(decimal);
  // The positional form when it is no longer.
  return sign + (positional.size() <= withExponent.size() ? positional : withExponent);
}

#endif

}  // namespace palvenor::batch
