// Checks PortableCorrectlyRoundedLog, each of its three stages alone, and CorrectlyRoundedLog
// against MPFR on many arguments: any positive double, the coil arguments 1..1e6, values just above
// and below 1, and the hardest cases a brute-force MPFR scan finds. Not a CTest test: a full
// run takes minutes. Usage: log_verify [count=100000000] [seed=1]
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "calc/correctly_rounded_log.h"
#include "calc/correctly_rounded_log_portable.h"
#include "calc/fpu.h"
#include "log_hard_cases.h"
#include "mpfr_reference.h"
#include "tests/calc/log_arguments.h"

namespace {

// `wrong` counts arguments, not failed comparisons: one argument adds at most 1 even if several
// results differ. The undecided counters are separate, because a stage that declines to answer is
// not wrong.
struct Tally {
  std::uint64_t checked = 0, wrong = 0, secondUndecided = 0, firstUndecided = 0, quickUndecided = 0;
};

// The largest relative errors seen before rounding, log2, over the arguments measured.
double worstQuick = -INFINITY, worstFirst = -INFINITY, worstSecond = -INFINITY;
std::uint64_t measured = 0;

// Compares the unrounded sum of each stage with ln z, so the error is seen even where rounding
// would hide it. Each of the three LogErrorLog2 calls computes its own 320-bit logarithm, which is
// why the random part samples this instead of running it on every argument.
void MeasureError(double z) {
  using namespace palvenor;
  const std::array<double, 2> quick = detail::PortableLogQuickStageParts(z);
  const std::array<double, 2> first = detail::PortableLogFirstStageParts(z);
  const std::array<double, 3> second = detail::PortableLogSecondStageParts(z);
  worstQuick = std::fmax(worstQuick, test::LogErrorLog2(quick.data(), 2, z));
  worstFirst = std::fmax(worstFirst, test::LogErrorLog2(first.data(), 2, z));
  worstSecond = std::fmax(worstSecond, test::LogErrorLog2(second.data(), 3, z));
  ++measured;
}

// Runs every stage directly, whatever the others decide, so a later stage is also tried on
// arguments an earlier one can settle. Results are compared as bit patterns, which also tells +0
// from -0.
void Check(double z, Tally& tally) {
  using namespace palvenor;
  const std::uint64_t expected = std::bit_cast<std::uint64_t>(test::ReferenceLog(z));
  // Starting values keep the printout below defined if an undecided stage leaves its result unset.
  double quick = 0, first = 0, second = 0;
  const bool quickDecided = detail::PortableLogQuickStage(z, &quick);
  const bool firstDecided = detail::PortableLogFirstStage(z, &first);
  const bool secondDecided = detail::PortableLogSecondStage(z, &second);
  ++tally.checked;
  if (!quickDecided) ++tally.quickUndecided;
  if (!firstDecided) ++tally.firstUndecided;
  if (!secondDecided) ++tally.secondUndecided;
  // The two complete functions must match for every argument; a single stage is held to the
  // expected bits only when it claims to have decided.
  const bool ok = std::bit_cast<std::uint64_t>(PortableCorrectlyRoundedLog(z)) == expected &&
                  std::bit_cast<std::uint64_t>(CorrectlyRoundedLog(z)) == expected &&
                  (!secondDecided || std::bit_cast<std::uint64_t>(second) == expected) &&
                  (!firstDecided || std::bit_cast<std::uint64_t>(first) == expected) &&
                  (!quickDecided || std::bit_cast<std::uint64_t>(quick) == expected);
  // The increment runs only after a mismatch, and counting goes on past the 20 lines printed per
  // tally.
  if (!ok && ++tally.wrong <= 20) {
    std::printf(
        "WRONG ln(%a): expected %a, portable %a, quick %a (%d), first %a (%d), second %a "
        "(%d)\n",
        z, std::bit_cast<double>(expected), PortableCorrectlyRoundedLog(z), quick, quickDecided,
        first, firstDecided, second, secondDecided);
  }
}

void Print(const char* what, const Tally& t, double seconds) {
  std::printf(
      "%-28s %12llu checked, %llu wrong, undecided: second stage %llu, first %llu, quick %llu, "
      "%.1f s\n",
      what, static_cast<unsigned long long>(t.checked), static_cast<unsigned long long>(t.wrong),
      static_cast<unsigned long long>(t.secondUndecided),
      static_cast<unsigned long long>(t.firstUndecided),
      static_cast<unsigned long long>(t.quickUndecided), seconds);
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  // Text that is not a number parses as 0; a count of 0 skips the random part and leaves just the
  // hard cases.
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;

  auto start = std::chrono::steady_clock::now();
  // 2^20 values on each side of 1 and 2^20 random ones make the 3 << 20 = 3145728 candidates
  // printed below. The list must not be empty, as front() and back() are read from it.
  const std::vector<palvenor::test::HardLogCase> hard =
      palvenor::test::FindHardLogCases(1 << 20, 1 << 20, 4096, seed);
  std::printf(
      "hard-case scan: %d candidates, kept %zu, closest 2^%.2f, farthest kept 2^%.2f, "
      "%.1f s\n",
      3 << 20, hard.size(), hard.front().log2Distance, hard.back().log2Distance, Since(start));
  start = std::chrono::steady_clock::now();
  Tally hardTally;
  for (const auto& c : hard) {
    Check(c.z, hardTally);
    MeasureError(c.z);
  }
  Print("hard cases", hardTally, Since(start));

  // Steps up to 2^40 reach 1 + 2^-12 and 1 - 2^-13, much farther from 1 than the 2^20 steps of the
  // scan above.
  palvenor::test::CLogArguments arguments(seed, std::uint64_t{1} << 40);
  Tally kinds[4];
  const char* names[4] = {"any positive double", "1 .. 1e6", "1 + k 2^-52, k < 2^40",
                          "1 - k 2^-53, k < 2^40"};
  start = std::chrono::steady_clock::now();
  // i moves on only after a check, so a rejected draw is repeated for the same kind. With the
  // default count each kind gets exactly 25000000 arguments.
  for (std::uint64_t i = 0; i < count;) {
    const int kind = static_cast<int>(i % 4);
    const std::optional<double> argument = arguments.Next(kind);
    if (!argument) continue;
    const double z = *argument;
    Check(z, kinds[kind]);
    // The kind is i % 4 and 256 is a multiple of 4, so i = 0..3, then 256..259 and so on take one
    // argument of each kind.
    if (i % 256 < 4) MeasureError(z);  // one in 64 of each kind: a 320-bit log is slow
    ++i;
    if (i % 10000000 == 0) {
      std::printf("  %llu done, %.0f s\n", static_cast<unsigned long long>(i), Since(start));
      std::fflush(stdout);
    }
  }
  const double seconds = Since(start);
  // Starts from the hard cases, so the loop has only the four random kinds to add.
  Tally total = hardTally;
  for (int k = 0; k < 4; ++k) {
    // The kinds are interleaved and have no time of their own, hence the 0.
    Print(names[k], kinds[k], 0);
    total.checked += kinds[k].checked;
    total.wrong += kinds[k].wrong;
    total.secondUndecided += kinds[k].secondUndecided;
    total.firstUndecided += kinds[k].firstUndecided;
    total.quickUndecided += kinds[k].quickUndecided;
  }
  Print("total (random part's time)", total, seconds);
  std::printf(
      "largest error before rounding over %llu arguments: quick stage 2^%.2f (bound 2^-65), "
      "first 2^%.2f (bound 2^-91.7), second 2^%.2f (bound 2^-139.9)\n",
      static_cast<unsigned long long>(measured), worstQuick, worstFirst, worstSecond);
  const bool withinBounds = worstQuick < -65 && worstFirst < -91.7 && worstSecond < -139.9;
  // An undecided quick or first stage is normal and does not fail the run, but an undecided second
  // stage does, as does one wrong result or an error that reaches its bound.
  return total.wrong == 0 && total.secondUndecided == 0 && withinBounds ? 0 : 1;
}
