/*
 * Turns a metal's name into a density, a density into a weight factor and that factor into a coil
 * weight, with steel's exact factor sent to the window's own formula.
 */
#include "plan/metal.h"

#include "calc/coil.h"
#include "calc/coil_constants.h"
#include "calc/extended.h"
#include "numtext/ascii_case.h"

namespace palvenor {

std::optional<double> FindMetalDensity(std::string_view name) {
  // The table holds one spelling only, so the other is swapped for it before the search.
  if (EqualIgnoringCase(name, "aluminum")) name = "aluminium";
  for (const Metal& metal : METALS) {
    if (EqualIgnoringCase(name, metal.name)) return metal.density;
  }
  return std::nullopt;
}

double DensityFactor(double density) { return density / 1e6; }

double ComputeMetalWeight(double G, double L, double t, double densityFactor) {
  if (densityFactor == STEEL_DENSITY_FACTOR) return ComputeCoilWeight(G, L, t);
  return ComputeWeightWithFactor(G, L, t, densityFactor);
}

double ComputeWeightWithFactor(double G, double L, double t, double densityFactor) {
  Extended w = Extended(G) * Extended(L);
  w = w * Extended(t);
  w = w * Extended(densityFactor);
  return w.Store();
}

}  // namespace palvenor
