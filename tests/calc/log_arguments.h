// The arguments the logarithm is checked on, drawn one kind after another: any positive
// double (subnormals too), the arguments the coil model gives (1 to 1e6), and values just
// above and just below 1, where the result is smallest.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

namespace palvenor::test {

class CLogArguments {
 public:
  static constexpr int KINDS = 4;

  // `nearOneSteps`: how many steps of 2^-52 (above 1) or 2^-53 (below) away from 1 at most.
  CLogArguments(std::uint64_t seed, std::uint64_t nearOneSteps)
      : m_random(seed), m_steps(1, nearOneSteps) {}

  // An argument of the given kind (0..3); nothing when the draw is no positive finite double.
  std::optional<double> Next(int kind) {
    switch (kind) {
      case 0: {
        const double z = std::bit_cast<double>(m_random() >> 1);
        if (!std::isfinite(z) || z == 0) return std::nullopt;
        return z;
      }
      case 1:
        return m_coil(m_random);
      case 2:
        return 1 + std::ldexp(static_cast<double>(m_steps(m_random)), -52);
      default:
        return 1 - std::ldexp(static_cast<double>(m_steps(m_random)), -53);
    }
  }

 private:
  std::mt19937_64 m_random;
  std::uniform_real_distribution<double> m_coil{1.0, 1e6};
  std::uniform_int_distribution<std::uint64_t> m_steps;
};

}  // namespace palvenor::test
