// The worked table of the coil model: inputs and the digits the calculator prints for them.
// One copy, for every backend's tests.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

namespace palvenor::test {

struct WorkedCoil {
  double D, d, G, t;
  const char* length;
  const char* weight;
};

inline constexpr WorkedCoil WORKED_COILS[] = {
    {1300, 760, 1000, 2, "436.766625785525", "6857.23602483274"},
    {1000, 500, 1250, 1.5, "392.59640803419", "5778.52838075323"},
    {2150, 130, 3000, 0.5, "7230.72123077524", "85141.7424923784"},
    {2150, 130, 3000, 0.3, "12051.191299179", "85141.6665286997"},
    {2150, 130, 3000, 30, "120.534056133778", "85157.3106585145"},
    {300, 130, 30, 30, "1.94045561880253", "13.7093189468399"},
    {300, 130, 30, 0.3, "191.302109322701", "13.5154940236488"},
    {300, 1000, 1000, 2, "-356.959532626909", "-5604.26466224247"},
    {760, 760, 1000, 2, "0.157730712166383", "2.47637218101222"},
    {1300, 760, 1000, 0, "-nan", "-nan"},
};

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
