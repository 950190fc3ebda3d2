// A master coil slit lengthwise into narrower coils, with an edge trim on both sides.
//
// Every slit coil has the master's stored length and weighs what the window's weight formula
// gives for its own width with that length (the master's metal). The scrap is all of the width
// no slit coil takes: the two edge trims and anything left over, W - sum(count x width). Widths
// and trims are taken as typed, that is as the shortest decimals that read back as their
// doubles (3 x 416.6 + 2 x 0.1 fills 1250 exactly, though the doubles' sum exceeds it): the sum
// and the check are exact decimal arithmetic, sum(count x width) + 2 x trim may equal the
// master's width, never exceed it; the scrap width is rounded once from the exact difference, and
// its weight is the formula's for that width.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "plan/metal.h"
#include "plan/plan_input.h"
#include "plan/units.h"

namespace palvenor {

struct Slit {
  double width = 0;  // in units.size; each slit coil is a coil the window accepts (30 to 3000 mm)
  double count = 0;  // a whole number of coils of this width, at least 1
};

struct SlittingRequest {
  MasterCoil master;  // in units.size
  std::vector<Slit> slits;
  double edgeTrim = 0;  // taken off each of the two edges, in units.size
  PlanUnits units;
};

struct SlitCoil {
  double width = 0;  // in units.size, as requested
  double count = 0;
  double weight = 0;          // of one coil of this width, in the user's unit
  double weightPerWidth = 0;  // of one coil: its weight / its width in mm, rounded, converted
};

struct SlittingPlan {
  std::optional<PlanRefusal> refusal;  // when set, nothing below holds
  double length = 0;                   // every coil's: the master's, in the user's unit
  double weight = 0;                   // the master's, in the user's unit
  std::vector<SlitCoil> coils;         // in the order requested
  double scrapWidth = 0;               // in units.size
  double scrapWeight = 0;              // in the user's unit
};

// Refusals: the master's inputs and the density as for a cut plan; no slits; for each slit in
// order, its width as the window refuses a width (not a number, outside 30 to 3000 mm) and a
// count that is not a whole number of at least 1; an edge trim that is not a number or below
// 0; and slits with trims wider than the master, however large the counts or widths.
// Bounded time whatever the number of slits: they are checked and added in order, and the first
// refused one, or the first that no longer fits, ends it (slits of at least 30 mm fill any
// master within 100 coils).
SlittingPlan PlanSlitting(const SlittingRequest& request);

}  // namespace palvenor
