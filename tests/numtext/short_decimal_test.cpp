// The integer conversions against the C library's own strtod and printf, which are exact:
// the same double, the same text, wherever the conversions say they answer.
#include "numtext/short_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace palvenor {
namespace {

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

std::string Printf15(double value) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return std::string(buffer, static_cast<std::size_t>(length));
}

struct ReadCase {
  const char* text;
  bool answers;  // significant digits within 2^53 and the scale within 10^±22
};

const ReadCase READ_CASES[] = {
    {"1656", true},
    {"17.5", true},
    {"-35", true},
    {"+0.3", true},
    {".5", true},
    {"5.", true},
    {"0", true},
    {"-0", true},
    {"-0.000", true},
    {"000123.4500", true},
    {"1E+03", true},
    {"2.5e-1", true},
    {"1e22", true},
    {"1e23", false},
    {"1e-22", true},
    {"1e-23", false},
    {"0.0000000000000000000001", true},    // 10^-22
    {"0.00000000000000000000001", false},  // 10^-23
    {"123.456e-19", true},
    {"123.456e-20", false},
    {"9007199254740992", true},   // 2^53
    {"9007199254740993", false},  // 2^53 + 1: not a double
    {"0.1234567890123456", true},
    {"0.12345678901234567", false},  // 17 digits
    {"0.30000000000000004", false},
    {"1.50000000000000000000", false},
    {"0e99999", false},
    {"1e", false},
};

TEST(ShortDecimalValue, AnswersAsStrtodDoes) {
  for (const ReadCase& c : READ_CASES) {
    const std::optional<double> value = ShortDecimalValue(c.text);
    EXPECT_EQ(value.has_value(), c.answers) << c.text;
    if (value) {
      EXPECT_EQ(Bits(*value), Bits(std::strtod(c.text, nullptr))) << c.text;
    }
  }
}

TEST(ShortDecimalValue, RandomNumbersAsStrtod) {
  std::mt19937_64 random(20261215);
  int answered = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const int length = 1 + static_cast<int>(random() % 17);
    const int point = static_cast<int>(random() % (length + 2));
    for (int d = 0; d < length; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    if (const std::optional<double> value = ShortDecimalValue(text)) {
      ++answered;
      ASSERT_EQ(Bits(*value), Bits(std::strtod(text.c_str(), nullptr))) << text;
    }
  }
  EXPECT_GT(answered, 100000);
}

struct FormatCase {
  double value;
  bool answers;
};

const FormatCase FORMAT_CASES[] = {
    {0.0, true},
    {-0.0, true},
    {1.0, true},
    {-1000.0, true},
    {0.1, true},
    {84.0714391556207, true},
    {10856.3551167632, true},
    {1e15, true},
    {999999999999999.4, true},
    {999999999999999.5, true},   // a tie: rounds to even, up into the next power
    {1234567890123455.0, true},  // a tie that stays even below
    {1234567890123465.0, true},
    {0.0001, true},
    {0.00001, true},  // the first with an exponent below
    {0.000099999999999999995, true},
    {1e-8, true},
    {9.99e-9, false},
    {9.999999999999999e29, true},
    {1e30, false},
    {5e-324, false},
    {1.7976931348623157e308, false},
};

TEST(FormatPrecision15, WritesAsPrintfDoes) {
  for (const FormatCase& c : FORMAT_CASES) {
    std::string text = "untouched";
    EXPECT_EQ(FormatPrecision15(c.value, text), c.answers) << Printf15(c.value);
    EXPECT_EQ(text, c.answers ? Printf15(c.value) : "untouched") << Printf15(c.value);
  }
}

// Powers of ten and their neighbours, where the leading digit's place is decided, powers of
// two and theirs, where its estimate from the binary exponent steps, then random doubles over
// the whole range taken.
TEST(FormatPrecision15, EdgesAndRandomValuesAsPrintf) {
  std::string text;
  std::vector<double> powers;
  for (int e = -8; e < 30; ++e) powers.push_back(std::pow(10.0, e));
  for (int e = -27; e < 100; ++e) powers.push_back(std::ldexp(1.0, e));
  for (const double power : powers) {
    for (double v : {std::nextafter(power, 0.0), power, std::nextafter(power, 1e300)}) {
      if (v < 1e-8 || v >= 1e30) continue;
      ASSERT_TRUE(FormatPrecision15(-v, text)) << Printf15(v);
      ASSERT_EQ(text, Printf15(-v));
    }
  }
  std::mt19937_64 random(15122026);
  const std::uint64_t low = Bits(1e-8), high = Bits(1e30);
  for (int i = 0; i < 300000; ++i) {
    const double v = std::bit_cast<double>(low + random() % (high - low));
    ASSERT_TRUE(FormatPrecision15(v, text)) << Printf15(v);
    ASSERT_EQ(text, Printf15(v));
  }
}

}  // namespace
}  // namespace palvenor
