// The correctly rounded ln without an oracle at hand: special values, the final rounding check
// on hand-worked sums, and stored arguments (the hardest found near midpoints, table edges, the
// literature's worst case) with MPFR's result for each, written down on Linux. On Linux the stored
// results are checked against MPFR again, so the table cannot drift from the oracle.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "calc/correctly_rounded_log.h"
#include "calc/correctly_rounded_log_portable.h"
#include "calc/fpu.h"
#if PALVENOR_HAVE_MPFR
#include "mpfr_reference.h"
#endif

namespace palvenor {
namespace {

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

struct StoredLog {
  double z;
  double ln;
};

const StoredLog STORED_LOGS[] = {
#include "log_stored_cases.inc"
};

TEST(CorrectlyRoundedLog, SpecialValues) {
  EXPECT_EQ(Bits(CorrectlyRoundedLog(1.0)), 0u);  // +0 exactly
  EXPECT_EQ(CorrectlyRoundedLog(INFINITY), INFINITY);
  EXPECT_EQ(CorrectlyRoundedLog(0.0), -INFINITY);
  EXPECT_EQ(CorrectlyRoundedLog(-0.0), -INFINITY);
  EXPECT_TRUE(std::isnan(CorrectlyRoundedLog(NAN)));
  EXPECT_TRUE(std::isnan(CorrectlyRoundedLog(-1.0)));
  EXPECT_TRUE(std::isnan(CorrectlyRoundedLog(-INFINITY)));
}

TEST(PortableLog, SpecialValues) {
  EXPECT_EQ(Bits(PortableCorrectlyRoundedLog(1.0)), 0u);  // +0 exactly
  EXPECT_EQ(PortableCorrectlyRoundedLog(INFINITY), INFINITY);
  EXPECT_EQ(PortableCorrectlyRoundedLog(0.0), -INFINITY);
  EXPECT_EQ(PortableCorrectlyRoundedLog(-0.0), -INFINITY);
  for (double z : {double{NAN}, -1.0, -double{INFINITY}, -DBL_TRUE_MIN}) {
    EXPECT_TRUE(std::isnan(PortableCorrectlyRoundedLog(z))) << z;
  }
}

TEST(StoredLogCases, BothPathsGiveTheStoredBits) {
  InitFloatingPoint();
  for (const StoredLog& c : STORED_LOGS) {
    EXPECT_EQ(Bits(PortableCorrectlyRoundedLog(c.z)), Bits(c.ln)) << std::hexfloat << c.z;
    EXPECT_EQ(Bits(CorrectlyRoundedLog(c.z)), Bits(c.ln)) << std::hexfloat << c.z;
  }
}

TEST(StoredLogCases, IncludeArgumentsThatNeedTheSecondStage) {
  // Without them the table would not exercise what makes the log correctly rounded.
  InitFloatingPoint();
  int undecided = 0;
  for (const StoredLog& c : STORED_LOGS) {
    double first;
    if (!detail::PortableLogFirstStage(c.z, &first)) ++undecided;
  }
  EXPECT_GE(undecided, 5);
}

// Hand-worked cases around the midpoints next to 1 (ulp 2^-52 above, 2^-53 below) and -1.
TEST(PortableLog, RoundsTripleDoublesToNearestOnlyWhenSafe) {
  struct Case {
    double hi, mid, lo, eps;
    bool decided;
    double expected;
  };
  const Case cases[] = {
      {1, 0x1p-53, 0x1p-130, 0x1p-140, true, 1 + 0x1p-52},  // just above 1 + 2^-53
      {1, 0x1p-53, -0x1p-130, 0x1p-140, true, 1},           // just below it
      {1, 0x1p-53, 0x1p-130, 0x1p-125, false, 0},           // too close to tell
      {1 + 0x1p-52, -0x1p-53, 0x1p-130, 0x1p-140, true, 1 + 0x1p-52},
      {1 + 0x1p-52, -0x1p-53, -0x1p-130, 0x1p-140, true, 1},
      {1, -0x1p-54, 0x1p-130, 0x1p-140, true, 1},  // the midpoint below 1 is 1 - 2^-54
      {1, -0x1p-54, -0x1p-130, 0x1p-140, true, 1 - 0x1p-53},
      {-1, -0x1p-53, -0x1p-130, 0x1p-140, true, -1 - 0x1p-52},
      {-1, -0x1p-53, 0x1p-130, 0x1p-140, true, -1},
      {1, 0x1p-53 - 0x1p-80, 0, 0x1p-100, true, 1},
      {1, 0x1p-53 + 0x1p-80, 0, 0x1p-100, true, 1 + 0x1p-52},
      {1, 0x1p-60, 0x1p-130, 0x1p-100, true, 1},
      {1, 3 * 0x1p-53, 0x1p-130, 0x1p-140, true, 1 + 0x1p-51},  // mid past half an ulp
      {1, 3 * 0x1p-53, -0x1p-130, 0x1p-140, true, 1 + 0x1p-52},
      // The check is made against 2 eps (the distance itself is rounded): 1.5 eps and exactly
      // 2 eps from the midpoint 1 + 2^-53 are undecided on either side, 2.5 eps decided.
      {1, 0x1p-53, 0x1.8p-100, 0x1p-100, false, 0},
      {1, 0x1p-53, -0x1.8p-100, 0x1p-100, false, 0},
      {1, 0x1p-53, 0x1p-99, 0x1p-100, false, 0},
      {1, 0x1p-53, -0x1p-99, 0x1p-100, false, 0},
      {1, 0x1p-53, 0x1.4p-99, 0x1p-100, true, 1 + 0x1p-52},
      {1, 0x1p-53, -0x1.4p-99, 0x1p-100, true, 1},
      // The same below 1, where the midpoint is 1 - 2^-54, and for a negative value.
      {1, -0x1p-54, 0x1.8p-100, 0x1p-100, false, 0},
      {1, -0x1p-54, -0x1.8p-100, 0x1p-100, false, 0},
      {1, -0x1p-54, 0x1.4p-99, 0x1p-100, true, 1},
      {1, -0x1p-54, -0x1.4p-99, 0x1p-100, true, 1 - 0x1p-53},
      {-1, -0x1p-53, 0x1.8p-100, 0x1p-100, false, 0},
      {-1, -0x1p-53, -0x1.8p-100, 0x1p-100, false, 0},
      {-1, -0x1p-53, 0x1.4p-99, 0x1p-100, true, -1},
      {-1, -0x1p-53, -0x1.4p-99, 0x1p-100, true, -1 - 0x1p-52},
  };
  for (const Case& c : cases) {
    double result = NAN;
    EXPECT_EQ(detail::RoundToNearestDouble(c.hi, c.mid, c.lo, c.eps, &result), c.decided)
        << std::hexfloat << c.hi << " + " << c.mid << " + " << c.lo;
    if (c.decided) {
      EXPECT_EQ(Bits(result), Bits(c.expected))
          << std::hexfloat << c.hi << " + " << c.mid << " + " << c.lo << " -> " << result;
    }
  }
}

// The quick stage's test decides exactly when hi + lo lies more than e from the midpoint, or
// within e on the side where the midpoint itself rounds (ties to even); e = 2^-100 here, around
// the midpoints next to 1 (1 + 2^-53 and 1 - 2^-54) and -1.
TEST(PortableLog, RoundsWhenBothEndsAgree) {
  struct Case {
    double hi, lo;
    bool decided;
    double expected;
  };
  constexpr double E = 0x1p-100;
  const Case cases[] = {
      {1, 0x1p-53 + 2 * E, true, 1 + 0x1p-52},
      {1, 0x1p-53 + 1.5 * E, true, 1 + 0x1p-52},
      {1, 0x1p-53 + E, false, 0},  // the lower end is the midpoint, which rounds down to 1
      {1, 0x1p-53 + 0.5 * E, false, 0},
      {1, 0x1p-53, false, 0},
      {1, 0x1p-53 - 0.5 * E, false, 0},
      {1, 0x1p-53 - E, true, 1},  // the upper end is the midpoint, which rounds to 1 as well
      {1, 0x1p-53 - 2 * E, true, 1},
      {1, -0x1p-54 + 2 * E, true, 1},
      {1, -0x1p-54 + 0.5 * E, false, 0},
      {1, -0x1p-54 - 0.5 * E, false, 0},
      {1, -0x1p-54 - 2 * E, true, 1 - 0x1p-53},
      {-1, -0x1p-53 - 2 * E, true, -1 - 0x1p-52},
      {-1, -0x1p-53 - 0.5 * E, false, 0},
      {-1, -0x1p-53 + 0.5 * E, false, 0},
      {-1, -0x1p-53 + 2 * E, true, -1},
  };
  for (const Case& c : cases) {
    double result = NAN;
    EXPECT_EQ(detail::RoundWhenBothEndsAgree(c.hi, c.lo, E, &result), c.decided)
        << std::hexfloat << c.hi << " + " << c.lo;
    if (c.decided) {
      EXPECT_EQ(Bits(result), Bits(c.expected))
          << std::hexfloat << c.hi << " + " << c.lo << " -> " << result;
    }
  }
}

#if PALVENOR_HAVE_MPFR
TEST(StoredLogCases, AgreeWithMpfr) {
  for (const StoredLog& c : STORED_LOGS) {
    EXPECT_EQ(Bits(test::ReferenceLog(c.z)), Bits(c.ln)) << std::hexfloat << c.z;
  }
}
#endif

}  // namespace
}  // namespace palvenor
