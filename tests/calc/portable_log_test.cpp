// The portable correctly rounded ln against MPFR: its constants, random and occurring
// arguments, and arguments whose ln lies within 2^-90 .. 2^-106 of a midpoint between doubles.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "calc/correctly_rounded_log.h"
#include "calc/correctly_rounded_log_portable.h"
#include "calc/fpu.h"
#include "log_hard_cases.h"
#include "mpfr_reference.h"
#include "tests/calc/log_arguments.h"

namespace palvenor {
namespace {

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// hi + mid + lo must be the three-way nearest split of the exact value, within 2^-158 of it.
void ExpectTriple(const std::array<double, 3>& t, mpfr_t exact, const char* what, int index) {
  mpfr_t rest;
  mpfr_init2(rest, 400);
  mpfr_set(rest, exact, MPFR_RNDN);
  for (int part = 0; part < 3; ++part) {
    EXPECT_EQ(Bits(t[part]), Bits(mpfr_get_d(rest, MPFR_RNDN) + 0.0))
        << what << " " << index << " part " << part;
    mpfr_sub_d(rest, rest, t[part], MPFR_RNDN);
  }
  if (!mpfr_zero_p(exact)) {
    mpfr_div(rest, rest, exact, MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(rest, MPFR_RNDN)), 0x1p-158) << what << " " << index;
  }
  mpfr_clear(rest);
}

TEST(PortableLog, ConstantsAgreeWithMpfr) {
  mpfr_t exact, y;
  mpfr_inits2(400, exact, y, static_cast<mpfr_ptr>(nullptr));
  for (int i = 0; i < 128; ++i) {
    const double r = detail::LOG_REDUCTION[i].r;
    // r = k/256 keeps y = m r - 1 exact; |y| <= 2^-7 at both ends of m's interval.
    EXPECT_EQ(r * 256, std::floor(r * 256)) << i;
    for (int end : {i, i + 1}) {
      mpfr_set_d(y, 1 + end / 128.0, MPFR_RNDN);
      mpfr_mul_d(y, y, r, MPFR_RNDN);
      mpfr_sub_ui(y, y, 1, MPFR_RNDN);
      EXPECT_LE(std::fabs(mpfr_get_d(y, MPFR_RNDN)), 0x1p-7) << i;
    }
    mpfr_set_d(exact, i < 64 ? r : 2 * r, MPFR_RNDN);
    mpfr_log(exact, exact, MPFR_RNDN);
    mpfr_neg(exact, exact, MPFR_RNDN);
    ExpectTriple(detail::LOG_REDUCTION[i].minusLogR, exact, "-ln r", i);
  }
  // Near 1 the table term must vanish, or ln z would cancel.
  EXPECT_EQ(detail::LOG_REDUCTION[0].r, 1.0);
  EXPECT_EQ(detail::LOG_REDUCTION[127].r, 0.5);
  mpfr_const_log2(exact, MPFR_RNDN);
  ExpectTriple(detail::LOG_LN2, exact, "ln 2", 0);
  // The quick stage's ln 2: a head of at most 42 bits (E head exact for |E| < 2^11), nearest
  // to ln 2 at that width, and the double nearest to the rest.
  const double head = detail::LOG_LN2_SPLIT[0];
  EXPECT_EQ(head * 0x1p42, std::nearbyint(head * 0x1p42));
  mpfr_sub_d(y, exact, head, MPFR_RNDN);
  EXPECT_LE(std::fabs(mpfr_get_d(y, MPFR_RNDN)), 0x1p-43);
  EXPECT_EQ(Bits(detail::LOG_LN2_SPLIT[1]), Bits(mpfr_get_d(y, MPFR_RNDN)));
  for (int k = 1; k <= 21; ++k) {
    mpfr_set_si(exact, k % 2 ? 1 : -1, MPFR_RNDN);
    mpfr_div_si(exact, exact, k, MPFR_RNDN);
    ExpectTriple(detail::LOG_SERIES[k - 1], exact, "1/k", k);
  }
  mpfr_clears(exact, y, static_cast<mpfr_ptr>(nullptr));
}

// Checks the whole function and each stage alone: the second must decide every argument.
void ExpectCorrectlyRounded(double z, int* failures) {
  const double expected = test::ReferenceLog(z);
  double quick = 0, first = 0, second = 0;
  const bool quickDecided = detail::PortableLogQuickStage(z, &quick);
  const bool firstDecided = detail::PortableLogFirstStage(z, &first);
  const bool secondDecided = detail::PortableLogSecondStage(z, &second);
  const double whole = PortableCorrectlyRoundedLog(z);
  const bool ok = Bits(whole) == Bits(expected) && secondDecided &&
                  Bits(second) == Bits(expected) &&
                  (!firstDecided || Bits(first) == Bits(expected)) &&
                  (!quickDecided || Bits(quick) == Bits(expected));
  if (!ok && ++*failures <= 5) {
    ADD_FAILURE() << std::hexfloat << "ln(" << z << ") = " << expected << ": whole " << whole
                  << ", quick " << (quickDecided ? quick : NAN) << ", first "
                  << (firstDecided ? first : NAN) << ", second " << (secondDecided ? second : NAN);
  }
}

TEST(PortableLog, AgreesWithMpfrOnEdgesAndRandomArguments) {
  InitFloatingPoint();
  int failures = 0;
  // Range ends, binade and table-interval edges (m = 1 + i/128 and the last double below),
  // the switch to z/2 at m = 1.5, and the worst case of ln for directed rounding found by
  // Lefevre and Muller (ARITH 15, 2001): ln of 0x1.62a88613629b6p+678 has 64 zeros after its
  // rounding bit.
  std::vector<double> edges = {
      DBL_TRUE_MIN,           DBL_MIN,           DBL_MAX, 2,  0.5, 0.75, 1.5, 3, 0x1p-1022,
      0x1.62a88613629b6p+678, 2.718281828459045, 10,      1e6};
  for (int i = 1; i < 128; ++i) {
    const double m = 1 + i / 128.0;
    for (double scale : {1.0, 0.5, 0x1p300, 0x1p-1030}) {
      edges.push_back(m * scale);
      edges.push_back(std::nextafter(m, 0.0) * scale);
    }
  }
  for (double z : edges) ExpectCorrectlyRounded(z, &failures);

  test::CLogArguments arguments(11, std::uint64_t{1} << 30);
  for (int i = 0; i < 120000 && failures < 5; ++i) {
    if (const std::optional<double> z = arguments.Next(i % test::CLogArguments::KINDS)) {
      ExpectCorrectlyRounded(*z, &failures);
    }
  }
}

// The error bounds the rounding tests rely on, measured with MPFR on the arguments that
// stress the series most (|y| near 2^-7 at the table intervals' ends) and on random ones.
TEST(PortableLog, StagesStayWithinTheirErrorBounds) {
  InitFloatingPoint();
  std::vector<double> arguments;
  for (int i = 0; i < 128; ++i) {
    for (double scale : {1.0, 0.5, 0x1p-600, 0x1p700}) {
      arguments.push_back((1 + i / 128.0) * scale);
      arguments.push_back(std::nextafter(1 + (i + 1) / 128.0, 0.0) * scale);
    }
  }
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    const double z = std::bit_cast<double>(random() >> 1);
    if (std::isfinite(z) && z != 0 && z != 1) arguments.push_back(z);
  }
  double worstQuick = -INFINITY, worstFirst = -INFINITY, worstSecond = -INFINITY;
  for (double z : arguments) {
    if (z == 1) continue;
    const std::array<double, 2> quick = detail::PortableLogQuickStageParts(z);
    worstQuick = std::fmax(worstQuick, test::LogErrorLog2(quick.data(), 2, z));
    const std::array<double, 2> first = detail::PortableLogFirstStageParts(z);
    const std::array<double, 3> second = detail::PortableLogSecondStageParts(z);
    worstFirst = std::fmax(worstFirst, test::LogErrorLog2(first.data(), 2, z));
    worstSecond = std::fmax(worstSecond, test::LogErrorLog2(second.data(), 3, z));
  }
  EXPECT_LT(worstQuick, -65);
  EXPECT_LT(worstFirst, -91.7);
  EXPECT_LT(worstSecond, -139.9);
}

