#include "numtext/number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numtext/short_decimal.h"

namespace palvenor {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Length of the decimal number at the start of text (sign, digits with at most one '.',
// optional exponent), or 0 when there is none. Words such as inf and nan and hexadecimal
// forms are not numbers here.
std::size_t DecimalNumberLength(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const std::size_t integerEnd = SkipDigits(text, pos);
  std::size_t digits = integerEnd - pos;
  pos = integerEnd;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, pos + 1);
    digits += fractionEnd - (pos + 1);
    pos = fractionEnd;
  }
  if (digits == 0) return 0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t exponent = pos + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd > exponent) pos = exponentEnd;  // "1e" reads as 1 followed by "e"
  }
  return pos;
}

#if defined(_WIN32)
// The Microsoft runtime spells newlocale and strtod_l with underscores.
using CLocale = _locale_t;
CLocale NewCLocale() { return _create_locale(LC_ALL, "C"); }
double StrtodInLocale(const char* text, CLocale locale) { return _strtod_l(text, nullptr, locale); }
#else
using CLocale = locale_t;
CLocale NewCLocale() { return newlocale(LC_ALL_MASK, "C", locale_t{}); }
double StrtodInLocale(const char* text, CLocale locale) { return strtod_l(text, nullptr, locale); }
#endif

// strtod in the "C" locale: correctly rounded, overflow to infinity and underflow to zero or
// a subnormal, as the C library defines them, whatever LC_NUMERIC the process runs under.
double ConvertInCLocale(std::string_view number) {
  // The "C" locale always exists; creating it fails only without memory, and then the process
  // cannot go on meaningfully.
  static const CLocale C_LOCALE = [] {
    const CLocale c = NewCLocale();
    if (c == CLocale{}) std::abort();
    return c;
  }();
  if (const std::optional<double> value = ShortDecimalValue(number)) return *value;
  // strtod needs a terminated string; typed numbers are short, so spare the allocation.
  char buffer[64];
  if (number.size() < sizeof buffer) {
    number.copy(buffer, number.size());
    buffer[number.size()] = '\0';
    return StrtodInLocale(buffer, C_LOCALE);
  }
  return StrtodInLocale(std::string(number).c_str(), C_LOCALE);
}

// The fields show a three-digit exponent ("1e-005"), not the C library's two.
std::string WithThreeDigitExponent(std::string text) {
  const std::size_t e = text.find('e');
  if (e != std::string::npos) {
    const std::size_t digits = e + 2;  // after the exponent's sign
    text.insert(digits, 3 - (text.size() - digits), '0');
  }
  return text;
}

}  // namespace

std::optional<double> ParseFieldNumber(std::string_view text) {
  const std::size_t start = SkipBlanks(text, 0);
  const std::string_view rest = text.substr(start);
  const std::size_t length = DecimalNumberLength(rest);
  if (length == 0) return std::nullopt;
  if (SkipBlanks(rest, length) != rest.size()) return std::nullopt;
  const double value = ConvertInCLocale(rest.substr(0, length));
  if (value == 0 && rest.front() != '0') return std::nullopt;
  return value;
}

std::string_view TrimFieldBlanks(std::string_view text) {
  const std::size_t first = SkipBlanks(text, 0);
  std::size_t end = text.size();
  while (end > first && IsBlank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

bool IsBlankField(std::string_view text) { return SkipBlanks(text, 0) == text.size(); }

double ParseFieldNumberOrNaN(std::string_view text) {
  const std::optional<double> value = ParseFieldNumber(text);
  return value ? *value : std::nan("");
}

std::string FormatFieldNumber(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The common values are written with integers alone: the library's general formatter pages
  // its tables in (180 KB of the window's start-up), and where the C library works in a
  // software long double (WebAssembly) its printf is slow.
  std::string text;
  if (FormatPrecision15(value, text)) return WithThreeDigitExponent(std::move(text));
  char buffer[64];
#if defined(__cpp_lib_to_chars)
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  text.assign(buffer, result.ptr);
#else
  // musl's printf (emscripten's libc++ lacks the floating-point to_chars) knows no locale but "C".
  const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value);
  text.assign(buffer, static_cast<std::size_t>(length));
#endif
  return WithThreeDigitExponent(std::move(text));
}

}  // namespace palvenor
