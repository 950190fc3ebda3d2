// The unit conversions, each one rounding of the exact product, and the metals. Expected values
// are the exact decimal results (worked by hand, written to enough digits that the compiler's
// correctly rounded reading of the literal is the correctly rounded result).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "calc/coil.h"
#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "plan/metal.h"
#include "plan/units.h"

namespace palvenor {
namespace {

struct Conversion {
  const char* name;
  double (*convert)(double);
  double input;
  double expected;
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

class CConversionTable : public testing::TestWithParam<Conversion> {};

TEST_P(CConversionTable, GivesTheExactResultRoundedOnce) {
  const Conversion& c = GetParam();
  EXPECT_EQ(c.convert(c.input), c.expected) << c.name;
  // Negative values are the mirror image.
  EXPECT_EQ(c.convert(-c.input), -c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CConversionTable,
    testing::Values(
        Conversion{"1 in", InchesToMillimetres, 1, 25.4},
        Conversion{"0.5 in", InchesToMillimetres, 0.5, 12.7},
        Conversion{"48 in", InchesToMillimetres, 48, 1219.2},
        Conversion{"72.25 in", InchesToMillimetres, 72.25, 1835.15},
        Conversion{"254 mm", MillimetresToInches, 254, 10},
        Conversion{"1 mm", MillimetresToInches, 1, 0.0393700787401574803149606299212598425},
        Conversion{"1300 mm", MillimetresToInches, 1300, 51.1811023622047244094488188976377953},
        Conversion{"1 ft", FeetToMetres, 1, 0.3048},
        Conversion{"0.5 ft", FeetToMetres, 0.5, 0.1524},
        Conversion{"1000 ft", FeetToMetres, 1000, 304.8},
        Conversion{"1 m", MetresToFeet, 1, 3.28083989501312335958005249343832021},
        Conversion{"1 lb", PoundsToKilograms, 1, 0.45359237},
        Conversion{"2000 lb", PoundsToKilograms, 2000, 907.18474},
        Conversion{"100000 lb", PoundsToKilograms, 100000, 45359.237},
        Conversion{"1 kg", KilogramsToPounds, 1, 2.20462262184877580722973801345027034},
        Conversion{"1000 kg", KilogramsToPounds, 1000, 2204.62262184877580722973801345027034},
        Conversion{"1 kg/mm", KilogramsPerMillimetreToPiw, 1,
                   55.9974145949589055036353455416368666},
        Conversion{"1 lb/in", PiwToKilogramsPerMillimetre, 1,
                   0.0178579673228346456692913385826771654}),
    [](const testing::TestParamInfo<Conversion>& info) {
      return "Row" + std::to_string(info.index);
    });

TEST(ScaleExactly, TiesGoToEven) {
  // (2^52 + 1) x 3 = 3 x 2^52 + 3 lies halfway between the doubles 3 x 2^52 + 2 and + 4
  // (spacing 2 there); + 4 has the even significand. Through a division the same.
  const double x = 0x1p52 + 1;
  EXPECT_EQ(ScaleExactly(x, 3, 1), 0x1p52 * 3 + 4);
  EXPECT_EQ(ScaleExactly(x, 6, 2), 0x1p52 * 3 + 4);
  // (2^52 + 3) x 3 = 3 x 2^52 + 9: halfway between + 8 (even) and + 10.
  EXPECT_EQ(ScaleExactly(0x1p52 + 3, 3, 1), 0x1p52 * 3 + 8);
  // Just beyond a tie the remainder of the division decides: (2^52 + 1) x 3 x 1000 / 999 is
  // not a tie, and is above 3 x 2^52 + 3.
  EXPECT_EQ(ScaleExactly(x, 3000, 1000), 0x1p52 * 3 + 4);
}

TEST(ScaleExactly, SubnormalAndOverflowingResultsAreRoundedOnce) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(ScaleExactly(3 * tiny, 1, 2), 2 * tiny);  // 1.5 units: to even
  EXPECT_EQ(ScaleExactly(5 * tiny, 1, 2), 2 * tiny);  // 2.5 units: to even
  EXPECT_EQ(ScaleExactly(7 * tiny, 1, 2), 4 * tiny);  // 3.5 units: to even
  EXPECT_EQ(ScaleExactly(tiny, 1, 3), 0.0);           // a third of a unit
  EXPECT_EQ(ScaleExactly(tiny, 2, 3), tiny);          // two thirds
  // DBL_MIN x 5/127 is subnormal: 2^-1022 x 5/127 = 2^-1074 x 2^52 x 5/127; worked by hand:
  // 2^52 x 5 = 22517998136852480, / 127 = 177307071943720.3149..., so 177307071943720 units.
  EXPECT_EQ(ScaleExactly(DBL_MIN, 5, 127), 177307071943720 * tiny);
  EXPECT_EQ(ScaleExactly(DBL_MAX, 127, 5), INFINITY);
  EXPECT_EQ(ScaleExactly(-DBL_MAX, 127, 5), -INFINITY);
}

TEST(ScaleExactly, SpecialValuesPassThrough) {
  EXPECT_EQ(ScaleExactly(INFINITY, 5, 127), INFINITY);
  EXPECT_EQ(ScaleExactly(-INFINITY, 127, 5), -INFINITY);
  EXPECT_TRUE(std::isnan(ScaleExactly(NAN, 127, 5)));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ScaleExactly(0.0, 127, 5)), 0u);
  EXPECT_TRUE(std::signbit(ScaleExactly(-0.0, 127, 5)));
}

TEST(ScaleExactly, UnitFactorsLeaveEveryDoubleAlone) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    // Any sign and significand, any exponent but the one of infinity and NaN.
    const std::uint64_t exponent = random() % 2047;
    const double x = std::bit_cast<double>((random() & 0x800FFFFFFFFFFFFFu) | (exponent << 52));
    ASSERT_EQ(ScaleExactly(x, 1, 1), x);
    ASSERT_EQ(ScaleExactly(x, 4294967291u, 4294967291u), x);
  }
}