TEST(PortableLog, LiteratureWorstCaseIsWhatItIsCitedAs) {
  // Independent of the code under test: MPFR confirms the cited argument's ln lies within
  // 2^-117 relative of a double, the hardest case the worst-case search reported for ln.
  mpfr_t exact;
  mpfr_init2(exact, 320);
  mpfr_set_d(exact, 0x1.62a88613629b6p+678, MPFR_RNDN);
  mpfr_log(exact, exact, MPFR_RNDN);
  const double nearest = mpfr_get_d(exact, MPFR_RNDN);
  mpfr_sub_d(exact, exact, nearest, MPFR_RNDN);
  EXPECT_LT(std::fabs(mpfr_get_d(exact, MPFR_RNDN) / nearest), 0x1p-117);
  mpfr_clear(exact);
}

TEST(PortableLog, HardCasesReachTheSecondStageAndRoundCorrectly) {
  InitFloatingPoint();
  const std::vector<test::HardLogCase> cases = test::FindHardLogCases(1 << 13, 1 << 13, 60, 3);
  ASSERT_FALSE(cases.empty());
  // Scanning near 1 finds ln within 2^-100 of a midpoint; fewer would make this test weak.
  ASSERT_LT(cases.front().log2Distance, -100);
  int failures = 0;
  int belowFirstStage = 0;
  for (const test::HardLogCase& c : cases) {
    ExpectCorrectlyRounded(c.z, &failures);
    EXPECT_EQ(Bits(CorrectlyRoundedLog(c.z)), Bits(test::ReferenceLog(c.z))) << c.z;
    // The quick stage errs by under 2^-65 and needs a 2^-63 margin, the first by under
    // 2^-91.7 with a 2^-88 margin: each must pass on what lies closer.
    double quick;
    if (c.log2Distance < -64) {
      EXPECT_FALSE(detail::PortableLogQuickStage(c.z, &quick)) << std::hexfloat << c.z;
    }
    if (c.log2Distance < -93) {
      ++belowFirstStage;
      double result;
      EXPECT_FALSE(detail::PortableLogFirstStage(c.z, &result)) << std::hexfloat << c.z;
    }
  }
  EXPECT_GE(belowFirstStage, 5);
}

}  // namespace
}  // namespace palvenor
