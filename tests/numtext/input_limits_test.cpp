/*
 * Checks coil input limits from the message's wording, through the bare range test, to the check
 * of four field texts, which gives either a refused field with its message or the numbers read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "numtext/input_limits.h"
#include "tests/numtext/refusal_cases.h"

namespace palvenor {
namespace {

TEST(RangeMessage, FormatsTheLimitsAsFieldsShowNumbers) {
  const char* expected[] = {
      "Please enter a number between 300 and 2150.", "Please enter a number between 130 and 1000.",
      "Please enter a number between 30 and 3000.",  "Please enter a number between 0.3 and 30.",
      "Please enter a number between 0 and 100000.", "Please enter a number between 0 and 10000.",
  };
  // The loop counts the table's rows, so the expected texts need one entry for each row, in the
  // same order.
  for (std::size_t row = 0; row < EXCHANGE_TABLE.size(); ++row) {
    EXPECT_EQ(RangeMessage(EXCHANGE_TABLE[row].minimum, EXCHANGE_TABLE[row].maximum),
              expected[row]);
  }
}

TEST(RangeTest, BothLimitsBelongToTheRangeAndNaNPasses) {
  EXPECT_FALSE(IsOutOfRange(0.3, 0.3, 30));
  EXPECT_FALSE(IsOutOfRange(30, 0.3, 30));
  EXPECT_TRUE(IsOutOfRange(0.29, 0.3, 30));
  // This is the next double above 30, so the comparison allows no tolerance.
  EXPECT_TRUE(IsOutOfRange(30.000000000000004, 0.3, 30));
  EXPECT_FALSE(IsOutOfRange(std::nan(""), 0.3, 30));
}

class CCheckTest : public testing::TestWithParam<test::RefusalCase> {};

TEST_P(CCheckTest, RefusesByTheRuleTable) {
  const test::RefusalCase& c = GetParam();
  const CoilInputCheck check = CheckCoilInputs(c.texts);
  EXPECT_EQ(check.refusedField, c.refusedField) << check.refusal;
  EXPECT_EQ(check.refusal, c.message);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CCheckTest, testing::ValuesIn(test::REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CCheckTest, AcceptedValuesAreTheNumbersRead) {
  // Each value sits on a limit of its own row (2150 highest, 130 lowest, 3000 highest, 0.3
  // lowest), written with a blank, an exponent or no leading zero.
  const CoilInputCheck check = CheckCoilInputs({"2150", " 130", "3e3", ".3"});
  ASSERT_FALSE(check.refusedField.has_value());
  EXPECT_EQ(check.values, (std::array<double, 4>{2150, 130, 3000, 0.3}));
}

}  // namespace
}  // namespace palvenor
