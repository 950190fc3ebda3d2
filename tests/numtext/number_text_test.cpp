// Reading and writing field texts: the accepted grammar, the zero rule, special values, and
// the same answers whatever the C locale says.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "numtext/number_text.h"
#include "tests/common/scoped_environment.h"

namespace palvenor {
namespace {

struct ReadCase {
  const char* text;
  std::optional<double> expected;  // nothing: "Please enter a number."
};

const ReadCase READ_CASES[] = {
    {"1300", 1300},
    {" 1300 ", 1300},
    {"\t1300\t", 1300},
    {"+1300", 1300},
    {"-35", -35},
    {"0.3", 0.3},
    {".3", 0.3},
    {"0.30", 0.3},
    {"3.", 3},
    {"1e3", 1000},
    {"1E+03", 1000},
    {"2.5e-1", 0.25},
    {"0", 0},
    {"0.0", 0},
    {"000", 0},
    {"00", 0},
    {"0e5", 0},
    {"1e400", std::numeric_limits<double>::infinity()},
    {"-1e400", -std::numeric_limits<double>::infinity()},
    {"0.1e-400", 0},  // underflows to zero, but begins with '0'
    {"4.9406564584124654e-324", 4.9406564584124654e-324},  // the smallest subnormal
    // The whole text counts, however long: nothing the user typed is ignored.
    {"00000000000000000000000000001300", 1300},
    {"0000000000000000000000000000000000000000000000000000000000000000000001300", 1300},
    {"1300                           x", std::nullopt},
    {"-0", std::nullopt},
    {"+0", std::nullopt},
    {".0", std::nullopt},
    {"1e-400", std::nullopt},  // underflows to zero without a leading '0'
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"1,5", std::nullopt},
    {"13 00", std::nullopt},
    {"1300x", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {".", std::nullopt},
    {"+", std::nullopt},
    {"--1", std::nullopt},
    {"1..2", std::nullopt},
    {"inf", std::nullopt},
    {"-Infinity", std::nullopt},
    {"NaN", std::nullopt},
    {"nan(123)", std::nullopt},
    {"0x10", std::nullopt},
    {"0x1p3", std::nullopt},
    {"1300\n", std::nullopt},  // only blanks and tabs are blank
    {"\xC2\xA0"
     "1300",
     std::nullopt},  // a no-break space is not a blank
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(CReadTest, ReadsOrRefuses) {
  const ReadCase& c = GetParam();
  const std::optional<double> value = ParseFieldNumber(c.text);
  ASSERT_EQ(value.has_value(), c.expected.has_value()) << '"' << c.text << '"';
  if (value) {
    EXPECT_EQ(*value, *c.expected) << '"' << c.text << '"';
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CReadTest, testing::ValuesIn(READ_CASES));

// The reader hands the number to the C library through a buffer of 64 characters, and a longer
// number another way. At 63, 64 and 65 characters the last one still decides the value. Both
// values are hand-made: 1 + 2^-53 (55 characters) lies exactly halfway between 1 and the next
// double, 1 + 2^-52, so with zeros after it the value rounds to even (1), and a final 1 rounds
// it up; 0.3 with zeros and a final exponent of 1 is 3, without that digit not a number.
// The blanks a field may have around its number: blanks and tabs, nothing else.
TEST(FieldBlanks, TrimmedOnBothSidesOnly) {
  const struct {
    const char* text;
    const char* trimmed;
  } rows[] = {
      {"", ""},
      {" \t ", ""},
      {" 12 ", "12"},
      {"\t3 x 4\t", "3 x 4"},
      {"\r5\n", "\r5\n"},
      {"\xC2\xA0"
       "7",
       "\xC2\xA0"
       "7"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TrimFieldBlanks(row.text), row.trimmed) << row.text;
    EXPECT_EQ(IsBlankField(row.text), std::string(row.trimmed).empty()) << row.text;
  }
}

TEST(ReadAtBufferLength, LastCharacterCounts) {
  const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
  const double above = 1.0 + 0x1p-52;
  for (const std::size_t length : {63u, 64u, 65u}) {
    const std::string zeros(length - halfway.size() - 1, '0');
    const std::string roundsUp = halfway + zeros + "1";
    const std::string ties = halfway + zeros + "0";
    const std::string tenfold = "0.3" + std::string(length - 5, '0') + "e1";
    ASSERT_EQ(roundsUp.size(), length);
    ASSERT_EQ(ties.size(), length);
    ASSERT_EQ(tenfold.size(), length);
    EXPECT_EQ(ParseFieldNumber(roundsUp), above) << length;
    EXPECT_EQ(ParseFieldNumber(ties), 1.0) << length;
    EXPECT_EQ(ParseFieldNumber(tenfold), 3.0) << length;
    // Blanks around the number are not part of it.
    EXPECT_EQ(ParseFieldNumber("  " + roundsUp + "\t "), above) << length;
    EXPECT_EQ(ParseFieldNumber(" " + ties + " "), 1.0) << length;
  }
}

struct FormatCase {
  double value;
  const char* expected;
};

const FormatCase FORMAT_CASES[] = {
    {2, "2"},
    {1300, "1300"},
    {100000, "100000"},
    {0.3, "0.3"},
    {1e-4, "0.0001"},
    {1e-5, "1e-005"},
    {1e15, "1e+015"},
    {1e20, "1e+020"},
    {123456789012345, "123456789012345"},
    {1234567890123456, "1.23456789012346e+015"},
    {2.0 / 3.0, "0.666666666666667"},
    {-356.959532626909, "-356.959532626909"},
    {1e300, "1e+300"},
    {4.9406564584124654e-324, "4.94065645841247e-324"},
    {0.0, "0"},
    {-0.0, "-0"},
    {std::numeric_limits<double>::infinity(), "inf"},
    {-std::numeric_limits<double>::infinity(), "-inf"},
    {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    {std::numeric_limits<double>::quiet_NaN(), "nan"},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.expected; }

class CFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(CFormatTest, WritesFifteenDigits) {
  EXPECT_EQ(FormatFieldNumber(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CFormatTest, testing::ValuesIn(FORMAT_CASES));

// Under a locale whose decimal separator is ',' the fields still read and write '.'.
TEST(NumberTextLocale, CommaLocaleChangesNothing) {
#if defined(_WIN32)
  const char* const kTurkish = "Turkish_Turkey.1254";
#else
  const char* const kTurkish = "tr_TR.UTF-8";
#endif
  const test::CScopedLocale turkish(kTurkish);
  if (!turkish.Active()) GTEST_SKIP() << kTurkish << " not available";
#if defined(__EMSCRIPTEN__)
  // musl accepts every locale name and keeps '.': there is no ',' to leak.
  GTEST_SKIP() << "the C library has no locale with ','";
#endif
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(ParseFieldNumber("0.3"), 0.3);
  EXPECT_EQ(ParseFieldNumber("1,5"), std::nullopt);
  EXPECT_EQ(FormatFieldNumber(436.766625785525), "436.766625785525");
  EXPECT_EQ(FormatFieldNumber(1e-5), "1e-005");
}

}  // namespace
}  // namespace palvenor
