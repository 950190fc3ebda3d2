// Units of the planner: millimetres or inches for diameters, widths and thickness, metres or feet
// for sheet length, kilograms or pounds for weight, and weight per width (kg per mm of width or
// pounds per inch of width, PIW). The model itself works in millimetres, metres and kilograms.
//
// Each conversion is one correctly rounded operation on the exact factor. The factors are exact
// by definition (1 in = 25.4 mm, 1 ft = 0.3048 m, 1 lb = 0.45359237 kg) but are not doubles:
// x * 25.4 multiplies by the double nearest 25.4 and x * 254 / 10 rounds twice. So every
// conversion here is x * p / q for integers p and q, evaluated exactly on integers and rounded
// once to the nearest double (ties to even), subnormal and overflowing results included.
#pragma once

#include <cstdint>
#include <string_view>

namespace palvenor {

enum class SizeUnit { MILLIMETRE, INCH };   // outer and inner diameter, width, thickness
enum class LengthUnit { METRE, FOOT };      // sheet length
enum class WeightUnit { KILOGRAM, POUND };  // weight; also picks kg/mm or lb/in (PIW)

// What a target or a limit measures: sheet length, weight, or weight per width (in the unit
// PlanUnits::weight picks: kg/mm or lb/in).
enum class PlanQuantity { LENGTH, WEIGHT, WEIGHT_PER_WIDTH };

struct PlanUnits {
  SizeUnit size = SizeUnit::MILLIMETRE;
  LengthUnit length = LengthUnit::METRE;
  WeightUnit weight = WeightUnit::KILOGRAM;
};

// x * numerator / denominator, rounded once to the nearest double (ties to even). Both integers
// lie in [1, 2^32). Infinities, NaN and zeros pass through unchanged.
double ScaleExactly(double x, std::uint32_t numerator, std::uint32_t denominator);

double InchesToMillimetres(double inches);
double MillimetresToInches(double millimetres);
double FeetToMetres(double feet);
double MetresToFeet(double metres);
double PoundsToKilograms(double pounds);
double KilogramsToPounds(double kilograms);
// Weight per width: kilograms per millimetre of width to pounds per inch of width, and back.
double KilogramsPerMillimetreToPiw(double kilogramsPerMillimetre);
double PiwToKilogramsPerMillimetre(double piw);

// From the user's unit into the model's and back: identities for the metric units.
double SizeToMillimetres(double value, SizeUnit unit);
double SizeFromMillimetres(double millimetres, SizeUnit unit);
double LengthFromMetres(double metres, LengthUnit unit);
double WeightFromKilograms(double kilograms, WeightUnit unit);
double WeightPerWidthFromKilogramsPerMillimetre(double kilogramsPerMillimetre, WeightUnit unit);

// Unit symbols for messages: "mm", "in", "m", "ft", "kg", "lb", "kg/mm", "lb/in".
std::string_view UnitSymbol(SizeUnit unit);
std::string_view UnitSymbol(LengthUnit unit);
std::string_view UnitSymbol(WeightUnit unit);
std::string_view WeightPerWidthSymbol(WeightUnit unit);
std::string_view QuantitySymbol(PlanQuantity quantity, const PlanUnits& units);

}  // namespace palvenor
