// Doubles to and from text as std::to_chars and std::from_chars give them, on every platform:
// where the C++ library has them (Linux, Windows, aarch64) this checks the table against them;
// in the WebAssembly build, against the replacement. The shortest digits are Python's repr of
// each double; the form is the shorter of positional and d.ddde±XX, positional on a tie.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "batch/double_text.h"

namespace palvenor::batch {
namespace {

struct TextCase {
  double value;
  const char* text;
};

const TextCase SHORTEST_CASES[] = {
    {0.1, "0.1"},
    {0.1 + 0.2, "0.30000000000000004"},  // needs 17 digits
    {8479.471875, "8479.471875"},        // 8479.471874999999 with 16
    {100.0, "100"},                      // "1e+02" is longer
    {123456.0, "123456"},
    {1e20, "1e+20"},      // 21 digits positional
    {1.5e-7, "1.5e-07"},  // "0.00000015" is longer
    {0.001, "0.001"},     // as long as "1e-03": positional
    {-2.5, "-2.5"},
    {0.0, "0"},
    {5e-324, "5e-324"},  // the smallest subnormal
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
};

TEST(DoubleText, ShortestTextReadsBackAsTheSameDouble) {
  for (const TextCase& c : SHORTEST_CASES) {
    EXPECT_EQ(ShortestDoubleText(c.value), c.text);
    EXPECT_EQ(ReadDoubleText(c.text), c.value) << c.text;
  }
}

TEST(DoubleText, OnlyTheWholeTextInFromCharsFormIsRead) {
  EXPECT_EQ(ReadDoubleText("-12.5e3"), -12500.0);
  EXPECT_EQ(ReadDoubleText(".5"), 0.5);
  EXPECT_EQ(ReadDoubleText("1E2"), 100.0);
  for (const char* refused :
       {"", "-", "+1", " 1", "1 ", "1x", "0x10", "1e", "e5", "--1", "1e999", "1e-400"}) {
    EXPECT_EQ(ReadDoubleText(refused), std::nullopt) << '"' << refused << '"';
  }
}

}  // namespace
}  // namespace palvenor::batch
