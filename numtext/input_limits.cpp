/*
 * Checks the four typed inputs and words the refusal. CheckCoilInputs walks INPUT_CHECKS in order,
 * parses texts into check.values and leaves the number rules to NumberRefusal, which reads those
 * values. The first refusal ends the walk, so a field's IS_NUMBER row must precede the rules that
 * read its number.
 */
#include "numtext/input_limits.h"

#include "numtext/number_text.h"

namespace palvenor {

std::string RangeMessage(double minimum, double maximum) {
  std::string message(RANGE_MESSAGE_TEMPLATE);
  const std::string low = FormatFieldNumber(minimum);
  const std::string high = FormatFieldNumber(maximum);
  // With the thickness limits the text becomes "between 0.3 and 30".
  message.replace(message.find("%1"), 2, low);
  message.replace(message.find("%2"), 2, high);
  return message;
}

bool IsOutOfRange(double value, double minimum, double maximum) {
  return value < minimum || value > maximum;
}

bool IsInnerLargerThanOuter(double outerDiameter, double innerDiameter) {
  return innerDiameter > outerDiameter;
}

std::optional<std::string> NumberRefusal(const InputCheck& check,
                                         const std::array<double, INPUT_FIELD_COUNT>& values) {
  const FieldLimits& limits = EXCHANGE_TABLE[check.field];
  switch (check.rule) {
    // This rule needs the text, which CheckCoilInputs parses itself, so here it passes.
    case InputRule::IS_NUMBER:
      break;
    case InputRule::IN_RANGE:
      if (IsOutOfRange(values[check.field], limits.minimum, limits.maximum)) {
        return RangeMessage(limits.minimum, limits.maximum);
      }
      break;
    case InputRule::INNER_NO_LARGER_THAN_OUTER:
      // Outer 500 with inner 600 passes both ranges and is refused only here.
      if (IsInnerLargerThanOuter(values[0], values[1])) return std::string(DIAMETER_ORDER_MESSAGE);
      break;
  }
  return std::nullopt;
}

CoilInputCheck CheckCoilInputs(const std::array<std::string_view, INPUT_FIELD_COUNT>& texts) {
  CoilInputCheck check;
  for (const InputCheck& rule : INPUT_CHECKS) {
    std::optional<std::string> refusal;
    if (rule.rule == InputRule::IS_NUMBER) {
      const std::optional<double> value = ParseFieldNumber(texts[rule.field]);
      if (value) check.values[rule.field] = *value;
      if (!value) refusal = std::string(NOT_A_NUMBER_MESSAGE);
    } else {
      refusal = NumberRefusal(rule, check.values);
    }
    if (refusal) {
      check.refusedField = rule.field;
      check.refusal = std::move(*refusal);
      return check;
    }
  }
  return check;
}

}  // namespace palvenor
