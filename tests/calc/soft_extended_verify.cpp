// SoftExtended against the x87, bit for bit, on many random operations over the coil model's
// ranges, the whole format, its edges and exact ties (soft_extended_verify [count] [seed]).
// Not a test: 10^9 operations take minutes on one core.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/fpu.h"
#include "soft_extended_cases.h"

int main(int argc, char** argv) {
#if LDBL_MANT_DIG == 64
  using namespace palvenor;
  InitFloatingPoint();
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261215;
  test::COperandGenerator generator(seed);
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t failures = 0;
  constexpr std::uint64_t OPERATION_COUNT = std::size(test::OPERATIONS);
  for (std::uint64_t i = 0; i < count; ++i) {
    const test::Operation& op = test::OPERATIONS[i % OPERATION_COUNT];
    const auto [a, b] = generator.Pair(op);
    const std::string difference = test::Compare(op, a, b);
    if (!difference.empty() && ++failures <= 20) std::printf("%s\n", difference.c_str());
    if ((i + 1) % 100000000 == 0) {
      std::printf("%llu operations, %llu differences\n", static_cast<unsigned long long>(i + 1),
                  static_cast<unsigned long long>(failures));
      std::fflush(stdout);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu operations (seed %llu) in %.1f s: %llu differences\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(seed),
              seconds, static_cast<unsigned long long>(failures));
  return failures == 0 ? 0 : 1;
#else
  (void)argc;
  (void)argv;
  std::printf("long double is not the x87 format here: nothing to compare with\n");
  return 2;
#endif
}
