// Random coils over the window's input ranges, one definition for the suites and the
// benchmarks, so a test and the benchmark of the same code draw the same kind of coil.
#pragma once

#include <cmath>
#include <random>

namespace palvenor::test {

struct RandomCoil {
  double D, d, G, t;  // mm
};

enum class CoilSpread {
  // Every coil one the window accepts: d uniform from 130 to 1000, then D uniform from
  // max(300, d) to 2150, G uniform from 30 to 3000 and t log-uniform from 0.3 to 30 (thin and
  // thick sheet alike).
  ACCEPTED,
  // Each field uniform over its own range, drawn apart in the order D, d, G, t: d may exceed D,
  // so some coils are ones the window refuses.
  FIELDS_APART,
};

inline RandomCoil MakeRandomCoil(std::mt19937_64& random,
                                 CoilSpread spread = CoilSpread::ACCEPTED) {
  if (spread == CoilSpread::FIELDS_APART) {
    const auto uniform = [&random](double low, double high) {
      return std::uniform_real_distribution<double>(low, high)(random);
    };
    RandomCoil c{};
    c.D = uniform(300, 2150);
    c.d = uniform(130, 1000);
    c.G = uniform(30, 3000);
    c.t = uniform(0.3, 30);
    return c;
  }
  std::uniform_real_distribution<double> unit(0, 1);
  RandomCoil c{};
  c.d = 130 + 870 * unit(random);
  const double lowest = c.d > 300 ? c.d : 300;
  c.D = lowest + (2150 - lowest) * unit(random);
  c.G = 30 + 2970 * unit(random);
  c.t = 0.3 * std::pow(100.0, unit(random));
  return c;
}

}  // namespace palvenor::test
