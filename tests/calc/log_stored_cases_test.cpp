// The correctly rounded ln without an oracle at hand: special values, and stored arguments
// (the hardest found near midpoints, table edges, the literature's worst case) with MPFR's
// result for each, written down on Linux. On Linux the stored results are checked against MPFR
// again, so the table cannot drift from the oracle.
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

const StoredLog kStoredLogs[] = {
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
  for (const StoredLog& c : kStoredLogs) {
    EXPECT_EQ(Bits(PortableCorrectlyRoundedLog(c.z)), Bits(c.ln)) << std::hexfloat << c.z;
    EXPECT_EQ(Bits(CorrectlyRoundedLog(c.z)), Bits(c.ln)) << std::hexfloat << c.z;
  }
}

TEST(StoredLogCases, IncludeArgumentsThatNeedTheSecondStage) {
  // Without them the table would not exercise what makes the log correctly rounded.
  InitFloatingPoint();
  int undecided = 0;
  for (const StoredLog& c : kStoredLogs) {
    double first;
    if (!detail::PortableLogFirstStage(c.z, &first)) ++undecided;
  }
  EXPECT_GE(undecided, 5);
}

#if PALVENOR_HAVE_MPFR
TEST(StoredLogCases, AgreeWithMpfr) {
  for (const StoredLog& c : kStoredLogs) {
    EXPECT_EQ(Bits(test::ReferenceLog(c.z)), Bits(c.ln)) << std::hexfloat << c.z;
  }
}
#endif

}  // namespace
}  // namespace palvenor
