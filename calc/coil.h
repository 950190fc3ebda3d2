// Coil formulas: sheet length on a coil and the coil's weight.
// Every step's rounding is fixed (see coil_model.h); the 15 printed digits depend on it.
#pragma once

namespace palvenor {

// Sheet length in metres of a coil with outer diameter D, inner diameter d and sheet
// thickness t, all in millimetres. Tests nothing: every double gives its IEEE 754 result.
double ComputeSheetLength(double D, double d, double t);

// ln(x + sqrt(x*x + 1)) in the coil model's arithmetic (not the library's asinh).
double ArcSinh(double x);

// Coil weight in kilograms from width G (mm), the stored length L (m) and thickness t (mm).
double ComputeCoilWeight(double G, double L, double t);

}  // namespace palvenor
