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

// The fields palvenor-calc writes after a row's inputs for this coil: the separator, length,
// weight, and the empty error field.
inline std::string ResultFields(const WorkedCoil& c, char separator = ',') {
  return separator + std::string(c.length) + separator + c.weight + separator;
}

// The whole row for this coil typed as the table writes its inputs.
inline std::string ResultRow(const WorkedCoil& c, char separator = ',') {
  std::string row;
  for (const double input : {c.D, c.d, c.G, c.t}) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", input);
    row += row.empty() ? buffer : separator + std::string(buffer);
  }
  return row + ResultFields(c, separator);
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
