// The text form of numbers in the calculator's fields, independent of the C locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// Reads a field's whole text. Accepted: optional blanks/tabs, optional sign, digits with at
// most one '.', at least one digit, optional exponent (e/E, optional sign, digits), optional
// blanks/tabs. A result of zero counts only when the first non-blank character is '0'.
// Too large gives +-infinity; too small gives zero (then refused unless it starts with '0').
// Returns nothing when the text is not a number.
std::optional<double> ParseFieldNumber(std::string_view text);
// The same, NaN for a text that is not a number: what every check of a value refuses in the
// window's words ("Please enter a number.").
double ParseFieldNumberOrNaN(std::string_view text);

// The text without the blanks and tabs the reader allows around a number; and whether nothing
// else is there (a value left out).
std::string_view TrimFieldBlanks(std::string_view text);
bool IsBlankField(std::string_view text);

// "%.*g" at precision 15 with '.', a three-digit exponent ("1e-005", "1e+020"),
// "-nan"/"nan" and "inf"/"-inf" for the special values.
std::string FormatFieldNumber(double value);

}  // namespace palvenor
