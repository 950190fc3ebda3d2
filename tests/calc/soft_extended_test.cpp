// SoftExtended against the x87 itself, bit for bit: every operation and the rounding to double,
// on random operands, edges and exact ties, plus hand-worked cases that pin the rounding rules
// independently of the hardware. Built twice: as is and with the portable integer paths.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "calc/extended_soft.h"
#include "calc/fpu.h"
#include "soft_extended_cases.h"

namespace palvenor {
namespace {

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;

Wide ToWide(soft_extended::U128 x) { return (static_cast<Wide>(x.hi) << 64) | x.lo; }

// The integer kernels on any 128-bit numerator, not only the shapes the operations pass: the
// corrections after the double estimates must go either way.
TEST(SoftExtendedKernels, DivideAndSquareRootAreExact) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t d = random() | (std::uint64_t{1} << 63);
    // Exact multiples (plus a little) as well: the estimate then tends to fall just short.
    soft_extended::U128 n{random() % d, random()};
    if (i & 1) {
      n = soft_extended::Add(soft_extended::Mul64(random(), d), {0, (i & 2) ? random() % d : 0});
    }
    std::uint64_t remainder;
    const std::uint64_t q = soft_extended::Divide128By64(n, d, remainder);
    ASSERT_EQ(q, static_cast<std::uint64_t>(ToWide(n) / d)) << n.hi << ' ' << n.lo << ' ' << d;
    ASSERT_EQ(remainder, static_cast<std::uint64_t>(ToWide(n) % d));

    soft_extended::U128 m{random() | (std::uint64_t{1} << 62), random()};
    if (i & 1) {  // perfect squares and their neighbours
      const std::uint64_t s = random() | (std::uint64_t{1} << 63);
      m = soft_extended::Add(soft_extended::Mul64(s, s), {0, (i & 2) ? random() % 3 : 0});
    }
    soft_extended::U128 rest;
    const Wide root = soft_extended::SquareRoot128(m, rest);
    ASSERT_LE(root * root, ToWide(m)) << m.hi << ' ' << m.lo;
    ASSERT_GT((root + 1) * (root + 1) - 1, ToWide(m) - 1) << m.hi << ' ' << m.lo;
    ASSERT_EQ(ToWide(rest), ToWide(m) - root * root);
  }
}
#endif

#if LDBL_MANT_DIG == 64

using test::Bits;
using test::Compare;
using test::kOperations;
using test::MakeLongDouble;
using test::OperandGenerator;
using test::SameBits;

const test::Operation& Op(const std::string& name) {
  for (const test::Operation& op : kOperations) {
    if (name == op.name) return op;
  }
  std::abort();
}

