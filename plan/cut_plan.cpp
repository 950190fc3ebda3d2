/*
 * Cuts a master coil into pieces from the outside in, either under a limit or into equal lengths.
 * PlanCuts checks the inputs, then hands the shape to CCutter, which writes the pieces straight
 * into the plan. The cutter carries the current outer diameter and the coil's values there from
 * piece to piece: a cut searches for the next diameter, records the difference and makes that
 * diameter the new start. What is left becomes the last piece, and rewinding on a core follows
 * once the pieces are complete.
 */
#include "plan/cut_plan.h"

#include <cmath>
#include <string>

#include "numtext/input_limits.h"
#include "plan/least_double.h"
#include "plan/plan_model.h"

namespace palvenor {
namespace {

std::optional<PlanRefusal> CheckRule(const CutRequest& request) {
  if (request.rule == CutRule::WITHIN_LIMIT) {
    // NaN would fail the test below too, as no comparison with it holds; testing it first gives it
    // its own message.
    if (std::isnan(request.limit)) {
      return PlanRefusal{PlanField::LIMIT, 0, std::string(NOT_A_NUMBER_MESSAGE)};
    }
    if (!(request.limit > 0)) {
      return PlanRefusal{PlanField::LIMIT, 0, std::string(LIMIT_NOT_POSITIVE_MESSAGE)};
    }
    return std::nullopt;
  }
  const double count = request.pieceCount;
  if (std::isnan(count)) {
    return PlanRefusal{PlanField::PIECE_COUNT, 0, std::string(NOT_A_NUMBER_MESSAGE)};
  }
  if (IsOutOfRange(count, 1, MAX_CUT_PIECES)) {
    return PlanRefusal{PlanField::PIECE_COUNT, 0, RangeMessage(1, MAX_CUT_PIECES)};
  }
  if (count != std::floor(count)) {
    return PlanRefusal{PlanField::PIECE_COUNT, 0, std::string(WHOLE_PIECE_COUNT_MESSAGE)};
  }
  return std::nullopt;
}

// Good for one run: the start only moves inward and pieces are appended. The request and the plan
// are held by reference and pointer, so both must outlive the cutter.
class CCutter {
 public:
  CCutter(const CutRequest& request, const CoilShape& shape, double outerDiameterMm, CutPlan* plan)
      : m_request(request),
        m_units(request.units),
        m_shape(shape),
        m_smooth(shape.innerDiameter, shape.thickness),
        m_mmPerUnit(MillimetresPerSizeUnit(request.units.size)),
        m_lowest(LeastSizeFrom(shape.innerDiameter, request.units.size)),
        m_start(request.master.outerDiameter),
        m_startValues(ComputeCoilValues(shape, outerDiameterMm)),
        m_plan(plan) {
    plan->length = LengthFromMetres(m_startValues.length, m_units.length);
    plan->weight = WeightFromKilograms(m_startValues.weight, m_units.weight);
  }

  std::optional<PlanRefusal> CutWithinLimit() {
    const PlanQuantity quantity = m_request.quantity;
    const double limit = m_request.limit;
    const double perMetre = QuantityPerMetre(quantity, m_units, m_shape);
    const double whole = Value(quantity, m_startValues.length, m_startValues.weight);
    // Refuses a hopeless limit before any search and keeps the reserve below bounded: a whole of
    // 25000 with a limit of 2 would need 12500 pieces.
    if (whole / limit > static_cast<double>(MAX_CUT_PIECES)) return TooManyPieces();
    m_plan->pieces.reserve(static_cast<std::size_t>(whole / limit) + 1);
    for (;;) {
      if (Value(quantity, m_startValues.length, m_startValues.weight) <= limit) break;
      // The rest still exceeds the limit here, so this cut adds a piece and leaves a remainder:
      // with 9999 pieces made, the total would be 10001.
      if (m_plan->pieces.size() + 1 >= MAX_CUT_PIECES) return TooManyPieces();
      const CoilValues from = m_startValues;
      // The piece measured negatively, so that it grows with the cut's outer diameter.
      auto evaluate = [&](double x) {
        const CoilValues to = ValuesAt(x);
        const double piece = Value(quantity, from.length - to.length, from.weight - to.weight);
        return Probe{piece <= limit, piece - limit};
      };
      // The limit becomes metres and comes off the length still wound: with 1200 m left, a limit
      // of 5000 kg at 10 kg per metre puts the guess where 700 m remain.
      const double guess = m_smooth.OuterDiameterFor(from.length - limit / perMetre) / m_mmPerUnit;
      if (auto refusal = Cut(guess, perMetre, evaluate)) return refusal;
    }
    AddLastPiece();
    return std::nullopt;
  }

  std::optional<PlanRefusal> CutEqualPieces() {
    const auto count = static_cast<std::uint32_t>(m_request.pieceCount);
    const double master = m_startValues.length;
    m_plan->pieces.reserve(count);
    for (std::uint32_t i = 1; i < count; ++i) {
      // Each target is a share of the whole master, not of the previous rest, so rounding does not
      // build up: 1000 m in 4 pieces gives targets of 750, 500 and 250 m.
      const double rest = ScaleExactly(master, count - i, count);
      auto evaluate = [&](double x) {
        const double length = ValuesAt(x).length;
        return Probe{length >= rest, rest - length};
      };
      const double guess = m_smooth.OuterDiameterFor(rest) / m_mmPerUnit;
      if (auto refusal = Cut(guess, 1, evaluate)) return refusal;
    }
    AddLastPiece();
    return std::nullopt;
  }

