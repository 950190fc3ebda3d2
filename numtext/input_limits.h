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
inline constexpr std::array<FieldLimits, 6> EXCHANGE_TABLE = {{
    {IDC_OUTER_DIAMETER, 300, 2150},
    {IDC_INNER_DIAMETER, 130, 1000},
    {IDC_WIDTH, 30, 3000},
    {IDC_THICKNESS, 0.3, 30},
    {IDC_WEIGHT, 0, 100000},
    {IDC_LENGTH, 0, 10000},
}};
inline constexpr std::size_t INPUT_FIELD_COUNT = 4;

// "Please enter a number between %1 and %2." with both limits formatted as fields show numbers.
std::string RangeMessage(double minimum, double maximum);

// True when value lies outside [minimum, maximum]; NaN is never outside.
bool IsOutOfRange(double value, double minimum, double maximum);

// A coil whose inner diameter exceeds its outer one is refused (equal diameters are accepted).
bool IsInnerLargerThanOuter(double outerDiameter, double innerDiameter);

// The refusal rules of the four inputs, one table for the window's exchange and for the batch
// calculator, so both refuse the same texts in the same order with the same words.
enum class InputRule {
  IS_NUMBER,                   // the field's text reads as a number: NOT_A_NUMBER_MESSAGE
  IN_RANGE,                    // its number lies within the field's limits: RangeMessage
  INNER_NO_LARGER_THAN_OUTER,  // d <= D, checked once all four passed: DIAMETER_ORDER_MESSAGE
};

struct InputCheck {
  InputRule rule;
  std::size_t field;  // the row in EXCHANGE_TABLE (0..3) that the rule reads and a refusal names
};

inline constexpr std::array<InputCheck, 2 * INPUT_FIELD_COUNT + 1> INPUT_CHECKS = {{
    {InputRule::IS_NUMBER, 0},
    {InputRule::IN_RANGE, 0},
    {InputRule::IS_NUMBER, 1},
    {InputRule::IN_RANGE, 1},
    {InputRule::IS_NUMBER, 2},
    {InputRule::IN_RANGE, 2},
    {InputRule::IS_NUMBER, 3},
    {InputRule::IN_RANGE, 3},
    {InputRule::INNER_NO_LARGER_THAN_OUTER, 1},
}};

// The refusal of a rule that judges numbers already read (IN_RANGE, INNER_NO_LARGER_THAN_OUTER),
// or nothing when the values pass. `values` holds the four inputs in exchange order.
std::optional<std::string> NumberRefusal(const InputCheck& check,
                                         const std::array<double, INPUT_FIELD_COUNT>& values);

// Result of checking the four input texts in window order (D, d, G, t).
struct CoilInputCheck {
  std::array<double, INPUT_FIELD_COUNT> values{};  // valid when refusal is empty
  std::optional<std::size_t> refusedField;         // index 0..3 of the refused field
  std::string refusal;                             // the window's exact message
};

// Reads and tests the four texts as the Calculate command does, by INPUT_CHECKS: the first
// rule that fails gives the refusal.
CoilInputCheck CheckCoilInputs(const std::array<std::string_view, INPUT_FIELD_COUNT>& texts);

}  // namespace palvenor
