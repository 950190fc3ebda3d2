// The sheet's metal: its density in kg/m³, given by number or by name, and the coil weight the
// window's formula gives for it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace palvenor {

struct Metal {
  std::string_view name;
  double density;  // kg/m³
};

// Steel first: the window's own metal.
inline constexpr std::array<Metal, 5> METALS = {{
    {"steel", 7850},
    {"stainless", 7930},
    {"aluminium", 2700},
    {"copper", 8960},
    {"brass", 8500},
}};

inline constexpr double STEEL_DENSITY = 7850;
// A density given by number lies in this range (kg/m³): from magnesium to beyond platinum.
inline constexpr double MIN_DENSITY = 1000;
inline constexpr double MAX_DENSITY = 25000;

// The density of a metal named in METALS (ASCII letters in any case; "aluminum" too), or nothing.
std::optional<double> FindMetalDensity(std::string_view name);

// Kilograms per millimetre of width, metre of length and millimetre of thickness: the density
// divided by 10^6 (one millimetre by one millimetre by one metre is 10^-6 m³), rounded once.
// For 7850 kg/m³ this is the window's steel factor, bit for bit.
double DensityFactor(double density);

// The coil's weight in kg for width G (mm), the stored length L (m) and thickness t (mm): the
// window's own ComputeCoilWeight for the steel factor, ComputeWeightWithFactor for any other.
double ComputeMetalWeight(double G, double L, double t, double densityFactor);

// The steps of the window's weight formula with densityFactor in place of the steel factor:
// ((G × L) × t) × factor, each product in the model's extended arithmetic, then stored.
double ComputeWeightWithFactor(double G, double L, double t, double densityFactor);

}  // namespace palvenor
