// The first worked coil's stored intermediates to 17 digits, and inputs outside the worked
// table, against the MPFR reference model.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "calc/coil.h"
#include "calc/fpu.h"
#include "mpfr_reference.h"
#include "tests/calc/worked_coils.h"

namespace palvenor {
namespace {

using test::Digits17;

TEST(CoilIntermediates, StartUpCoilMatchesWorkedIntermediates) {
  InitFloatingPoint();
  // The reference exposes its stored intermediates; the worked values pin the reference,
  // and the program's functions must agree with both.
  const test::ReferenceIntermediates r = test::ReferenceSheetLength(1300, 760, 2);
  EXPECT_EQ(Digits17(r.kd), "0.31847516215272559");
  EXPECT_EQ(Digits17(r.thetaIn), "1192.7595990858206");
  EXPECT_EQ(Digits17(r.thetaOut), "2040.9645745408131");
  EXPECT_EQ(Digits17(r.arcSinhIn), "7.7771722485096557");
  EXPECT_EQ(Digits17(r.arcSinhOut), "8.3143250463225531");
  EXPECT_EQ(Digits17(r.sIn), "226.54471713686996");
  EXPECT_EQ(Digits17(r.length), "436.76662578552487");

  EXPECT_EQ(Digits17(ArcSinh(r.thetaIn)), "7.7771722485096557");
  EXPECT_EQ(Digits17(ArcSinh(r.thetaOut)), "8.3143250463225531");
  const double length = ComputeSheetLength(1300, 760, 2);
  EXPECT_EQ(Digits17(length), "436.76662578552487");
  EXPECT_EQ(Digits17(ComputeCoilWeight(1000, length, 2)), "6857.2360248327395");
}

TEST(CoilReference, NegativeInputsFollowTheSteps) {
  InitFloatingPoint();
  // A negative thickness flips the pitch; the reference model says what comes out.
  const double length = ComputeSheetLength(1300, 760, -2);
  EXPECT_EQ(length, test::ReferenceSheetLength(1300, 760, -2).length);
  EXPECT_EQ(ComputeCoilWeight(-1000, 10, 2), test::ReferenceCoilWeight(-1000, 10, 2));
}

}  // namespace
}  // namespace palvenor
