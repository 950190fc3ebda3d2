// Doubles read from and written as text the way std::from_chars and std::to_chars do it: the
// whole text or nothing; the shortest text that reads back as the same double, positional or
// with an exponent, whichever is shorter. Emscripten's C++ library has neither for floating
// point: there the digits are the planner's shortest ones, and the C library (musl, which
// knows no locale but "C") reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor::batch {

// The double a whole text such as "-12.5e3" gives; nothing for any other text (a sign '+',
// spaces, hexadecimal) or one out of range.
std::optional<double> ReadDoubleText(std::string_view text);

// The fewest characters that read back as value: "0.1", "100", "1e+20", "1.5e-07".
std::string ShortestDoubleText(double value);

}  // namespace palvenor::batch