TEST(Metals, NamesGiveTheirDensities) {
  EXPECT_EQ(FindMetalDensity("steel"), 7850);
  EXPECT_EQ(FindMetalDensity("Stainless"), 7930);
  EXPECT_EQ(FindMetalDensity("ALUMINIUM"), 2700);
  EXPECT_EQ(FindMetalDensity("aluminum"), 2700);
  EXPECT_EQ(FindMetalDensity("copper"), 8960);
  EXPECT_EQ(FindMetalDensity("brass"), 8500);
  EXPECT_EQ(FindMetalDensity("iron"), std::nullopt);
  EXPECT_EQ(FindMetalDensity(""), std::nullopt);
  EXPECT_EQ(FindMetalDensity("steel "), std::nullopt);
  EXPECT_EQ(FindMetalDensity("İron"), std::nullopt);
}

TEST(Metals, DensityFactorsAreTheDensitiesOverAMillionRoundedOnce) {
  // The window's steel factor, given by its bits.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(DensityFactor(7850)), 0x3F8013A92A305532u);
  EXPECT_EQ(DensityFactor(7930), 0.00793);
  EXPECT_EQ(DensityFactor(2700), 0.0027);
  EXPECT_EQ(DensityFactor(8960), 0.00896);
  EXPECT_EQ(DensityFactor(8500), 0.0085);
  EXPECT_EQ(DensityFactor(1234.5), 0.0012345);
}

TEST(Metals, TheWeightStepsWithTheSteelFactorAreTheWindowsWeight) {
  InitFloatingPoint();
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> width(30, 3000), length(0, 15000), thickness(0.3, 30);
  for (int i = 0; i < 200000; ++i) {
    const double G = width(random), L = length(random), t = thickness(random);
    ASSERT_EQ(ComputeWeightWithFactor(G, L, t, DensityFactor(STEEL_DENSITY)),
              ComputeCoilWeight(G, L, t))
        << G << ' ' << L << ' ' << t;
  }
  // Steel through either entry point is the window's.
  EXPECT_EQ(ComputeMetalWeight(1000, 436.76662578552487, 2, DensityFactor(7850)),
            ComputeCoilWeight(1000, 436.76662578552487, 2));
}

TEST(Metals, OtherDensitiesScaleTheWorkedCoil) {
  InitFloatingPoint();
  // The first worked coil, 1000 mm wide, 2 mm thick, L = 436.76662578552487 m. Hand
  // calculation: 1000 x L x 2 x (density / 10^6), to 15 digits.
  const double L = 436.76662578552487;
  const struct {
    double density;
    const char* weight;
  } rows[] = {
      {2700, "2358.53977924183"}, {7930, "6927.11868495842"}, {8960, "7826.8579340766"},
      {8500, "7425.03263835392"}, {7850, "6857.23602483274"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormatFieldNumber(ComputeMetalWeight(1000, L, 2, DensityFactor(row.density))),
              row.weight)
        << row.density;
  }
}

}  // namespace
}  // namespace palvenor
