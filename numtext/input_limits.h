// The calculator's exchange table (fields, limits) and its refusal messages. Shared by the
// window's field exchange and by the batch calculator so both refuse with the same words.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "numtext/messages.h"

namespace palvenor {

inline constexpr int IDC_OUTER_DIAMETER = 3000;
inline constexpr int IDC_INNER_DIAMETER = 3001;
inline constexpr int IDC_WIDTH = 3002;
inline constexpr int IDC_WEIGHT = 3003;
inline constexpr int IDC_LENGTH = 3004;
inline constexpr int IDC_THICKNESS = 3005;

struct FieldLimits {
  int controlId;
  double minimum;
  double maximum;
};

// In exchange order: the four inputs (D, d, G, t), then weight and length.
inline constexpr std::array<FieldLimits, 6> kExchangeTable = {{
    {IDC_OUTER_DIAMETER, 300, 2150},
    {IDC_INNER_DIAMETER, 130, 1000},
    {IDC_WIDTH, 30, 3000},
    {IDC_THICKNESS, 0.3, 30},
    {IDC_WEIGHT, 0, 100000},
    {IDC_LENGTH, 0, 10000},
}};
inline constexpr std::size_t kInputFieldCount = 4;

// "Please enter a number between %1 and %2." with both limits formatted as fields show numbers.
std::string RangeMessage(double minimum, double maximum);

// True when value lies outside [minimum, maximum]; NaN is never outside.
bool IsOutOfRange(double value, double minimum, double maximum);

// The check made after the four inputs pass: a coil whose inner diameter exceeds its outer one
// is refused (equal diameters are accepted).
bool IsInnerLargerThanOuter(double outerDiameter, double innerDiameter);

// Result of checking the four input texts in window order (D, d, G, t).
struct CoilInputCheck {
  std::array<double, kInputFieldCount> values{};  // valid when refusal is empty
  std::optional<std::size_t> refusedField;        // index 0..3 of the refused field
  std::string refusal;                            // the window's exact message
};

// Reads and tests the four texts as the Calculate command does: the first failing field in
// order, then the diameter check (reported on the inner diameter, index 1).
CoilInputCheck CheckCoilInputs(const std::array<std::string_view, kInputFieldCount>& texts);

}  // namespace palvenor
