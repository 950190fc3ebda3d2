// Differential test: the hardware backend, the integer one (SoftExtended), the test-only MPFR
// backend and the independent MPFR reference must agree bit for bit on random coils inside and
// far outside the input ranges.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "calc/coil_model.h"
#include "calc/extended.h"
#include "calc/fpu.h"
#include "mpfr_extended.h"
#include "mpfr_reference.h"
#include "numtext/number_text.h"
#include "tests/common/random_coils.h"

namespace palvenor {
namespace {

// Equal bits, or both NaN with the same sign (payloads are not part of the model).
::testing::AssertionResult SameDouble(double expected, double actual) {
  const bool same =
      std::isnan(expected)
          ? std::isnan(actual) && std::signbit(expected) == std::signbit(actual)
          : std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << expected << " vs " << actual;
}

using Coil = test::RandomCoil;

// Inside the calculator's ranges most of the time, sometimes anywhere a double can be.
class CCoilGenerator {
 public:
  explicit CCoilGenerator(std::uint64_t seed) : m_random(seed) {}

  Coil Next() {
    switch (m_random() % 4) {
      case 0:
        return {Any(), Any(), Any(), Any()};
      case 1:
        return {Whole(300, 2150), Whole(130, 1000), Whole(30, 3000), Tenths(3, 300)};
      default:
        return test::MakeRandomCoil(m_random, test::CoilSpread::FIELDS_APART);
    }
  }

 private:
  double Whole(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(m_random);
  }
  double Tenths(int low, int high) { return Whole(low, high) / 10.0; }
  // Any bit pattern but NaN: sign, magnitude and subnormals included.
  double Any() {
    for (;;) {
      const double value = std::bit_cast<double>(m_random());
      if (!std::isnan(value)) return value;
    }
  }
  std::mt19937_64 m_random;
};

// One backend's length and weight of a coil; the weight from the reference's length, so that a
// wrong length does not hide a right weight or the other way round.
struct Results {
  double length, weight;
};

template <class X>
Results Compute(const Coil& c, double referenceLength) {
  return {ComputeSheetLengthWith<X>(c.D, c.d, c.t),
          ComputeCoilWeightWith<X>(c.G, referenceLength, c.t)};
}

TEST(BackendDifferential, HardwareSoftwareAndReferenceAgree) {
  InitFloatingPoint();
  CCoilGenerator generator(20261215);
  int disagreements = 0;
  for (int i = 0; i < 100000 && disagreements < 5; ++i) {
    const Coil c = generator.Next();
    const double reference = test::ReferenceSheetLength(c.D, c.d, c.t).length;
    const double weightRef = test::ReferenceCoilWeight(c.G, reference, c.t);
    const Results mpfr = Compute<test::MpfrExtended>(c, reference);
    const Results soft = Compute<SoftExtended>(c, reference);
    // Without the x87 the hardware backend is not this arithmetic: leave it out there.
    const Results hardware =
        CLongDoubleExtended::AVAILABLE ? Compute<CLongDoubleExtended>(c, reference) : soft;
    const bool ok = SameDouble(reference, hardware.length) && SameDouble(reference, mpfr.length) &&
                    SameDouble(reference, soft.length) && SameDouble(weightRef, hardware.weight) &&
                    SameDouble(weightRef, mpfr.weight) && SameDouble(weightRef, soft.weight);
    if (!ok) {
      ++disagreements;
      ADD_FAILURE() << std::hexfloat << "D=" << c.D << " d=" << c.d << " G=" << c.G << " t=" << c.t
                    << "\n length x87/mpfr/soft/ref " << hardware.length << ' ' << mpfr.length
                    << ' ' << soft.length << ' ' << reference << "\n weight x87/mpfr/soft/ref "
                    << hardware.weight << ' ' << mpfr.weight << ' ' << soft.weight << ' '
                    << weightRef;
    }
  }
}

// Every step in plain double precision, for contrast.
struct PlainDouble {
  double v;
  PlainDouble(double x) : v(x) {}  // NOLINT
  friend PlainDouble operator+(PlainDouble a, PlainDouble b) { return a.v + b.v; }
  friend PlainDouble operator-(PlainDouble a, PlainDouble b) { return a.v - b.v; }
  friend PlainDouble operator*(PlainDouble a, PlainDouble b) { return a.v * b.v; }
  friend PlainDouble operator/(PlainDouble a, PlainDouble b) { return a.v / b.v; }
  friend PlainDouble Sqrt(PlainDouble a) { return std::sqrt(a.v); }
  double Store() const { return v; }
};

TEST(BackendDifferential, PlainDoublesWouldDiffer) {
  // The model is not plain double arithmetic: where the arcs nearly cancel the last printed
  // digits move (0.157730712166284 m in doubles against 0.157730712166383 m).
  InitFloatingPoint();
  const double plain = ComputeSheetLengthWith<PlainDouble>(760, 760, 2);
  EXPECT_EQ(FormatFieldNumber(plain), "0.157730712166284");
  EXPECT_EQ(FormatFieldNumber(ComputeSheetLengthWith<Extended>(760, 760, 2)), "0.157730712166383");
  EXPECT_EQ(FormatFieldNumber(ComputeSheetLengthWith<SoftExtended>(760, 760, 2)),
            "0.157730712166383");
}

}  // namespace
}  // namespace palvenor
