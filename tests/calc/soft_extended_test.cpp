// SoftExtended bit for bit: hand-worked cases written in the x87 encoding, which run on every
// target (WebAssembly and aarch64 included, where SoftExtended is the arithmetic that runs); and
// where an x87 exists, the hardware itself on random operands, edges and exact ties. Built twice:
// as is and with the portable integer paths.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "calc/extended_soft.h"
#include "calc/fpu.h"
#include "soft_extended_cases.h"

namespace palvenor {
namespace {

using X87Bits = SoftExtended::X87Bits;

std::string Hex(X87Bits x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", x.signExponent,
                static_cast<unsigned long long>(x.significand));
  return text;
}

std::string Hex(double x) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llX",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
  return text;
}

SoftExtended Apply(const std::string& operation, X87Bits a, X87Bits b) {
  const SoftExtended x = SoftExtended::FromX87Bits(a), y = SoftExtended::FromX87Bits(b);
  if (operation == "+") return x + y;
  if (operation == "-") return x - y;
  if (operation == "*") return x * y;
  if (operation == "/") return x / y;
  if (operation == "sqrt") return Sqrt(x);
  std::abort();
}

// Worked by hand in the x87 encoding {sign and biased exponent, significand}: the exact result
// and where it falls between its two neighbours. 0x3FFF:8000000000000000 is 1; each step of the
// exponent field doubles; with the field 0 the significand counts least subnormals, 2^-16445.
struct HandCase {
  const char* operation;
  X87Bits a, b, expected;
};