class SoftExtendedTest : public testing::Test {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

TEST_F(SoftExtendedTest, DoublesEnterExactlyAndStoreBack) {
  OperandGenerator generator(1);
  for (int i = 0; i < 200000; ++i) {
    const double x = std::bit_cast<double>(generator.Next64());
    const SoftExtended soft(x);
    if (std::isnan(x)) {
      // Loading quietens a signalling NaN; the payload and the sign stay.
      const long double hard = test::HardAdd(x, x);
      ASSERT_TRUE(SameBits(hard, soft.ToLongDouble())) << Bits(hard);
      continue;
    }
    ASSERT_TRUE(SameBits(static_cast<long double>(x), soft.ToLongDouble())) << std::hexfloat << x;
    ASSERT_TRUE(SameBits(x, soft.Store())) << std::hexfloat << x;
  }
}

TEST_F(SoftExtendedTest, EveryOperationMatchesTheX87) {
  for (const test::Operation& op : kOperations) {
    OperandGenerator generator(std::hash<std::string>()(op.name));
    int failures = 0;
    for (int i = 0; i < 300000 && failures < 5; ++i) {
      const auto [a, b] = generator.Pair(op);
      const std::string difference = Compare(op, a, b);
      if (!difference.empty()) {
        ++failures;
        ADD_FAILURE() << difference;
      }
    }
  }
}

TEST_F(SoftExtendedTest, ExactTiesRoundToEvenAsTheX87) {
  for (const test::Operation& op : kOperations) {
    OperandGenerator generator(7);
    int failures = 0;
    for (int i = 0; i < 50000 && failures < 5; ++i) {
      const auto [a, b] = generator.Tie(op);
      const std::string difference = Compare(op, a, b);
      if (!difference.empty()) {
        ++failures;
        ADD_FAILURE() << difference;
      }
    }
  }
}

TEST_F(SoftExtendedTest, StoreRoundsTiesToEvenIncludingDoubleSubnormals) {
  OperandGenerator generator(11);
  for (int i = 0; i < 100000; ++i) {
    const long double x = generator.StoreTie();
    volatile long double hard = x;
    const double expected = static_cast<double>(hard);
    ASSERT_TRUE(SameBits(expected, SoftExtended::FromLongDouble(x).Store()))
        << Bits(x) << " -> " << std::hexfloat << expected;
  }
}

// Worked by hand: the exact result and where it falls between two neighbours.
struct HandCase {
  const char* operation;
  long double a, b;
  long double expected;
};

const long double kNaN = MakeLongDouble(true, 0x7FFF, std::uint64_t{3} << 62);

const HandCase kHandCases[] = {
    // 1 + 2^-64 lies halfway between 1 and 1 + 2^-63: to the even 1.
    {"+", 1.0L, 0x1p-64L, 1.0L},
    // 1 + 3 * 2^-64 is halfway between 1 + 2^-63 and 1 + 2^-62: to the even one above.
    {"+", 1.0L, 0x3p-64L, 1.0L + 0x1p-62L},
    // Just above halfway: up.
    {"+", 1.0L, 0x1p-64L + 0x1p-120L, 1.0L + 0x1p-63L},
    {"-", 1.0L, 0x1p-65L, 1.0L},  // 1 - 2^-65 is halfway below 1: to 1
    // Half a place and a trace far below it that only a sticky bit remembers: not a tie.
    {"+", 1.0L, 0x1.0000000000000002p-64L, 1.0L + 0x1p-63L},
    {"-", 1.0L, 0x1.0000000000000002p-65L, 1.0L - 0x1p-64L},
    {"-", 0x1p100L, 0x1p100L, 0.0L},
    {"-", -3.0L, -3.0L, 0.0L},  // exact cancellation is +0 in either sign
    {"+", -0.0L, -0.0L, -0.0L},
    {"+", -0.0L, 0.0L, 0.0L},
    {"-", -0.0L, 0.0L, -0.0L},
    {"+", INFINITY, -INFINITY, kNaN},
    {"-", INFINITY, INFINITY, kNaN},
    {"*", 0.0L, -INFINITY, kNaN},
    {"*", -0.0L, 5.0L, -0.0L},
    {"*", LDBL_MAX, 2.0L, INFINITY},
    // (2^64 - 1)(1 + 2^-63) = 2^64 + 1 - 2^-63: past the largest significand.
    {"*", -LDBL_MAX, 1.0L + 0x1p-63L, -INFINITY},
    // (2^64 - 1)(1 - 2^-64) = 2^64 - 2 + 2^-64: down to 2^64 - 2.
    {"*", LDBL_MAX, 1.0L - 0x1p-64L, std::nextafter(LDBL_MAX, 0.0L)},
    // Half a last place above the largest ties to the even 2^64: infinity; less stays.
    {"+", LDBL_MAX, 0x1p16319L, INFINITY},
    {"+", LDBL_MAX, 0x1p16318L, LDBL_MAX},
    // 2^-16445 * 0.5 ties to even zero; * 1.5 ties to 2 * 2^-16445.
    {"*", LDBL_TRUE_MIN, 0.5L, 0.0L},
    {"*", LDBL_TRUE_MIN, 1.5L, 2 * LDBL_TRUE_MIN},
    {"*", LDBL_TRUE_MIN, 2.5L, 2 * LDBL_TRUE_MIN},
    {"*", 0x1p-8300L, -0x1p-8300L, -0.0L},       // 2^-16600: below half the least
    {"/", 1.0L, 3.0L, 0xa.aaaaaaaaaaaaaabp-5L},  // 0.0101... rounds up at the 64th bit
    {"/", 2.0L, 3.0L, 0xa.aaaaaaaaaaaaaabp-4L},
    {"/", 1.0L, 0.0L, INFINITY},
    {"/", -1.0L, 0.0L, -INFINITY},
    {"/", 0.0L, 0.0L, kNaN},
    {"/", INFINITY, -INFINITY, kNaN},
    {"/", -7.0L, INFINITY, -0.0L},
    {"/", LDBL_TRUE_MIN, 2.0L, 0.0L},
    {"/", LDBL_TRUE_MIN * 3, 2.0L, 2 * LDBL_TRUE_MIN},
    {"/", LDBL_MIN, 1.0L + 0x1p-63L, std::nextafter(LDBL_MIN, 0.0L)},
    {"sqrt", 4.0L, 0, 2.0L},
    {"sqrt", 0x1p-16444L, 0, 0x1p-8222L},
    {"sqrt", LDBL_TRUE_MIN, 0, 0x1.6a09e667f3bcc908p-8223L},
    {"sqrt", 2.0L, 0, 0x1.6a09e667f3bcc908p+0L},
    {"sqrt", -0.0L, 0, -0.0L},
    {"sqrt", -1.0L, 0, kNaN},
    {"sqrt", INFINITY, 0, INFINITY},
    {"sqrt", -INFINITY, 0, kNaN},
    // (2^32 - 1)^2 and its neighbours: 2^32 - 1 exactly, and just either side.
    {"sqrt", 0xfffffffe00000001p0L, 0, 0xffffffffp0L},
};

TEST_F(SoftExtendedTest, HandWorkedCases) {
  for (const HandCase& c : kHandCases) {
    const test::Operation& op = Op(c.operation);
    const SoftExtended soft =
        op.soft(SoftExtended::FromLongDouble(c.a), SoftExtended::FromLongDouble(c.b));
    EXPECT_TRUE(SameBits(c.expected, soft.ToLongDouble()))
        << c.operation << ' ' << Bits(c.a) << ' ' << Bits(c.b) << "\n expected " << Bits(c.expected)
        << "\n got      " << Bits(soft.ToLongDouble());
    EXPECT_EQ(Compare(op, c.a, c.b), "");
  }
}

TEST_F(SoftExtendedTest, HandWorkedStores) {
  const struct {
    long double x;
    double expected;
  } kStores[] = {
      {1.0L + 0x1p-53L, 1.0},                       // halfway: to even
      {1.0L + 0x3p-53L, 1.0 + 0x1p-51},             // halfway: to even, upwards
      {1.0L + 0x1p-53L + 0x1p-63L, 1.0 + 0x1p-52},  // above halfway
      {DBL_MAX + 0x1p970L, INFINITY},               // half the last place above the largest
      {DBL_MAX + 0x1p969L, DBL_MAX},
      {0x1p-1075L, 0.0},               // half the least subnormal: to even 0
      {0x1.8p-1075L, DBL_TRUE_MIN},    // three quarters of it
      {0x3p-1075L, 2 * DBL_TRUE_MIN},  // one and a half: to even 2
      {-0x1p-1100L, -0.0},
      {0x1p-1022L - 0x1p-1076L, 0x1p-1022},  // rounds up into the normal range
      {0x1p16000L, INFINITY},
      {LDBL_TRUE_MIN, 0.0},
  };
  for (const auto& s : kStores) {
    const double stored = SoftExtended::FromLongDouble(s.x).Store();
    EXPECT_TRUE(SameBits(s.expected, stored))
        << Bits(s.x) << std::hexfloat << " expected " << s.expected << " got " << stored;
  }
}

TEST_F(SoftExtendedTest, NaNsPropagateAsOnTheX87) {
  const long double quiet = MakeLongDouble(false, 0x7FFF, (std::uint64_t{3} << 62) | 99);
  const long double bigger = MakeLongDouble(true, 0x7FFF, (std::uint64_t{3} << 62) | 100);
  const long double signalling = MakeLongDouble(false, 0x7FFF, (std::uint64_t{1} << 63) | 5);
  const long double sameOtherSign = MakeLongDouble(true, 0x7FFF, (std::uint64_t{3} << 62) | 99);
  const long double operands[] = {quiet, bigger, signalling, sameOtherSign, 1.0L, INFINITY, 0.0L};
  for (const test::Operation& op : kOperations) {
    for (long double a : operands) {
      for (long double b : operands) {
        EXPECT_EQ(Compare(op, a, b), "");
      }
    }
  }
  // The x87's NaN keeps its sign when rounded to double.
  EXPECT_TRUE(std::signbit(SoftExtended::FromLongDouble(kNaN).Store()));
  EXPECT_TRUE(std::isnan(SoftExtended::FromLongDouble(kNaN).Store()));
}

#else

TEST(SoftExtendedTest, NeedsTheX87ToCompareWith) {
  GTEST_SKIP() << "long double is not the x87 format";
}

#endif

}  // namespace
}  // namespace palvenor
