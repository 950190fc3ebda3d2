#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "numtext/input_limits.h"

namespace palvenor {
namespace {

TEST(RangeMessage, FormatsTheLimitsAsFieldsShowNumbers) {
  const char* expected[] = {
      "Please enter a number between 300 and 2150.", "Please enter a number between 130 and 1000.",
      "Please enter a number between 30 and 3000.",  "Please enter a number between 0.3 and 30.",
      "Please enter a number between 0 and 100000.", "Please enter a number between 0 and 10000.",
  };
  for (std::size_t row = 0; row < kExchangeTable.size(); ++row) {
    EXPECT_EQ(RangeMessage(kExchangeTable[row].minimum, kExchangeTable[row].maximum),
              expected[row]);
  }
}

TEST(RangeTest, BothLimitsBelongToTheRangeAndNaNPasses) {
  EXPECT_FALSE(IsOutOfRange(0.3, 0.3, 30));
  EXPECT_FALSE(IsOutOfRange(30, 0.3, 30));
  EXPECT_TRUE(IsOutOfRange(0.29, 0.3, 30));
  EXPECT_TRUE(IsOutOfRange(30.000000000000004, 0.3, 30));
  EXPECT_FALSE(IsOutOfRange(std::nan(""), 0.3, 30));
}

struct CheckCase {
  std::array<std::string_view, 4> texts;  // D, d, G, t
  int refusedField;                       // -1: accepted
  const char* message;
};

const CheckCase kCheckCases[] = {
    {{"1300", "760", "1000", "2"}, -1, ""},
    {{"760", "760", "1000", "2"}, -1, ""},  // equal diameters stay accepted
    {{"1300", "abc", "1000", "2"}, 1, "Please enter a number."},
    {{"5000", "800", "1000", "2"}, 0, "Please enter a number between 300 and 2150."},
    {{"1300", "760", "1000", "0"}, 3, "Please enter a number between 0.3 and 30."},
    {{"1300", "760", "0", "x"}, 2, "Please enter a number between 30 and 3000."},
    {{"1300", "760", "1000", ""}, 3, "Please enter a number."},
    {{"300", "1000", "1000", "2"},
     1,
     "Please enter an inner diameter no larger than the outer diameter."},
    // The diameter check comes only after all four fields pass.
    {{"300", "1000", "1000", "0"}, 3, "Please enter a number between 0.3 and 30."},
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.texts[0] << ',' << c.texts[1] << ',' << c.texts[2] << ',' << c.texts[3];
}

class CheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, RefusesTheFirstFailingFieldThenTheDiameters) {
  const CheckCase& c = GetParam();
  const CoilInputCheck check = CheckCoilInputs(c.texts);
  if (c.refusedField < 0) {
    EXPECT_FALSE(check.refusedField.has_value()) << check.refusal;
    return;
  }
  ASSERT_TRUE(check.refusedField.has_value());
  EXPECT_EQ(*check.refusedField, static_cast<std::size_t>(c.refusedField));
  EXPECT_EQ(check.refusal, c.message);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckTest, testing::ValuesIn(kCheckCases));

TEST(CheckTest, AcceptedValuesAreTheNumbersRead) {
  const CoilInputCheck check = CheckCoilInputs({"2150", " 130", "3e3", ".3"});
  ASSERT_FALSE(check.refusedField.has_value());
  EXPECT_EQ(check.values, (std::array<double, 4>{2150, 130, 3000, 0.3}));
}

}  // namespace
}  // namespace palvenor
