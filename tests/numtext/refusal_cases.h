// Texts the Calculate command refuses, with the field it names and its words: one table that
// the window's tests, the batch calculator's tests and the rule tests all run, so "refuses what
// the window refuses, with the same words" is checked, not hoped. Messages written out in full.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string_view>

namespace palvenor::test {

struct RefusalCase {
  const char* name;
  std::array<std::string_view, 4> texts;    // D, d, G, t
  std::optional<std::size_t> refusedField;  // 0..3; nothing when the coil is accepted
  std::string_view message;
};

inline constexpr RefusalCase REFUSAL_CASES[] = {
    {.name = "Accepted",
     .texts = {"1300", "760", "1000", "2"},
     .refusedField = std::nullopt,
     .message = ""},
    {.name = "EqualDiametersAccepted",
     .texts = {"760", "760", "1000", "2"},
     .refusedField = std::nullopt,
     .message = ""},
    {.name = "InnerNotANumber",
     .texts = {"1300", "abc", "1000", "2"},
     .refusedField = 1,
     .message = "Please enter a number."},
    {.name = "OuterAboveRange",
     .texts = {"5000", "800", "1000", "2"},
     .refusedField = 0,
     .message = "Please enter a number between 300 and 2150."},
    {.name = "ThicknessZero",
     .texts = {"1300", "760", "1000", "0"},
     .refusedField = 3,
     .message = "Please enter a number between 0.3 and 30."},
    // The first failing rule wins: the width's range before the thickness's text.
    {.name = "WidthRangeBeforeThicknessText",
     .texts = {"1300", "760", "0", "x"},
     .refusedField = 2,
     .message = "Please enter a number between 30 and 3000."},
    {.name = "EmptyThickness",
     .texts = {"1300", "760", "1000", ""},
     .refusedField = 3,
     .message = "Please enter a number."},
    {.name = "InnerLargerThanOuter",
     .texts = {"300", "1000", "1000", "2"},
     .refusedField = 1,
     .message = "Please enter an inner diameter no larger than the outer diameter."},
    // The diameter rule runs only after all four fields pass.
    {.name = "DiametersAfterTheFourFields",
     .texts = {"300", "1000", "1000", "0"},
     .refusedField = 3,
     .message = "Please enter a number between 0.3 and 30."},
    {.name = "InnerBelowRange",
     .texts = {"1300", "129.99", "1000", "2"},
     .refusedField = 1,
     .message = "Please enter a number between 130 and 1000."},
    {.name = "DecimalComma",
     .texts = {"1300", "760", "1000", "2,5"},
     .refusedField = 3,
     .message = "Please enter a number."},
    {.name = "TooLargeForADouble",
     .texts = {"1e400", "760", "1000", "2"},
     .refusedField = 0,
     .message = "Please enter a number between 300 and 2150."},
};

}  // namespace palvenor::test
