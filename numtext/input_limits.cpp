#include "numtext/input_limits.h"

#include "numtext/number_text.h"

namespace palvenor {

std::string RangeMessage(double minimum, double maximum) {
  std::string message(kRangeMessageTemplate);
  const std::string low = FormatFieldNumber(minimum);
  const std::string high = FormatFieldNumber(maximum);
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
                                         const std::array<double, kInputFieldCount>& values) {
  const FieldLimits& limits = kExchangeTable[check.field];
  switch (check.rule) {
    case InputRule::kIsNumber:
      break;
    case InputRule::kInRange:
      if (IsOutOfRange(values[check.field], limits.minimum, limits.maximum)) {
        return RangeMessage(limits.minimum, limits.maximum);
      }
      break;
    case InputRule::kInnerNoLargerThanOuter:
      if (IsInnerLargerThanOuter(values[0], values[1])) return std::string(kDiameterOrderMessage);
      break;
  }
  return std::nullopt;
}

CoilInputCheck CheckCoilInputs(const std::array<std::string_view, kInputFieldCount>& texts) {
  CoilInputCheck check;
  for (const InputCheck& rule : kInputChecks) {
    std::optional<std::string> refusal;
    if (rule.rule == InputRule::kIsNumber) {
      const std::optional<double> value = ParseFieldNumber(texts[rule.field]);
      if (value) check.values[rule.field] = *value;
      if (!value) refusal = std::string(kNotANumberMessage);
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
