#include "plan/slitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "numtext/input_limits.h"
#include "numtext/number_text.h"
#include "plan/plan_model.h"
#include "plan/plan_text.h"

namespace palvenor {
namespace {

PlanRefusal SlitRefusal(PlanField field, std::size_t slit, std::string message) {
  return PlanRefusal{field, slit, std::move(message)};
}

// The decimal places of a shortest decimal form (0 for whole numbers).
int DecimalPlaces(const ShortestDecimal& decimal) {
  return std::max(0, static_cast<int>(decimal.digits.size()) - 1 - decimal.exponent);
}

std::uint64_t Digits(const ShortestDecimal& decimal) {
  std::uint64_t value = 0;
  for (char c : decimal.digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;  // at most 17 digits
}

// The decimal times 10^places, an integer when places >= DecimalPlaces(decimal); the caller
// makes sure that it fits.
std::uint64_t ScaledDecimal(const ShortestDecimal& decimal, int places) {
  std::uint64_t value = Digits(decimal);
  for (int p = decimal.exponent - static_cast<int>(decimal.digits.size()) + 1 + places; p > 0;
       --p) {
    value *= 10;
  }
  return value;
}

// 2 x trim <= rest x 10^-places, exactly, for any trim >= 0.
bool TrimsFit(double trim, int places, std::uint64_t rest) {
  if (trim == 0) return true;
  if (!std::isfinite(trim)) return false;
  const ShortestDecimal decimal = FindShortestDecimal(trim);
  const std::uint64_t twice = 2 * Digits(decimal);  // below 2 x 10^17
  // 2 x trim = twice x 10^shift units.
  const int shift = decimal.exponent - static_cast<int>(decimal.digits.size()) + 1 + places;
  if (shift >= 0) {
    std::uint64_t value = twice;
    for (int p = 0; p < shift; ++p) {
      if (value > rest / 10) return false;  // already above rest: 10 x value > rest
      value *= 10;
    }
    return value <= rest;
  }
  // rest is a whole number of units: compare with the least whole number not below 2 x trim.
  if (-shift > 18) return rest >= 1;  // 0 < 2 x trim < 1 unit
  std::uint64_t unit = 1;
  for (int p = 0; p < -shift; ++p) unit *= 10;
  const std::uint64_t ceiling = twice / unit + (twice % unit != 0 ? 1 : 0);
  return ceiling <= rest;
}

// value x 10^-places, rounded once: through the correctly rounded reading of its decimal text.
double DecimalToDouble(std::uint64_t value, int places) {
  std::string text = std::to_string(value);
  if (places > 0) {
    if (text.size() <= static_cast<std::size_t>(places)) {
      text.insert(0, static_cast<std::size_t>(places) + 1 - text.size(), '0');
    }
    text.insert(text.size() - static_cast<std::size_t>(places), 1, '.');
  }
  return *ParseFieldNumber(text);
}

}  // namespace

SlittingPlan PlanSlitting(const SlittingRequest& request) {
  SlittingPlan plan;
  const SizeUnit unit = request.units.size;
  CoilShape shape{};
  double outerDiameterMm = 0;
  std::optional<PlanRefusal> refusal =
      CheckMasterCoil(request.master, unit, &shape, &outerDiameterMm);
  if (!refusal && request.slits.empty()) {
    refusal = PlanRefusal{PlanField::SLIT_LIST, 0, std::string(NO_SLITS_MESSAGE)};
  }
  if (refusal) {
    plan.refusal = std::move(refusal);
    return plan;
  }

  // The widths as integers in units of 10^-places, places growing as slits need them. Accepted
  // widths are at least 30 mm (1.18 in), so at most 17 significant digits leave them at most 15
  // places (16 in inches), and the master, at most 3000 mm (118.2 in), stays below 3.1e18
  // units: every value here fits 64 bits. In order, each slit checked, then taken off the rest;
  // the first slit refused, or the first that no longer fits, ends the plan.
  const ShortestDecimal masterWidth = FindShortestDecimal(request.master.width);
  int places = DecimalPlaces(masterWidth);
  std::uint64_t rest = ScaledDecimal(masterWidth, places);
  for (std::size_t i = 0; i < request.slits.size(); ++i) {
    const Slit& slit = request.slits[i];
    double mm = 0;
    if (auto r = CheckWindowInput(slit.width, unit, 2, PlanField::SLIT_WIDTH, &mm)) {
      r->slit = i;
      plan.refusal = std::move(r);
      return plan;
    }
    if (std::isnan(slit.count)) {
      plan.refusal = SlitRefusal(PlanField::SLIT_COUNT, i, std::string(NOT_A_NUMBER_MESSAGE));
      return plan;
    }
    if (!(slit.count >= 1) || slit.count != std::floor(slit.count)) {
      plan.refusal = SlitRefusal(PlanField::SLIT_COUNT, i, std::string(SLIT_COUNT_MESSAGE));
      return plan;
    }
    const ShortestDecimal decimal = FindShortestDecimal(slit.width);
    for (; places < DecimalPlaces(decimal); ++places) rest *= 10;
    const std::uint64_t width = ScaledDecimal(decimal, places);
    // count x width <= rest, without forming a product that could overflow.
    if (slit.count > static_cast<double>(rest / width)) {
      plan.refusal = SlitRefusal(PlanField::SLIT_WIDTH, i, std::string(SLITS_TOO_WIDE_MESSAGE));
      return plan;
    }
    rest -= static_cast<std::uint64_t>(slit.count) * width;
  }
  if (std::isnan(request.edgeTrim)) {
    plan.refusal = PlanRefusal{PlanField::EDGE_TRIM, 0, std::string(NOT_A_NUMBER_MESSAGE)};
    return plan;
  }
  if (!(request.edgeTrim >= 0)) {
    plan.refusal = PlanRefusal{PlanField::EDGE_TRIM, 0, std::string(EDGE_TRIM_NEGATIVE_MESSAGE)};
    return plan;
  }
  if (!TrimsFit(request.edgeTrim, places, rest)) {
    plan.refusal = PlanRefusal{PlanField::EDGE_TRIM, 0, std::string(SLITS_TOO_WIDE_MESSAGE)};
    return plan;
  }

  shape.densityFactor = DensityFactor(request.master.density);
  const CoilValues coil = ComputeCoilValues(shape, outerDiameterMm);
  plan.length = LengthFromMetres(coil.length, request.units.length);
  plan.weight = WeightFromKilograms(coil.weight, request.units.weight);
  auto weightOf = [&](double widthMm) {
    return ComputeMetalWeight(widthMm, coil.length, shape.thickness, shape.densityFactor);
  };
  for (const Slit& slit : request.slits) {
    const double widthMm = SizeToMillimetres(slit.width, unit);
    const double weight = weightOf(widthMm);
    plan.coils.push_back({slit.width, slit.count, WeightFromKilograms(weight, request.units.weight),
                          QuantityValue(PlanQuantity::WEIGHT_PER_WIDTH, request.units, widthMm,
                                        coil.length, weight)});
  }
  plan.scrapWidth = DecimalToDouble(rest, places);
  plan.scrapWeight =
      WeightFromKilograms(weightOf(SizeToMillimetres(plan.scrapWidth, unit)), request.units.weight);
  return plan;
}

}  // namespace palvenor
