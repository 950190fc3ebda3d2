/*
 * Measures with MPFR how near a logarithm comes to a rounding tie and how far a sum of doubles
 * misses the exact logarithm. The search scores every candidate by its midpoint distance, trims
 * the list as it grows and sorts what is left at the end. Both measures divide by ln z, so z = 1
 * must stay out: its distance would be NaN, which the sort comparisons cannot order. The MPFR
 * variables are local and cleared before each return.
 */
#include "log_hard_cases.h"

#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

namespace palvenor::test {

double LogMidpointDistanceLog2(double z) {
  mpfr_t exact, gap;
  mpfr_inits2(320, exact, gap, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(exact, z, MPFR_RNDN);
  mpfr_log(exact, exact, MPFR_RNDN);
  // The nearest double and its neighbour on the exact value's side bound the interval holding
  // ln z; its midpoint is the one that matters.
  const double nearest = mpfr_get_d(exact, MPFR_RNDN);
  mpfr_sub_d(gap, exact, nearest, MPFR_RNDN);  // exact at 320 bits
  // The side matters where nearest is a power of two, since the spacing changes there: at 1 the
  // midpoint lies 2^-53 above but only 2^-54 below.
  const double neighbour = std::nextafter(nearest, mpfr_sgn(gap) >= 0 ? INFINITY : -INFINITY);
  const double half = std::fabs(neighbour - nearest) / 2;
  mpfr_abs(gap, gap, MPFR_RNDN);
  mpfr_sub_d(gap, gap, half, MPFR_RNDN);
  mpfr_div(gap, gap, exact, MPFR_RNDN);
  mpfr_abs(gap, gap, MPFR_RNDN);
  const double result = mpfr_zero_p(gap) ? -INFINITY : std::log2(mpfr_get_d(gap, MPFR_RNDN));
  mpfr_clears(exact, gap, static_cast<mpfr_ptr>(nullptr));
  return result;
}

double LogErrorLog2(const double* parts, int count, double z) {
  mpfr_t exact, error;
  mpfr_inits2(320, exact, error, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(exact, z, MPFR_RNDN);
  mpfr_log(exact, exact, MPFR_RNDN);
  mpfr_set_d(error, 0, MPFR_RNDN);
  for (int i = 0; i < count; ++i) mpfr_add_d(error, error, parts[i], MPFR_RNDN);  // exact
  mpfr_sub(error, error, exact, MPFR_RNDN);
  mpfr_div(error, error, exact, MPFR_RNDN);
  mpfr_abs(error, error, MPFR_RNDN);
  const double result = mpfr_zero_p(error) ? -INFINITY : std::log2(mpfr_get_d(error, MPFR_RNDN));
  mpfr_clears(exact, error, static_cast<mpfr_ptr>(nullptr));
  return result;
}

std::vector<HardLogCase> FindHardLogCases(std::uint64_t perSide, std::uint64_t randomCount,
                                          std::size_t keep, std::uint64_t seed) {
  std::vector<HardLogCase> found;
  auto consider = [&](double z) {
    found.push_back({z, LogMidpointDistanceLog2(z)});
    // Keep the list short while scanning: trim to the best `keep` now and then.
    if (found.size() >= 4 * keep + 1024) {
      // An entry dropped here has `keep` others at least as close, so the final list loses nothing
      // by it. With keep = 4096 the trim comes at 17408 entries.
      std::nth_element(found.begin(), found.begin() + keep, found.end(),
                       [](const HardLogCase& a, const HardLogCase& b) {
                         return a.log2Distance < b.log2Distance;
                       });
      found.resize(keep);
    }
  };
  for (std::uint64_t k = 1; k <= perSide; ++k) {
    consider(1 + std::ldexp(static_cast<double>(k), -52));
    consider(1 - std::ldexp(static_cast<double>(k), -53));
  }
  std::mt19937_64 random(seed);
  // n advances only on an accepted draw, so rejected bit patterns do not eat into randomCount.
  for (std::uint64_t n = 0; n < randomCount;) {
    const double z = std::bit_cast<double>(random() >> 1);  // positive, any exponent
    if (!std::isfinite(z) || z == 0 || z == 1) continue;
    consider(z);
    ++n;
  }
  std::sort(found.begin(), found.end(), [](const HardLogCase& a, const HardLogCase& b) {
    return a.log2Distance < b.log2Distance;
  });
  if (found.size() > keep) found.resize(keep);
  return found;
}

}  // namespace palvenor::test
