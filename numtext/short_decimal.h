// Conversions between doubles and decimal text for the numbers a coil list holds, done with
// integer arithmetic. Where the C library's strtod and printf work in a software long double
// (WebAssembly's binary128) they are many times slower than the rest of a row; these give the
// same results for the common numbers and say when they cannot.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// The correctly rounded double of a decimal number (optional sign, digits with at most one '.',
// at least one digit, optional exponent: nothing else) when its significant digits fit in 53
// bits and its scale is within 10^±22, as strtod gives it; nothing otherwise.
std::optional<double> ShortDecimalValue(std::string_view number);

// printf's "%.15g" of a finite double (its two-digit exponent) for magnitudes from 1e-8 up to
// 1e30 and zero; false, and text untouched, for any other value.
bool FormatPrecision15(double value, std::string& text);

}  // namespace palvenor
