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

CoilInputCheck CheckCoilInputs(const std::array<std::string_view, kInputFieldCount>& texts) {
  CoilInputCheck check;
  for (std::size_t field = 0; field < kInputFieldCount; ++field) {
    const FieldLimits& limits = kExchangeTable[field];
    const std::optional<double> value = ParseFieldNumber(texts[field]);
    if (!value) {
      check.refusedField = field;
      check.refusal = kNotANumberMessage;
      return check;
    }
    check.values[field] = *value;
    if (IsOutOfRange(*value, limits.minimum, limits.maximum)) {
      check.refusedField = field;
      check.refusal = RangeMessage(limits.minimum, limits.maximum);
      return check;
    }
  }
  if (IsInnerLargerThanOuter(check.values[0], check.values[1])) {
    check.refusedField = 1;
    check.refusal = kDiameterOrderMessage;
  }
  return check;
}

}  // namespace palvenor