const HandCase HAND_CASES[] = {
    // Sums: halfway cases go to the even neighbour; one bit far below turns a tie.
    // 1 + 2^-64 lies halfway between 1 and 1 + 2^-63: to the even 1.
    {"+", {0x3FFF, 0x8000000000000000}, {0x3FBF, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}},
    // 1 + 3 * 2^-64 lies halfway between 1 + 2^-63 and 1 + 2^-62: up to the even one.
    {"+", {0x3FFF, 0x8000000000000000}, {0x3FC0, 0xC000000000000000}, {0x3FFF, 0x8000000000000002}},
    // 1 + 2^-64 + 2^-120: just past halfway, up.
    {"+", {0x3FFF, 0x8000000000000000}, {0x3FBF, 0x8000000000000080}, {0x3FFF, 0x8000000000000001}},
    // 1 - 2^-65 lies halfway between 1 - 2^-64 (odd) and 1: to 1.
    {"-", {0x3FFF, 0x8000000000000000}, {0x3FBE, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}},
    // Aligned 64 and 65 places down, the addend's last bit is all that says "not a tie":
    // 1 + 2^-64 + 2^-127 goes up, 1 - 2^-65 - 2^-128 goes down to 1 - 2^-64.
    {"+", {0x3FFF, 0x8000000000000000}, {0x3FBF, 0x8000000000000001}, {0x3FFF, 0x8000000000000001}},
    {"-", {0x3FFF, 0x8000000000000000}, {0x3FBE, 0x8000000000000001}, {0x3FFE, 0xFFFFFFFFFFFFFFFF}},
    // 1.5 + 1.5 = 3: equal exponents, a carry out of the top bit.
    {"+", {0x3FFF, 0xC000000000000000}, {0x3FFF, 0xC000000000000000}, {0x4000, 0xC000000000000000}},
    // (2 - 2^-63) + 2^-63 = 2 exactly, carried into a new binade.
    {"+", {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FC0, 0x8000000000000000}, {0x4000, 0x8000000000000000}},
    // 1 - (1 - 2^-64) = 2^-64: total cancellation down to the last bit.
    {"-", {0x3FFF, 0x8000000000000000}, {0x3FFE, 0xFFFFFFFFFFFFFFFF}, {0x3FBF, 0x8000000000000000}},
    // x - x is +0, whatever the sign of x; the signs of zero sums.
    {"-", {0x4064, 0x8000000000000000}, {0x4064, 0x8000000000000000}, {0x0000, 0x0000000000000000}},
    {"-", {0xC000, 0xC000000000000000}, {0xC000, 0xC000000000000000}, {0x0000, 0x0000000000000000}},
    {"+", {0x8000, 0x0000000000000000}, {0x8000, 0x0000000000000000}, {0x8000, 0x0000000000000000}},
    {"+", {0x8000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, {0x0000, 0x0000000000000000}},
    {"-", {0x8000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, {0x8000, 0x0000000000000000}},
    {"+", {0x7FFF, 0x8000000000000000}, {0xFFFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},
    {"-", {0x7FFF, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},
    // The largest value plus half its last place (2^16319) ties to the even 2^16384: infinity;
    // plus a quarter of it stays.
    {"+", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x7FBE, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}},
    {"+", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x7FBD, 0x8000000000000000}, {0x7FFE, 0xFFFFFFFFFFFFFFFF}},
    // Subnormals add as integers: 2^-16445 + 2^-16445, and the least normal minus the least
    // subnormal.
    {"+", {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000002}},
    {"-", {0x0001, 0x8000000000000000}, {0x0000, 0x0000000000000001}, {0x0000, 0x7FFFFFFFFFFFFFFF}},

    // Products. (2^32 + 1)^2 = 2^64 + 2^33 + 1 is halfway between 2^64 + 2^33 and that + 2:
    // down to the even one. (2^32 + 1)(2^32 + 3) = 2^64 + 2^34 + 3: up to the even + 4.
    {"*", {0x401F, 0x8000000080000000}, {0x401F, 0x8000000080000000}, {0x403F, 0x8000000100000000}},
    {"*", {0x401F, 0x8000000080000000}, {0x401F, 0x8000000180000000}, {0x403F, 0x8000000200000002}},
    // (2^33 + 3)(2^32 + 1) = 2^65 + 2^33 + 3 * 2^32 + 3, where the last place is 4: past half.
    {"*", {0x4020, 0x80000000C0000000}, {0x401F, 0x8000000080000000}, {0x4040, 0x8000000140000001}},
    // (2^32 + 1)(2^32 - 1) = 2^64 - 1: exact, all 64 bits set.
    {"*", {0x401F, 0x8000000080000000}, {0x401E, 0xFFFFFFFF00000000}, {0x403E, 0xFFFFFFFFFFFFFFFF}},
    // The largest value times 2, times -(1 + 2^-63) (2^64 + 1 - 2^-63 in its last places: to
    // 2^64, past the top), and times 1 - 2^-64 (2^64 - 2 + 2^-64: to 2^64 - 2).
    {"*", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x4000, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}},
    {"*", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0xBFFF, 0x8000000000000001}, {0xFFFF, 0x8000000000000000}},
    {"*", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x3FFE, 0xFFFFFFFFFFFFFFFF}, {0x7FFE, 0xFFFFFFFFFFFFFFFE}},
    // The least subnormal 2^-16445 times 0.5 (a tie: to the even 0), 1.5 (a tie: up to 2) and
    // 2.5 (a tie: down to 2); times 0.5 + 2^-64, just past the tie: up to itself.
    {"*", {0x0000, 0x0000000000000001}, {0x3FFE, 0x8000000000000000}, {0x0000, 0x0000000000000000}},
    {"*", {0x0000, 0x0000000000000001}, {0x3FFF, 0xC000000000000000}, {0x0000, 0x0000000000000002}},
    {"*", {0x0000, 0x0000000000000001}, {0x4000, 0xA000000000000000}, {0x0000, 0x0000000000000002}},
    {"*", {0x0000, 0x0000000000000001}, {0x3FFE, 0x8000000000000001}, {0x0000, 0x0000000000000001}},
    // 2^-8300 * -2^-8300 = -2^-16600, below half the least subnormal: -0.
    {"*", {0x1F93, 0x8000000000000000}, {0x9F93, 0x8000000000000000}, {0x8000, 0x0000000000000000}},
    // 2^-16382 (1 - 2^-64) lies halfway between the largest subnormal (odd) and the least
    // normal: up into the normal range. 2^-16382 (1 - 2^-63) is a subnormal exactly.
    {"*", {0x0001, 0x8000000000000000}, {0x3FFE, 0xFFFFFFFFFFFFFFFF}, {0x0001, 0x8000000000000000}},
    {"*", {0x0001, 0x8000000000000000}, {0x3FFE, 0xFFFFFFFFFFFFFFFE}, {0x0000, 0x7FFFFFFFFFFFFFFF}},
    {"*", {0x8000, 0x0000000000000000}, {0x4001, 0xA000000000000000}, {0x8000, 0x0000000000000000}},
    {"*", {0x0000, 0x0000000000000000}, {0xFFFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},

    // Quotients. 1/3 = 0.0101...: the bit after the 64th is 1 and more follow, so up; 2/3 alike.
    {"/", {0x3FFF, 0x8000000000000000}, {0x4000, 0xC000000000000000}, {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
    {"/", {0x4000, 0x8000000000000000}, {0x4000, 0xC000000000000000}, {0x3FFE, 0xAAAAAAAAAAAAAAAB}},
    // 1/1.5, the smaller significand over the larger.
    {"/", {0x3FFF, 0x8000000000000000}, {0x3FFF, 0xC000000000000000}, {0x3FFE, 0xAAAAAAAAAAAAAAAB}},
    // Exact: 6/3 = 2, (2^64 - 1)/(2^32 - 1) = 2^32 + 1.
    {"/", {0x4001, 0xC000000000000000}, {0x4000, 0xC000000000000000}, {0x4000, 0x8000000000000000}},
    {"/", {0x403E, 0xFFFFFFFFFFFFFFFF}, {0x401E, 0xFFFFFFFF00000000}, {0x401F, 0x8000000080000000}},
    // 1/(2 - 2^-63) = 0.5 (1 + 2^-64 + 2^-128 + ...): just past halfway, up.
    {"/", {0x3FFF, 0x8000000000000000}, {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FFE, 0x8000000000000001}},
    {"/", {0x3FFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0x7FFF, 0x8000000000000000}},
    {"/", {0xBFFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0x8000000000000000}},
    {"/", {0x0000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0xC000000000000000}},
    {"/", {0x7FFF, 0x8000000000000000}, {0xFFFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},
    {"/", {0xC001, 0xE000000000000000}, {0x7FFF, 0x8000000000000000}, {0x8000, 0x0000000000000000}},
    // Half the least subnormal is a tie (to 0); one and a half of it a tie (to 2).
    {"/", {0x0000, 0x0000000000000001}, {0x4000, 0x8000000000000000}, {0x0000, 0x0000000000000000}},
    {"/", {0x0000, 0x0000000000000003}, {0x4000, 0x8000000000000000}, {0x0000, 0x0000000000000002}},
    // 2^-16382 / (1 + 2^-63) = (2^63 - 1 + 2^-63 - ...) subnormal places: down to 2^63 - 1.
    {"/", {0x0001, 0x8000000000000000}, {0x3FFF, 0x8000000000000001}, {0x0000, 0x7FFFFFFFFFFFFFFF}},
    // 2^-16382 (1.5 + 2^-62) / 3 = (2^62 + 2/3) subnormal places: the quotient's last bit is a
    // tie once shifted, only the remainder below says up.
    {"/", {0x0001, 0xC000000000000002}, {0x4000, 0xC000000000000000}, {0x0000, 0x4000000000000001}},

    // Square roots. Exact: 4, 2^-16444 (a subnormal), (2^32 - 1)^2.
    {"sqrt", {0x4001, 0x8000000000000000}, {}, {0x4000, 0x8000000000000000}},
    {"sqrt", {0x0000, 0x0000000000000002}, {}, {0x1FE1, 0x8000000000000000}},
    {"sqrt", {0x403E, 0xFFFFFFFE00000001}, {}, {0x401E, 0xFFFFFFFF00000000}},
    // sqrt 2 = 0xB504F333F9DE6484.597D... 2^-63: down. sqrt 2^-16445 = sqrt 2 * 2^-8223.
    {"sqrt", {0x4000, 0x8000000000000000}, {}, {0x3FFF, 0xB504F333F9DE6484}},
    {"sqrt", {0x0000, 0x0000000000000001}, {}, {0x1FE0, 0xB504F333F9DE6484}},
    // sqrt 3 = 0xDDB3D742C265539D.92BA... 2^-63: up.
    {"sqrt", {0x4000, 0xC000000000000000}, {}, {0x3FFF, 0xDDB3D742C265539E}},
    // A remainder equal to the root is just below halfway: sqrt(1 + 2^-63) = 1 + 2^-64 - 2^-129
    // - ... rounds to 1, sqrt(4 - 2^-62) = 2 - 2^-64 - ... to 2 - 2^-63. One more and it is
    // above: sqrt(1 + 2^-62) = 1 + 2^-63 - 2^-127 - ... to 1 + 2^-63.
    {"sqrt", {0x3FFF, 0x8000000000000001}, {}, {0x3FFF, 0x8000000000000000}},
    {"sqrt", {0x4000, 0xFFFFFFFFFFFFFFFF}, {}, {0x3FFF, 0xFFFFFFFFFFFFFFFF}},
    {"sqrt", {0x3FFF, 0x8000000000000002}, {}, {0x3FFF, 0x8000000000000001}},
    {"sqrt", {0x8000, 0x0000000000000000}, {}, {0x8000, 0x0000000000000000}},
    {"sqrt", {0xBFFF, 0x8000000000000000}, {}, {0xFFFF, 0xC000000000000000}},
    {"sqrt", {0x7FFF, 0x8000000000000000}, {}, {0x7FFF, 0x8000000000000000}},
    {"sqrt", {0xFFFF, 0x8000000000000000}, {}, {0xFFFF, 0xC000000000000000}},

    // NaNs: a quiet one passes through; of two the larger significand wins, the positive one of
    // equal ones; a signalling one comes out quiet.
    {"+", {0x7FFF, 0xC000000000000063}, {0x3FFF, 0x8000000000000000}, {0x7FFF, 0xC000000000000063}},
    {"*", {0x7FFF, 0xC000000000000063}, {0xFFFF, 0xC000000000000064}, {0xFFFF, 0xC000000000000064}},
    {"-", {0xFFFF, 0xC000000000000063}, {0x7FFF, 0xC000000000000063}, {0x7FFF, 0xC000000000000063}},
    {"/", {0x3FFF, 0x8000000000000000}, {0x7FFF, 0x8000000000000005}, {0x7FFF, 0xC000000000000005}},
    {"sqrt", {0xFFFF, 0x8000000000000005}, {}, {0xFFFF, 0xC000000000000005}},
};

TEST(SoftExtendedHandWorked, Operations) {
  for (const HandCase& c : HAND_CASES) {
    EXPECT_EQ(Hex(Apply(c.operation, c.a, c.b).ToX87Bits()), Hex(c.expected))
        << Hex(c.a) << ' ' << c.operation << ' ' << Hex(c.b);
  }
}

// Rounding to double: x87 encoding in, the double's bits out.
struct HandStore {
  X87Bits x;
  std::uint64_t expected;
};

const HandStore HAND_STORES[] = {
    // 1 + 2^-53 is halfway between 1 and 1 + 2^-52: to the even 1; 1 + 3 * 2^-53 up to the even
    // 1 + 2^-51; 1 + 2^-53 + 2^-63, just past halfway, up.
    {{0x3FFF, 0x8000000000000400}, 0x3FF0000000000000},
    {{0x3FFF, 0x8000000000000C00}, 0x3FF0000000000002},
    {{0x3FFF, 0x8000000000000401}, 0x3FF0000000000001},
    {{0xBFFF, 0x80000000000007FF}, 0xBFF0000000000001},
    // The largest double plus half its last place (2^970) ties to the even 2^1024: infinity;
    // plus a quarter of it stays.
    {{0x43FE, 0xFFFFFFFFFFFFFC00}, 0x7FF0000000000000},
    {{0x43FE, 0xFFFFFFFFFFFFFA00}, 0x7FEFFFFFFFFFFFFF},
    {{0x7E7F, 0x8000000000000000}, 0x7FF0000000000000},
    {{0xC400, 0x8000000000000000}, 0xFFF0000000000000},
    // Half the least double subnormal 2^-1075 ties to 0; three quarters of it go up to it; one
    // and a half of it tie to the even 2; 2^-1100 is -0 with its sign.
    {{0x3BCC, 0x8000000000000000}, 0x0000000000000000},
    {{0x3BCC, 0xC000000000000000}, 0x0000000000000001},
    {{0x3BCD, 0xC000000000000000}, 0x0000000000000002},
    {{0xBBB3, 0x8000000000000000}, 0x8000000000000000},
    // 2^-1022 - 2^-1076 rounds up into the normal range; 2^-1023 (1 + 3 * 2^-52) is 2^51 + 1.5
    // least subnormals, a tie: to the even 2^51 + 2.
    {{0x3C00, 0xFFFFFFFFFFFFFC00}, 0x0010000000000000},
    {{0x3C00, 0x8000000000001800}, 0x0008000000000002},
    {{0x0000, 0x0000000000000001}, 0x0000000000000000},
    // Zeros, infinities and NaNs: the x87's default NaN keeps its sign, a payload its top bits.
    {{0x8000, 0x0000000000000000}, 0x8000000000000000},
    {{0xFFFF, 0x8000000000000000}, 0xFFF0000000000000},
    {{0xFFFF, 0xC000000000000000}, 0xFFF8000000000000},
    {{0x7FFF, 0xC000000000091800}, 0x7FF8000000000123},
};

TEST(SoftExtendedHandWorked, StoresRoundToNearestEven) {
  for (const HandStore& s : HAND_STORES) {
    EXPECT_EQ(Hex(SoftExtended::FromX87Bits(s.x).Store()), Hex(std::bit_cast<double>(s.expected)))
        << Hex(s.x);
  }
}

TEST(SoftExtendedHandWorked, DoublesEnterExactly) {
  const struct {
    std::uint64_t bits;
    X87Bits expected;
  } kLoads[] = {
      {0x3FF0000000000000, {0x3FFF, 0x8000000000000000}},  // 1
      {0xC00921FB54442D18, {0xC000, 0xC90FDAA22168C000}},  // -pi as a double
      {0x7FEFFFFFFFFFFFFF, {0x43FE, 0xFFFFFFFFFFFFF800}},  // the largest double
      {0x0010000000000000, {0x3C01, 0x8000000000000000}},  // the least normal double
      {0x000FFFFFFFFFFFFF, {0x3C00, 0xFFFFFFFFFFFFF000}},  // the largest subnormal double
      {0x0000000000000001, {0x3BCD, 0x8000000000000000}},  // the least, 2^-1074
      {0x8000000000000000, {0x8000, 0x0000000000000000}},  // -0
      {0x7FF0000000000000, {0x7FFF, 0x8000000000000000}},  // infinity
      {0xFFF8000000000000, {0xFFFF, 0xC000000000000000}},  // the default NaN
      {0x7FF0000000000001, {0x7FFF, 0xC000000000000800}},  // signalling: loads quieten it
  };
  for (const auto& l : kLoads) {
    const double x = std::bit_cast<double>(l.bits);
    EXPECT_EQ(Hex(SoftExtended(x).ToX87Bits()), Hex(l.expected)) << Hex(x);
  }
}

// The integer kernels on values worked out with exact integer arithmetic. A right shift folds
// every bit it drops into the lowest place, so that a remainder far below still tells "just
// above half" from a tie; 128-bit values as {high, low}.
TEST(SoftExtendedKernels, ShiftRightKeepsWhatItDropsAsOneBit) {
  const struct {
    soft_extended::U128 x;
    std::uint32_t shift;
    soft_extended::U128 expected;
  } kShifts[] = {
      {{0x8000000000000000, 0x0000000000000001}, 1, {0x4000000000000000, 0x0000000000000001}},
      {{0x8000000000000000, 0x0000000000000003}, 1, {0x4000000000000000, 0x0000000000000001}},
      {{0x0000000000000001, 0x8000000000000000}, 63, {0x0000000000000000, 0x0000000000000003}},
      {{0x0000000000000001, 0x4000000000000000}, 63, {0x0000000000000000, 0x0000000000000003}},
      {{0x0000000000000001, 0x0000000000000000}, 63, {0x0000000000000000, 0x0000000000000002}},
      {{0xC000000000000000, 0x0000000000000001}, 64, {0x0000000000000000, 0xC000000000000001}},
      {{0xC000000000000000, 0x0000000000000000}, 64, {0x0000000000000000, 0xC000000000000000}},
      {{0x8000000000000003, 0x0000000000000000}, 65, {0x0000000000000000, 0x4000000000000001}},
      {{0x8000000000000000, 0x0000000000000001}, 65, {0x0000000000000000, 0x4000000000000001}},
      {{0x8000000000000000, 0x0000000000000000}, 65, {0x0000000000000000, 0x4000000000000000}},
      {{0x8000000000000000, 0x0000000000000001}, 127, {0x0000000000000000, 0x0000000000000001}},
      {{0x4000000000000000, 0x0000000000000000}, 127, {0x0000000000000000, 0x0000000000000001}},
      {{0x8000000000000000, 0x0000000000000000}, 127, {0x0000000000000000, 0x0000000000000001}},
      {{0x0000000000000000, 0x0000000000000001}, 200, {0x0000000000000000, 0x0000000000000001}},
      {{0x0000000000000000, 0x0000000000000000}, 200, {0x0000000000000000, 0x0000000000000000}},
      {{0x123456789ABCDEF0, 0x0FEDCBA987654321}, 0, {0x123456789ABCDEF0, 0x0FEDCBA987654321}},
  };
  for (const auto& c : kShifts) {
    const soft_extended::U128 y = soft_extended::ShiftRightJam(c.x, c.shift);
    EXPECT_TRUE(y.hi == c.expected.hi && y.lo == c.expected.lo)
        << std::hex << c.x.hi << ' ' << c.x.lo << " >> " << std::dec << c.shift << ": " << std::hex
        << y.hi << ' ' << y.lo;
  }
}

// The integer square root at the edges of its remainder: r^2 (remainder 0), r^2 + 2r (the
// largest remainder r keeps) and r^2 + 2r + 1 = (r + 1)^2, for r = 2^63, 2^63 + 2^31 + 5,
// 2^64 - 1 and floor(sqrt 2 * 2^63).
TEST(SoftExtendedKernels, SquareRootRemaindersAtTheirLimits) {
  const struct {
    soft_extended::U128 n;
    std::uint64_t root;
    soft_extended::U128 remainder;
  } kRoots[] = {
      {{0x4000000000000000, 0x0000000000000000}, 0x8000000000000000, {0, 0}},
      {{0x4000000000000001, 0x0000000000000000}, 0x8000000000000000, {1, 0}},
      {{0x4000000000000001, 0x0000000000000001}, 0x8000000000000001, {0, 0}},
      {{0x4000000080000005, 0x4000000500000019}, 0x8000000080000005, {0, 0}},
      {{0x4000000080000006, 0x4000000600000023}, 0x8000000080000005, {1, 0x000000010000000A}},
      {{0x4000000080000006, 0x4000000600000024}, 0x8000000080000006, {0, 0}},
      {{0xFFFFFFFFFFFFFFFE, 0x0000000000000001}, 0xFFFFFFFFFFFFFFFF, {0, 0}},
      {{0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}, 0xFFFFFFFFFFFFFFFF, {1, 0xFFFFFFFFFFFFFFFE}},
      {{0x7FFFFFFFFFFFFFFF, 0x8171055344676410}, 0xB504F333F9DE6484, {0, 0}},
      {{0x8000000000000000, 0xEB7AEBBB38242D18}, 0xB504F333F9DE6484, {1, 0x6A09E667F3BCC908}},
      {{0x8000000000000000, 0xEB7AEBBB38242D19}, 0xB504F333F9DE6485, {0, 0}},
  };
  for (const auto& c : kRoots) {
    soft_extended::U128 remainder{~std::uint64_t{0}, ~std::uint64_t{0}};
    const std::uint64_t root = soft_extended::SquareRoot128(c.n, remainder);
    EXPECT_TRUE(root == c.root && remainder.hi == c.remainder.hi && remainder.lo == c.remainder.lo)
        << std::hex << c.n.hi << ' ' << c.n.lo << ": " << root << ' ' << remainder.hi << ' '
        << remainder.lo;
  }
}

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

// Divisors whose upper 32-bit half is smallest (2^31) or largest, with a lower half of zero or
// all ones, against numerators just under the divisor times 2^64: the quotient's 32-bit digit
// estimates then run furthest over (by two). And partial remainders that reach exactly 2^32
// after one correction, in the upper digit and in the lower: (2^32 - 1) d1 + 2^32 - d1, for d1
// the divisor's upper half.
TEST(SoftExtendedKernels, DivideAtDigitEstimateLimits) {
  const std::uint64_t kDivisors[] = {0x8000000000000000, 0x8000000000000001, 0x80000000FFFFFFFF,
                                     0x8000000100000000, 0xFFFFFFFF00000000, 0xFFFFFFFFFFFFFFFF,
                                     0xC0000000FFFFFFFF, 0x80000001FFFFFFFE};
  const std::uint64_t kLows[] = {
      0, 1, 0x00000000FFFFFFFF, 0xFFFFFFFF00000000, 0xFFFFFFFFFFFFFFFF, 0x7FFFFFFF80000000};
  for (const std::uint64_t d : kDivisors) {
    const std::uint64_t d1 = d >> 32;
    const std::uint64_t carrying = 0xFFFFFFFF * d1 + (0x100000000 - d1);
    std::vector<Wide> numerators;
    for (const std::uint64_t hi :
         {d - 1, d - 2, d >> 1, std::uint64_t{0x7FFFFFFFFFFFFFFF}, carrying}) {
      for (const std::uint64_t lo : kLows) numerators.push_back((static_cast<Wide>(hi) << 64) | lo);
    }
    for (const std::uint64_t upperDigit : {0u, 1u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
      numerators.push_back(((static_cast<Wide>(upperDigit) * d + carrying) << 32) | 0xFFFFFFFF);
      numerators.push_back((static_cast<Wide>(upperDigit) * d + carrying) << 32);
    }
    for (const Wide wide : numerators) {
      if (wide >> 64 >= d) continue;  // 2^31 d1 + 2^31 is d itself when d's lower half is 0
      const soft_extended::U128 n{static_cast<std::uint64_t>(wide >> 64),
                                  static_cast<std::uint64_t>(wide)};
      std::uint64_t remainder;
      const std::uint64_t q = soft_extended::Divide128By64(n, d, remainder);
      EXPECT_EQ(q, static_cast<std::uint64_t>(wide / d))
          << std::hex << n.hi << ' ' << n.lo << ' ' << d;
      EXPECT_EQ(remainder, static_cast<std::uint64_t>(wide % d));
    }
  }
}
#endif

#if LDBL_MANT_DIG == 64

using test::Bits;
using test::Compare;
using test::COperandGenerator;
using test::MakeLongDouble;
using test::OPERATIONS;
using test::SameBits;

const test::Operation& Op(const std::string& name) {
  for (const test::Operation& op : OPERATIONS) {
    if (name == op.name) return op;
  }
  std::abort();
}

class CSoftExtendedTest : public testing::Test {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

TEST_F(CSoftExtendedTest, DoublesEnterExactlyAndStoreBack) {
  COperandGenerator generator(1);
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

TEST_F(CSoftExtendedTest, EveryOperationMatchesTheX87) {
  for (const test::Operation& op : OPERATIONS) {
    COperandGenerator generator(std::hash<std::string>()(op.name));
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

TEST_F(CSoftExtendedTest, ExactTiesRoundToEvenAsTheX87) {
  for (const test::Operation& op : OPERATIONS) {
    COperandGenerator generator(7);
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

TEST_F(CSoftExtendedTest, StoreRoundsTiesToEvenIncludingDoubleSubnormals) {
  COperandGenerator generator(11);
  for (int i = 0; i < 100000; ++i) {
    const long double x = generator.StoreTie();
    volatile long double hard = x;
    const double expected = static_cast<double>(hard);
    ASSERT_TRUE(SameBits(expected, SoftExtended::FromLongDouble(x).Store()))
        << Bits(x) << " -> " << std::hexfloat << expected;
  }
}

// The hardware as a second oracle for the hand-worked tables.
long double ToLongDouble(X87Bits x) {
  return MakeLongDouble(x.signExponent >> 15, x.signExponent & 0x7FFF, x.significand);
}

TEST_F(CSoftExtendedTest, HandWorkedCasesAgreeWithTheX87) {
  for (const HandCase& c : HAND_CASES) {
    const long double hard = Op(c.operation).hard(ToLongDouble(c.a), ToLongDouble(c.b));
    EXPECT_TRUE(SameBits(hard, ToLongDouble(c.expected)))
        << Hex(c.a) << ' ' << c.operation << ' ' << Hex(c.b) << ": x87 " << Bits(hard);
  }
  for (const HandStore& s : HAND_STORES) {
    volatile long double x = ToLongDouble(s.x);
    EXPECT_EQ(Hex(static_cast<double>(x)), Hex(std::bit_cast<double>(s.expected))) << Hex(s.x);
  }
}

TEST_F(CSoftExtendedTest, NaNsPropagateAsOnTheX87) {
  const long double quiet = MakeLongDouble(false, 0x7FFF, (std::uint64_t{3} << 62) | 99);
  const long double bigger = MakeLongDouble(true, 0x7FFF, (std::uint64_t{3} << 62) | 100);
  const long double signalling = MakeLongDouble(false, 0x7FFF, (std::uint64_t{1} << 63) | 5);
  const long double sameOtherSign = MakeLongDouble(true, 0x7FFF, (std::uint64_t{3} << 62) | 99);
  const long double operands[] = {quiet, bigger, signalling, sameOtherSign, 1.0L, INFINITY, 0.0L};
  for (const test::Operation& op : OPERATIONS) {
    for (long double a : operands) {
      for (long double b : operands) {
        EXPECT_EQ(Compare(op, a, b), "");
      }
    }
  }
}

#else

TEST(CSoftExtendedTest, NeedsTheX87ToCompareWith) {
  GTEST_SKIP() << "long double is not the x87 format: the hand-worked cases above still ran";
}

#endif

}  // namespace
}  // namespace palvenor
