/*
 * Checks single inputs against their limits and builds the texts that refusals carry. Window
 * inputs are compared in millimetres, but the message converts the limits back, so the user reads
 * them in the unit they typed.
 */
#include "plan/plan_input.h"

#include <cmath>

#include "numtext/input_limits.h"
#include "numtext/number_text.h"
#include "plan/metal.h"

namespace palvenor {

// row selects the limits in EXCHANGE_TABLE and must lie within it. *millimetres is written only on
// success.
std::optional<PlanRefusal> CheckWindowInput(double value, SizeUnit unit, std::size_t row,
                                            PlanField field, double* millimetres) {
  if (std::isnan(value)) return PlanRefusal{field, 0, std::string(NOT_A_NUMBER_MESSAGE)};
  const FieldLimits& limits = EXCHANGE_TABLE[row];
  const double mm = SizeToMillimetres(value, unit);
  if (IsOutOfRange(mm, limits.minimum, limits.maximum)) {
    return PlanRefusal{field, 0,
                       RangeMessage(SizeFromMillimetres(limits.minimum, unit),
                                    SizeFromMillimetres(limits.maximum, unit))};
  }
  *millimetres = mm;
  return std::nullopt;
}

std::optional<PlanRefusal> CheckDensity(double density) {
  if (std::isnan(density)) {
    return PlanRefusal{PlanField::DENSITY, 0, std::string(NOT_A_NUMBER_MESSAGE)};
  }
  if (IsOutOfRange(density, MIN_DENSITY, MAX_DENSITY)) {
    return PlanRefusal{PlanField::DENSITY, 0, RangeMessage(MIN_DENSITY, MAX_DENSITY)};
  }
  return std::nullopt;
}

// The texts replace %1, %2 and so on in order, each at its marker's first occurrence; a text
// without a marker is dropped. The marker has one digit, which limits a call to nine texts.
std::string FillMessage(std::string_view messageTemplate,
                        std::initializer_list<std::string_view> texts) {
  std::string message(messageTemplate);
  char marker[] = "%1";
  for (const std::string_view text : texts) {
    const std::size_t at = message.find(marker);
    if (at != std::string::npos) message.replace(at, 2, text);
    ++marker[1];
  }
  return message;
}

std::string ValueWithUnit(double value, std::string_view unit) {
  std::string text = FormatFieldNumber(value);
  text += ' ';
  text += unit;
  return text;
}

}  // namespace palvenor
