// One coil given by its inner diameter, width and thickness and one of its outer diameter,
// length and weight, as texts in chosen units and metal: the texts of the quantities it lacks,
// or the refusal. Knows neither CSV nor the command line, so that the page calls the same code
// as palvenor-calc.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plan/metal.h"
#include "plan/units.h"

namespace palvenor::batch {

// A coil's quantities, in the order of palvenor-calc's columns.
enum class CoilQuantity { OUTER_DIAMETER, INNER_DIAMETER, WIDTH, THICKNESS, LENGTH, WEIGHT };
inline constexpr std::size_t COIL_QUANTITY_COUNT = 6;

// The units and the metal of a request.
struct CoilSettings {
  PlanUnits units;
  double density = STEEL_DENSITY;  // kg/m³
};

// A column of a coil list: a quantity and its unit, named as the quantity, '_' and the unit's
// symbol: outer_diameter_mm or _in, inner_diameter_mm or _in, width_mm or _in, thickness_mm or
// _in, length_m or _ft, weight_kg or _lb.
struct CoilColumn {
  CoilQuantity quantity;
  bool imperial;  // in, ft or lb
};

// The column a header field names: its name in any ASCII case, blanks and tabs around it
// ignored; nothing for any other text.
std::optional<CoilColumn> FindCoilColumn(std::string_view name);
std::string CoilColumnName(CoilColumn column);
// The quantity's column in the given units.
CoilColumn ColumnInUnits(CoilQuantity quantity, const PlanUnits& units);

struct CoilRowResult {
  // The outer diameter, length and weight the row did not give, as they are to be printed (the
  // outer diameter as the shortest text that reads back as it, length and weight to 15
  // significant digits); empty for the others and when refused.
  std::array<std::string, COIL_QUANTITY_COUNT> computed;
  // Set when refused: the quantity the refusal names, if it names one (not for a row that gives
  // none or several of outer diameter, length and weight, nor for the density).
  std::optional<CoilQuantity> refusedQuantity;
  std::string refusal;  // empty: computed
};

// Row-level refusals.
inline constexpr std::string_view NONE_GIVEN_MESSAGE =
    "Please enter the outer diameter, the length or the weight.";
inline constexpr std::string_view SEVERAL_GIVEN_MESSAGE =
    "Please enter only one of the outer diameter, the length and the weight.";

// texts in CoilQuantity order, in settings.units. Given exactly one of outer diameter, length
// and weight, reads the numbers as the window reads its fields and computes the rest: from the
// outer diameter as the window computes (its checks in its order, then the density); from a
// length or weight the least outer diameter reaching it (SolveOuterDiameter: the inner
// diameter, width and thickness as the window checks them, the density, then the target).
// Which one is given: `only` when the row has room for no other (a list whose header names
// just one of them, one coil given by options), its text read as the window reads a field even
// when blank; otherwise the one whose text is not blank, refused unless there is exactly one.
CoilRowResult ComputeCoilRow(const std::array<std::string_view, COIL_QUANTITY_COUNT>& texts,
                             const CoilSettings& settings,
                             std::optional<CoilQuantity> only = std::nullopt);

}  // namespace palvenor::batch
