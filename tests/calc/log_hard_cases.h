// Arguments whose logarithm lies unusually close to a midpoint between two doubles, found by
// brute force with MPFR: the cases that decide whether a correctly rounded log really is.
#pragma once

#include <cstdint>
#include <vector>

namespace palvenor::test {

struct HardLogCase {
  double z;
  double log2Distance;  // log2 of |ln z - nearest midpoint| / |ln z|
};

// log2 of the relative distance from ln z (z > 0, z != 1) to the nearest midpoint between
// doubles, from a 320-bit MPFR logarithm.
double LogMidpointDistanceLog2(double z);

// log2 of |sum(parts) - ln z| / |ln z| from a 320-bit MPFR logarithm; -inf when exact.
double LogErrorLog2(const double* parts, int count, double z);

// Scans 1 + k 2^-52 and 1 - k 2^-53 for k = 1..perSide, then `randomCount` random doubles
// (seeded), and returns the `keep` cases closest to a midpoint, closest first.
std::vector<HardLogCase> FindHardLogCases(std::uint64_t perSide, std::uint64_t randomCount,
                                          std::size_t keep, std::uint64_t seed);

}  // namespace palvenor::test
