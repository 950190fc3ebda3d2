/*
 * Turns one coil's texts into the quantities it lacks, and maps header names to quantities and
 * units and back. ComputeCoilRow decides which of outer diameter, length and weight is given,
 * parses the texts, and hands the numbers to ComputeForward for an outer diameter or to Solve for
 * the other two. Both stop at the first refusal and return it in the same result type as the
 * computed texts. Arrays here are indexed by CoilQuantity, so its order ties them together.
 */
#include "batch/coil_row.h"

#include <cmath>

#include "calc/coil.h"
#include "numtext/ascii_case.h"
#include "numtext/input_limits.h"
#include "numtext/messages.h"
#include "numtext/number_text.h"
#include "plan/outer_diameter.h"
#include "plan/plan_input.h"
#include "plan/plan_text.h"

namespace palvenor::batch {
namespace {

// In CoilQuantity order: FindCoilColumn casts an index here to the enum, and CoilColumnName casts
// back.
constexpr std::array<std::string_view, COIL_QUANTITY_COUNT> QUANTITY_NAMES = {
    "outer_diameter", "inner_diameter", "width", "thickness", "length", "weight"};

std::string_view UnitOf(CoilQuantity quantity, bool imperial) {
  switch (quantity) {
    case CoilQuantity::LENGTH:
      return UnitSymbol(imperial ? LengthUnit::FOOT : LengthUnit::METRE);
    case CoilQuantity::WEIGHT:
      return UnitSymbol(imperial ? WeightUnit::POUND : WeightUnit::KILOGRAM);
    default:
      return UnitSymbol(imperial ? SizeUnit::INCH : SizeUnit::MILLIMETRE);
  }
}

// The message must not be empty, since an empty refusal marks a computed row. The computed texts
// stay empty.
CoilRowResult Refused(std::optional<CoilQuantity> quantity, std::string message) {
  CoilRowResult result;
  result.refusedQuantity = quantity;
  result.refusal = std::move(message);
  return result;
}

// Translates the solver's field into the row's quantity. TARGET becomes the length or weight that
// was given; a field with no column, such as the density, names no quantity.
std::optional<CoilQuantity> QuantityOf(PlanField field, CoilQuantity target) {
  switch (field) {
    case PlanField::OUTER_DIAMETER:
      return CoilQuantity::OUTER_DIAMETER;
    case PlanField::INNER_DIAMETER:
      return CoilQuantity::INNER_DIAMETER;
    case PlanField::WIDTH:
      return CoilQuantity::WIDTH;
    case PlanField::THICKNESS:
      return CoilQuantity::THICKNESS;
    case PlanField::TARGET:
      return target;
    default:
      return std::nullopt;
  }
}

// From the outer diameter, as the window computes: its four checks in its order, the
// diameters' order, then the density.
CoilRowResult ComputeForward(const std::array<double, COIL_QUANTITY_COUNT>& values,
                             const CoilSettings& settings) {
  constexpr std::array<PlanField, INPUT_FIELD_COUNT> FIELDS = {
      PlanField::OUTER_DIAMETER, PlanField::INNER_DIAMETER, PlanField::WIDTH, PlanField::THICKNESS};
  // CoilQuantity and the exchange table share the window's order of the four inputs.
  std::array<double, INPUT_FIELD_COUNT> mm{};
  // Each check also fills mm[row], which the formulas below use in place of the raw value. The
  // first refusal ends the row, so with both width and thickness bad only the width (row 2) is
  // named.
  for (std::size_t row = 0; row < INPUT_FIELD_COUNT; ++row) {
    if (auto refusal =
            CheckWindowInput(values[row], settings.units.size, row, FIELDS[row], &mm[row])) {
      return Refused(static_cast<CoilQuantity>(row), std::move(refusal->message));
    }
  }
  const auto [outer, inner, width, thickness] = mm;
  if (IsInnerLargerThanOuter(outer, inner)) {
    return Refused(CoilQuantity::INNER_DIAMETER, std::string(DIAMETER_ORDER_MESSAGE));
  }
  if (auto refusal = CheckDensity(settings.density)) {
    return Refused(std::nullopt, std::move(refusal->message));
  }
  // The length stays in metres and the weight in kilograms until they are formatted: the weight is
  // computed from the unconverted length, so converting earlier would spoil it in imperial units.
  const double length = ComputeSheetLength(outer, inner, thickness);
  const double weight =
      ComputeMetalWeight(width, length, thickness, DensityFactor(settings.density));
  CoilRowResult result;
  result.computed[static_cast<std::size_t>(CoilQuantity::LENGTH)] =
      FormatFieldNumber(LengthFromMetres(length, settings.units.length));
  result.computed[static_cast<std::size_t>(CoilQuantity::WEIGHT)] =
      FormatFieldNumber(WeightFromKilograms(weight, settings.units.weight));
  return result;
}

// The target must be LENGTH or WEIGHT, as anything else would be treated as a weight. The numbers
// go to the solver as typed, together with their units, and its results are formatted without the
// conversion ComputeForward needs. Only the outer diameter and the one of length and weight that
// was not given are filled in.
CoilRowResult Solve(const std::array<double, COIL_QUANTITY_COUNT>& values,
                    const CoilSettings& settings, CoilQuantity target) {
  DiameterRequest request;
  request.innerDiameter = values[static_cast<std::size_t>(CoilQuantity::INNER_DIAMETER)];
  request.width = values[static_cast<std::size_t>(CoilQuantity::WIDTH)];
  request.thickness = values[static_cast<std::size_t>(CoilQuantity::THICKNESS)];
  request.density = settings.density;
  request.quantity = target == CoilQuantity::LENGTH ? PlanQuantity::LENGTH : PlanQuantity::WEIGHT;
  request.target = values[static_cast<std::size_t>(target)];
  request.units = settings.units;
  const DiameterSolution solution = SolveOuterDiameter(request);
  if (solution.refusal) {
    return Refused(QuantityOf(solution.refusal->field, target), solution.refusal->message);
  }
  CoilRowResult result;
  result.computed[static_cast<std::size_t>(CoilQuantity::OUTER_DIAMETER)] =
      FormatShortestNumber(solution.outerDiameter);
  if (target == CoilQuantity::LENGTH) {
    result.computed[static_cast<std::size_t>(CoilQuantity::WEIGHT)] =
        FormatFieldNumber(solution.weight);
  } else {
    result.computed[static_cast<std::size_t>(CoilQuantity::LENGTH)] =
        FormatFieldNumber(solution.length);
  }
  return result;
}

}  // namespace

std::optional<CoilColumn> FindCoilColumn(std::string_view name) {
  name = TrimFieldBlanks(name);
  // Splits at the last underscore because quantity names contain one themselves:
  // "outer_diameter_mm" gives "outer_diameter" and "mm", where the first underscore would give
  // "outer".
  const std::size_t underscore = name.rfind('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  const std::string_view quantityName = name.substr(0, underscore);
  const std::string_view unit = name.substr(underscore + 1);
  for (std::size_t i = 0; i < QUANTITY_NAMES.size(); ++i) {
    if (!EqualIgnoringCase(quantityName, QUANTITY_NAMES[i])) continue;
    const auto quantity = static_cast<CoilQuantity>(i);
    for (const bool imperial : {false, true}) {
      if (EqualIgnoringCase(unit, UnitOf(quantity, imperial)))
        return CoilColumn{quantity, imperial};
    }
    // The names are distinct, so no later entry can match: "width_kg" ends here, as a width has
    // only mm and in.
    return std::nullopt;
  }
  return std::nullopt;
}

std::string CoilColumnName(CoilColumn column) {
  std::string name(QUANTITY_NAMES[static_cast<std::size_t>(column.quantity)]);
  name += '_';
  name += UnitOf(column.quantity, column.imperial);
  return name;
}

// The size unit governs both diameters, the width and the thickness; length and weight each have
// their own, so a list may mix inches with kilograms.
CoilColumn ColumnInUnits(CoilQuantity quantity, const PlanUnits& units) {
  switch (quantity) {
    case CoilQuantity::LENGTH:
      return {quantity, units.length == LengthUnit::FOOT};
    case CoilQuantity::WEIGHT:
      return {quantity, units.weight == WeightUnit::POUND};
    default:
      return {quantity, units.size == SizeUnit::INCH};
  }
}

CoilRowResult ComputeCoilRow(const std::array<std::string_view, COIL_QUANTITY_COUNT>& texts,
                             const CoilSettings& settings, std::optional<CoilQuantity> only) {
  // With `only` set the count starts at 1 and the loop changes nothing, so texts in the other two
  // are ignored. Otherwise a row with an outer diameter and a weight counts 2 and is refused;
  // `given` is used only when the count is exactly 1.
  std::optional<CoilQuantity> given = only;
  int givenCount = only ? 1 : 0;
  for (CoilQuantity quantity :
       {CoilQuantity::OUTER_DIAMETER, CoilQuantity::LENGTH, CoilQuantity::WEIGHT}) {
    if (!only && !IsBlankField(texts[static_cast<std::size_t>(quantity)])) {
      given = quantity;
      ++givenCount;
    }
  }
  if (givenCount != 1) {
    return Refused(std::nullopt,
                   std::string(givenCount == 0 ? NONE_GIVEN_MESSAGE : SEVERAL_GIVEN_MESSAGE));
  }
  std::array<double, COIL_QUANTITY_COUNT> values{};
  // Every text is parsed, but each path looks only at the numbers it needs, so an unreadable text
  // in an unused column does not refuse the row.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = ParseFieldNumberOrNaN(texts[i]);
  if (*given == CoilQuantity::OUTER_DIAMETER) return ComputeForward(values, settings);
  return Solve(values, settings, *given);
}

}  // namespace palvenor::batch