 private:
  CoilValues ValuesAt(double x) const {
    return ComputeCoilValues(m_shape, SizeToMillimetres(x, m_units.size));
  }

  double Value(PlanQuantity quantity, double lengthM, double weightKg) const {
    return QuantityValue(quantity, m_units, m_shape.width, lengthM, weightKg);
  }

  PlanRefusal TooManyPieces() const {
    return PlanRefusal{PlanField::LIMIT, 0,
                       FillMessage(TOO_MANY_PIECES_MESSAGE, {std::to_string(MAX_CUT_PIECES)})};
  }

  // Cuts the next piece at the least x from the inner diameter up to the current start where
  // evaluate reaches its target.
  template <class Evaluate>
  std::optional<PlanRefusal> Cut(double guess, double perMetre, const Evaluate& evaluate) {
    auto slope = [&](double x) {
      // The smooth slope is per millimetre but the search steps in the user's size unit, hence the
      // factor both inside and outside the call.
      return perMetre * m_smooth.LengthSlope(x * m_mmPerUnit) * m_mmPerUnit;
    };
    // The start itself always qualifies: an empty piece is within any limit, and the length
    // there reached the previous, larger share.
    const double cut = *FindLeastReaching(m_lowest, m_start, guess, evaluate, slope);
    const CoilValues to = ValuesAt(cut);
    // Two diameters can give the same stored length; such a piece would hold no sheet, so the
    // whole plan is refused.
    if (to.length == m_startValues.length) {
      return PlanRefusal{
          m_request.rule == CutRule::WITHIN_LIMIT ? PlanField::LIMIT : PlanField::PIECE_COUNT, 0,
          std::string(EMPTY_PIECE_MESSAGE)};
    }
    // Must come before the start moves, because AddPiece reads m_start as the piece's outer
    // diameter.
    AddPiece(cut, m_startValues.length - to.length, m_startValues.weight - to.weight, false);
    m_start = cut;
    m_startValues = to;
    return std::nullopt;
  }

  void AddLastPiece() {
    // Takes the values at the start whole, without subtracting; when no cut was needed this is the
    // entire master.
    AddPiece(m_request.master.innerDiameter, m_startValues.length, m_startValues.weight, true);
  }

  void AddPiece(double cutDiameter, double lengthM, double weightKg, bool last) {
    CutPiece piece;
    piece.startDiameter = m_start;
    piece.cutDiameter = cutDiameter;
    piece.last = last;
    piece.length = LengthFromMetres(lengthM, m_units.length);
    piece.weight = WeightFromKilograms(weightKg, m_units.weight);
    // Worked out from the kilograms, not from the converted weight, to avoid a second conversion's
    // rounding.
    piece.weightPerWidth = Value(PlanQuantity::WEIGHT_PER_WIDTH, lengthM, weightKg);
    m_plan->pieces.push_back(piece);
  }

  const CutRequest& m_request;
  const PlanUnits m_units;
  const CoilShape m_shape;
  const CSmoothCoil m_smooth;
  const double m_mmPerUnit;
  const double m_lowest;  // the least outer diameter a cut may have: the inner diameter
  double m_start;         // where the next piece begins
  // The coil's values at m_start; the two must change together.
  CoilValues m_startValues;
  CutPlan* m_plan;
};

}  // namespace

CutPlan PlanCuts(const CutRequest& request) {
  CutPlan plan;
  CoilShape shape{};
  double outerDiameterMm = 0;
  double coreMm = 0;
  std::optional<PlanRefusal> refusal =
      CheckMasterCoil(request.master, request.units.size, &shape, &outerDiameterMm);
  if (!refusal && request.coreDiameter) {
    refusal = CheckWindowInput(*request.coreDiameter, request.units.size, 1,
                               PlanField::CORE_DIAMETER, &coreMm);
  }
  if (!refusal) refusal = CheckRule(request);
  if (refusal) {
    plan.refusal = std::move(refusal);
    return plan;
  }
  // Has to be set before the cutter is built, which copies the shape and computes the master's
  // values from it at once.
  shape.densityFactor = DensityFactor(request.master.density);

  CCutter cutter(request, shape, outerDiameterMm, &plan);
  refusal =
      request.rule == CutRule::WITHIN_LIMIT ? cutter.CutWithinLimit() : cutter.CutEqualPieces();
  if (refusal) {
    plan.refusal = std::move(refusal);
    // A refusal can come after some cuts, so the pieces already made are dropped.
    plan.pieces.clear();
    plan.pieces.shrink_to_fit();
    return plan;
  }
  if (request.coreDiameter) {
    const CoilShape core{coreMm, shape.width, shape.thickness, shape.densityFactor};
    for (CutPiece& piece : plan.pieces) {
      // A refusal here stays with its piece and leaves the plan standing.
      piece.rewound =
          SolveCheckedOuterDiameter(core, PlanQuantity::LENGTH, piece.length, request.units);
    }
  }
  return plan;
}

}  // namespace palvenor
