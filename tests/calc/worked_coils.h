// The worked table of the coil model: inputs and the digits the calculator prints for them.
// One copy, for every backend's tests.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace palvenor::test {

struct WorkedCoil {
  double D, d, G, t;
  const char* length;
  const char* weight;
  const char* name;
};

// The rows of tests/common/scenarios.txt, which the shell and the page's tests read too.
inline constexpr WorkedCoil WORKED_COILS[] = {
#include "scenario_coils.inc"
};

// The row of that name; the table holds it, or the program does not build.
consteval const WorkedCoil& WorkedCoilNamed(std::string_view name) {
  for (const WorkedCoil& c : WORKED_COILS) {
    if (name == c.name) return c;
  }
  throw "no worked coil of that name";
}

inline void PrintTo(const WorkedCoil& c, std::ostream* os) {
  *os << c.D << ',' << c.d << ',' << c.G << ',' << c.t;
}

// A stored intermediate to 17 significant digits: enough to tell every double apart.
inline std::string Digits17(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace palvenor::test
