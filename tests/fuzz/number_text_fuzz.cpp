// Differential fuzzing of the field reader: a separate recogniser of the accepted grammar (a
// regular expression) plus strtod in the "C" locale must agree with ParseFieldNumber on
// accept/refuse and on the bits of every accepted value.
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "numtext/number_text.h"

namespace {

std::optional<double> Oracle(const std::string& text) {
  static const std::regex GRAMMAR(
      R"(^[ \t]*([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)[ \t]*$)");
  std::smatch match;
  if (!std::regex_match(text, match, GRAMMAR)) return std::nullopt;
  const std::string number = match[1].str();
  const double value = std::strtod(number.c_str(), nullptr);
  if (value == 0 && number[0] != '0') return std::nullopt;  // "-0", ".0", underflow
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool C_LOCALE = std::setlocale(LC_ALL, "C") != nullptr;
  (void)C_LOCALE;
  if (size > 4096) return 0;  // the regex engine recurses per character
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return 0;  // strtod stops at a NUL
  const std::optional<double> expected = Oracle(text);
  const std::optional<double> actual = palvenor::ParseFieldNumber(text);
  if (expected.has_value() != actual.has_value()) std::abort();
  if (expected && std::bit_cast<std::uint64_t>(*expected) != std::bit_cast<std::uint64_t>(*actual))
    std::abort();
  // What the field shows must read back as the same number (15 digits lose bits, so compare
  // the shown text again after one round trip).
  if (actual && std::isfinite(*actual)) {
    const std::string shown = palvenor::FormatFieldNumber(*actual);
    const std::optional<double> again = palvenor::ParseFieldNumber(shown);
    if (*actual != 0 && !again) std::abort();
    if (again && std::isfinite(*again) && palvenor::FormatFieldNumber(*again) != shown)
      std::abort();
  }
  return 0;
}
