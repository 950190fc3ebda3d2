// The planner's view of the window's model: a coil whose outer diameter varies while its inner
// diameter, width, thickness and metal stay, evaluated with the window's own functions; a
// smooth stand-in in plain doubles that only steers the search; and the exact solve of the
// outer diameter shared by the diameter planner and the cut plan. Internal to plan/.
#pragma once

#include <optional>

#include "plan/outer_diameter.h"
#include "plan/plan_input.h"
#include "plan/units.h"

namespace palvenor {

struct CoilShape {  // millimetres; the density as DensityFactor gives it
  double innerDiameter, width, thickness, densityFactor;
};

struct CoilValues {  // the window's stored results: metres and kilograms
  double length, weight;
};

// A master coil's inputs in the window's order and with its words: the four fields, the
// diameters' order, then the density. On success *shape (but its density factor) and
// *outerDiameterMm hold them in millimetres.
std::optional<PlanRefusal> CheckMasterCoil(const MasterCoil& master, SizeUnit unit,
                                           CoilShape* shape, double* outerDiameterMm);

// ComputeSheetLength, then the weight from that stored length.
CoilValues ComputeCoilValues(const CoilShape& shape, double outerDiameterMm);

// The quantity in the user's unit from a length (m) and a weight (kg) of a coil of the given
// width (mm): each conversion rounded once; weight per width is weight / width rounded once,
// then converted.
double QuantityValue(PlanQuantity quantity, const PlanUnits& units, double widthMm, double lengthM,
                     double weightKg);

// Approximately how much the quantity changes per metre of sheet (for Newton's steps).
double QuantityPerMetre(PlanQuantity quantity, const PlanUnits& units, const CoilShape& shape);
// Approximately how many millimetres one unit of size is.
double MillimetresPerSizeUnit(SizeUnit unit);

// The least x in unit with SizeToMillimetres(x) >= millimetres, and the greatest with <=.
double LeastSizeFrom(double millimetres, SizeUnit unit);
double GreatestSizeUpTo(double millimetres, SizeUnit unit);

// The spiral's length in plain double arithmetic with the library's functions: within a few
// ulps of the model, smooth, and cheap to invert.
class CSmoothCoil {
 public:
  CSmoothCoil(double innerDiameterMm, double thicknessMm);
  double Length(double outerDiameterMm) const;       // m
  double LengthSlope(double outerDiameterMm) const;  // m per mm of outer diameter
  double OuterDiameterFor(double lengthM) const;     // mm

 private:
  double Arc(double theta) const;  // arc length from the centre, m
  double Theta(double outerDiameterMm) const;

  double m_kd;
  double m_thickness;
  double m_innerArc;
};

// The least outer diameter (in units.size) in the window's range and no smaller than the
// shape's inner diameter whose coil reaches target in the quantity's unit, with that coil's
// results; or the refusal. The shape is already checked.
DiameterSolution SolveCheckedOuterDiameter(const CoilShape& shape, PlanQuantity quantity,
                                           double target, const PlanUnits& units);

}  // namespace palvenor
