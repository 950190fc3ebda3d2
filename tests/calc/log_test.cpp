// The model's ln must be the double nearest to the exact logarithm; MPFR's correctly rounded
// log is the oracle.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "calc/correctly_rounded_log.h"
#include "calc/fpu.h"
#include "mpfr_reference.h"

namespace palvenor {
namespace {

// The arguments that occur are u = sqrt(theta^2 + 1) + theta for theta from a few hundred
// to a few hundred thousand; sweep those, values just above 1, and the whole double range.
TEST(CorrectlyRoundedLog, AgreesWithMpfrOnTheArgumentsThatOccur) {
  InitFloatingPoint();
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coilArgument(1.0, 1e6);
  std::uniform_int_distribution<std::uint64_t> nearOne(1, 1u << 20);
  int failures = 0;
  for (int i = 0; i < 300000 && failures < 5; ++i) {
    double z;
    switch (i % 3) {
      case 0:
        z = coilArgument(random);
        break;
      case 1:
        z = 1.0 + std::ldexp(static_cast<double>(nearOne(random)), -52);
        break;
      default:
        z = std::fabs(std::bit_cast<double>(random()));
        if (!std::isfinite(z) || z == 0) continue;
    }
    const double expected = test::ReferenceLog(z);
    const double actual = CorrectlyRoundedLog(z);
    if (std::bit_cast<std::uint64_t>(expected) != std::bit_cast<std::uint64_t>(actual)) {
      ++failures;
      ADD_FAILURE() << std::hexfloat << "ln(" << z << "): " << actual << " != " << expected;
    }
  }
}

}  // namespace
}  // namespace palvenor
