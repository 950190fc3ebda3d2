// A master coil cut into pieces as it is unwound from the outside: each piece within a limit
// (a crane's or a truck's weight, a decoiler's weight per width, a length), or a given number
// of pieces as equal as the model allows.
//
// The pieces are measured with the master's computed values. The master with outer diameter
// D_0 = D is unwound down to D_1, where it is cut, then down to D_2, and so on. Piece i runs from
// D_(i-1) down to D_i: its length is L(D_(i-1)) - L(D_i) and its weight W(D_(i-1)) - W(D_i),
// where L and W are the window's stored results for the master's inner diameter, width and
// thickness with that outer diameter; each difference is rounded once (to the nearest double),
// then converted once into the user's unit. Weight per width is that weight divided by the
// width, rounded once, then converted. The last piece is the remainder, the master's coil at
// D_(n-1): its length L(D_(n-1)) and weight W(D_(n-1)). (At D = d the model still holds a
// short stub of sheet, as the window shows for equal diameters; it belongs to the last piece.)
// So the lengths, and the weights, add up to the master's, each piece to within its rounding.
//
// Within a limit: while the rest of the master exceeds the limit, D_i is the least double (in
// the user's size unit, no smaller than the inner diameter) at which the piece from D_(i-1)
// stays within the limit: the piece is as large as the limit allows, and one double lower it
// would exceed it. Equal pieces: D_i is the least double at which the master's length reaches
// (n - i) / n of the master's length (that fraction of the stored length, rounded once).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "plan/metal.h"
#include "plan/outer_diameter.h"
#include "plan/plan_input.h"
#include "plan/units.h"

namespace palvenor {

// The most pieces a plan holds: a plan beyond it is refused before any cut is searched. Time
// and memory stay bounded: each piece costs a few evaluations of the model (a few more with a
// core) and about 150 bytes; the most pieces with a core take about 0.1 s.
inline constexpr std::size_t MAX_CUT_PIECES = 10000;

enum class CutRule {
  WITHIN_LIMIT,  // each piece at most CutRequest::limit of CutRequest::quantity
  EQUAL_PIECES,  // CutRequest::pieceCount pieces of equal length
};

struct CutRequest {
  MasterCoil master;  // in units.size
  CutRule rule = CutRule::WITHIN_LIMIT;
  PlanQuantity quantity = PlanQuantity::WEIGHT;  // WITHIN_LIMIT: what the limit measures
  double limit = 0;                              // WITHIN_LIMIT: in the quantity's unit
  double pieceCount = 0;  // EQUAL_PIECES: a whole number from 1 to MAX_CUT_PIECES
  // When set, each piece is also rewound on a core of this diameter (units.size).
  std::optional<double> coreDiameter;
  PlanUnits units;
};

struct CutPiece {
  double startDiameter = 0;  // the master's outer diameter where the piece begins (units.size)
  double cutDiameter = 0;    // where it is cut off: D_i; the inner diameter for the last piece
  bool last = false;         // the remainder
  double length = 0, weight = 0, weightPerWidth = 0;  // the piece's, in the user's units
  // The piece rewound on the core: the least outer diameter whose coil's length, in the
  // user's unit, reaches the piece's; or that solve's refusal. Only with a core diameter.
  std::optional<DiameterSolution> rewound;
};

struct CutPlan {
  std::optional<PlanRefusal> refusal;  // when set, nothing below holds
  double length = 0, weight = 0;       // the master's, in the user's units
  std::vector<CutPiece> pieces;        // from the outside in
};

// Refusals: the master's four inputs as the window refuses them, the density, the core as the
// window refuses an inner diameter; then a limit that is not a number or not above 0, a piece
// count that is not a whole number from 1 to MAX_CUT_PIECES, a limit that would need more than
// MAX_CUT_PIECES pieces, and a plan whose pieces could not all hold sheet.
CutPlan PlanCuts(const CutRequest& request);

}  // namespace palvenor
