// What the planner refuses, with which words, and the checks its inputs share. A rule the
// window has (a number, its range, the inner diameter no larger than the outer) refuses with
// the window's words; the planner's own rules have their own messages below.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "plan/metal.h"
#include "plan/units.h"

namespace palvenor {

// The input a refusal names.
enum class PlanField {
  UNITS,
  OUTER_DIAMETER,
  INNER_DIAMETER,
  WIDTH,
  THICKNESS,
  DENSITY,
  TARGET,
  LIMIT,
  PIECE_COUNT,
  CORE_DIAMETER,
  SLIT_LIST,   // the slit list as a whole: no slits in it
  SLIT_WIDTH,  // one slit's width or count: PlanRefusal::slit says which
  SLIT_COUNT,
  EDGE_TRIM,
};

// A master coil as a cut or a slitting request gives it, in the request's size unit.
struct MasterCoil {
  double outerDiameter = 0;
  double innerDiameter = 0;
  double width = 0;
  double thickness = 0;
  double density = STEEL_DENSITY;  // kg/m³
};

struct PlanRefusal {
  PlanField field;
  std::size_t slit = 0;  // the refused slit's position, for SLIT_WIDTH and SLIT_COUNT
  std::string message;
};

// The planner's own refusals.
inline constexpr std::string_view TARGET_NOT_POSITIVE_MESSAGE =
    "Please enter a target greater than 0.";
// %1: the largest value a coil in the outer diameter's range reaches, with its unit.
inline constexpr std::string_view TARGET_UNREACHABLE_MESSAGE =
    "No coil within the outer diameter's range reaches this target; the largest reaches %1.";
// %1: the least outer diameter the window takes for the shape (300 mm, or the inner diameter
// when larger), with its unit; %2: what that coil already holds, with its unit.
inline constexpr std::string_view TARGET_BELOW_SMALLEST_MESSAGE =
    "The smallest coil of this shape, %1 across, already holds %2.";
inline constexpr std::string_view LIMIT_NOT_POSITIVE_MESSAGE =
    "Please enter a limit greater than 0.";
// %1: the most pieces a plan may hold.
inline constexpr std::string_view TOO_MANY_PIECES_MESSAGE =
    "This limit would cut the coil into more than %1 pieces.";
inline constexpr std::string_view WHOLE_PIECE_COUNT_MESSAGE =
    "Please enter a whole number of pieces.";
inline constexpr std::string_view EMPTY_PIECE_MESSAGE =
    "The coil holds too little sheet for this plan: a piece would be empty.";
inline constexpr std::string_view NO_SLITS_MESSAGE = "Please enter at least one slit width.";
inline constexpr std::string_view SLIT_COUNT_MESSAGE =
    "Please enter a whole number of slit coils, at least 1.";
inline constexpr std::string_view EDGE_TRIM_NEGATIVE_MESSAGE =
    "Please enter an edge trim of at least 0.";
inline constexpr std::string_view SLITS_TOO_WIDE_MESSAGE =
    "The slits and the two edge trims are wider than the coil.";
inline constexpr std::string_view UNKNOWN_METAL_MESSAGE =
    "Please enter a density in kg/m³ or a metal: steel, stainless, aluminium, copper or brass.";

// Checks one of the window's four inputs (EXCHANGE_TABLE row 0..3) given in the user's unit:
// a number, and within the row's range once in millimetres. A range refusal states the range
// in the user's unit. On success *millimetres holds the value in millimetres.
std::optional<PlanRefusal> CheckWindowInput(double value, SizeUnit unit, std::size_t row,
                                            PlanField field, double* millimetres);

// A density in kg/m³: a number within [MIN_DENSITY, MAX_DENSITY].
std::optional<PlanRefusal> CheckDensity(double density);

// "%1", "%2", ... in a template replaced by the texts in order.
std::string FillMessage(std::string_view messageTemplate,
                        std::initializer_list<std::string_view> texts);

// A value as the window shows results (15 significant digits), a blank and its unit symbol.
std::string ValueWithUnit(double value, std::string_view unit);

}  // namespace palvenor
