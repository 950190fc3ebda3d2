// The shortest text of a double: read back by the window's reader it is the same double, and
// no text with fewer digits is.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "numtext/number_text.h"
#include "plan/plan_text.h"

namespace palvenor {
namespace {

TEST(FormatShortestNumber, Table) {
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {1300, "1300"},
      {1300.0000000000002, "1300.0000000000002"},
      {2150, "2150"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {1219.2, "1219.2"},
      {0.00001, "0.00001"},
      {0.0000015, "1.5e-006"},
      {1e16, "10000000000000000"},
      {1e17, "1e+017"},
      {123456789012345680.0, "1.2345678901234568e+017"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.0, "0"},
      {-0.0, "0"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
  };
  for (const auto& row : rows) EXPECT_EQ(FormatShortestNumber(row.value), row.text);
}

// The significant digits of a decimal text and its exponent: value = 0.ddd x 10^point.
struct Digits {
  std::string digits;
  int point = 0;
};

Digits ReadDigits(const std::string& text) {
  Digits d;
  std::size_t i = text[0] == '-' ? 1 : 0;
  int beforePoint = 0;
  bool seenPoint = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      seenPoint = true;
      continue;
    }
    if (d.digits.empty() && text[i] == '0') {
      if (seenPoint) --beforePoint;
      continue;
    }
    d.digits += text[i];
    if (!seenPoint) ++beforePoint;
  }
  d.point = beforePoint + (i < text.size() ? std::stoi(text.substr(i + 1)) : 0);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();  // not significant
  return d;
}

std::string Text(const Digits& d) { return "0." + d.digits + "e" + std::to_string(d.point); }

// The digits one shorter, cut off and rounded up.
void ExpectNoShorterText(double x, const Digits& d) {
  if (d.digits.size() < 2) return;
  Digits down = d;
  down.digits.pop_back();
  Digits up = down;
  int i = static_cast<int>(up.digits.size()) - 1;
  while (i >= 0 && up.digits[i] == '9') up.digits[i--] = '0';
  if (i >= 0) {
    ++up.digits[i];
  } else {
    up.digits.insert(0, "1");
    up.digits.pop_back();
    ++up.point;
  }
  for (const Digits& shorter : {down, up}) {
    const std::optional<double> back = ParseFieldNumber(Text(shorter));
    EXPECT_FALSE(back && *back == std::fabs(x)) << Text(shorter) << " reads as " << x;
  }
}

TEST(FormatShortestNumber, ReadsBackAsTheSameDoubleWithNoDigitToSpare) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t exponent = random() % 2047;  // finite
    const double x = std::bit_cast<double>((random() & 0x800FFFFFFFFFFFFFu) | (exponent << 52));
    if (x == 0) continue;
    const std::string text = FormatShortestNumber(x);
    const std::optional<double> back = ParseFieldNumber(text);
    ASSERT_TRUE(back) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(x)) << text;
    ExpectNoShorterText(x, ReadDigits(text));
  }
}

TEST(FormatShortestNumber, DiametersAreWrittenWithoutExponent) {
  // Every double an outer diameter can be: plain digits, so a field shows them as typed.
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> diameter(130, 2150);
  for (int i = 0; i < 10000; ++i) {
    const std::string text = FormatShortestNumber(diameter(random));
    ASSERT_EQ(text.find('e'), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace palvenor
