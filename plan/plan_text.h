// Numbers the planner hands out to be typed back: the shortest text that the window's reader
// (ParseFieldNumber) reads as the very same double.
#pragma once

#include <string>

namespace palvenor {

// The shortest decimal form of a positive finite double: the fewest significant digits that
// read back as it (the nearest such when several do), without trailing zeros.
struct ShortestDecimal {
  std::string digits;  // the first is not '0'
  int exponent = 0;    // value = d.ddd... x 10^exponent
};
ShortestDecimal FindShortestDecimal(double magnitude);

// The fewest significant digits that read back as value, the nearest such digits when several
// do; positional ("1234.5678", "0.00012") for decimal exponents from -5 to 16, otherwise
// d.ddde+XXX with the window's three-digit exponent. "inf", "-inf" and "nan" as the window
// writes them; zero of either sign as "0" (the window reads no signed zero).
std::string FormatShortestNumber(double value);

}  // namespace palvenor
