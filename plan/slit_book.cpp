/*
 * Plans how a book of orders is slit from the master coils in stock. PlanSlitBook has
 * BuildInstance check the book and translate it into a SlitInstance, gives that to
 * OptimiseSlitting with a deadline, and lets TakePlan turn the patterns found into numbered
 * masters with weights. Widths and trims become whole micrometres for the search, so that sums of
 * widths compare exactly. Book rows and instance entries share their indices: order i and master m
 * mean the same row in the book, the instance, the coils and the patterns. The first refusal met
 * ends the work and is returned in the plan.
 */
#include "plan/slit_book.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>

#include "numtext/input_limits.h"
#include "numtext/messages.h"
#include "numtext/number_text.h"
#include "plan/outer_diameter.h"
#include "plan/plan_input.h"
#include "plan/plan_text.h"
#include "plan/slit_optimiser.h"
#include "plan/slitting.h"

namespace palvenor {
namespace {

// Slits of at least 30 mm fill the widest master (3000 mm) within 100: more knives change
// nothing, and the search's counters stay small.
constexpr double MOST_USEFUL_KNIVES = 1000;
// The refusal in AddMasterType spells this number out, so the two must change together.
constexpr double MOST_MASTER_COPIES = 1e6;
// Also written out in both weight refusals of AddOrder.
constexpr double MOST_ORDER_WEIGHT = 1e9;  // kg
constexpr double MOST_TIME_LIMIT = 3600;   // s

BookRefusal Refuse(BookPart part, std::size_t row, std::string_view message) {
  return BookRefusal{part, row, std::string(message)};
}

// Millimetres to whole micrometres, when the width has at most three decimals.
std::optional<std::int64_t> Micrometres(double mm) {
  // The upper bound keeps the product below at 1e12 or less, well within 64 bits.
  if (!std::isfinite(mm) || mm < 0 || mm > 1e9) return std::nullopt;
  // Zero is answered here because FindShortestDecimal takes positive numbers only.
  if (mm == 0) return 0;
  const ShortestDecimal decimal = FindShortestDecimal(mm);
  // The left side is the number of decimals. 12.345 has digits 12345 and exponent 1: 5 - 1 - 1 =
  // 3, accepted. 0.0005 has digit 5 and exponent -4: 1 - 1 + 4 = 4, refused.
  if (static_cast<int>(decimal.digits.size()) - 1 - decimal.exponent > 3) return std::nullopt;
  // Rounded, not truncated, because the product may land just below the whole number it stands
  // for.
  return std::llround(mm * 1000);
}

constexpr std::string_view THOUSANDTHS_MESSAGE =
    "Please enter widths and trims to a thousandth of a millimetre at most.";

// Checks the options and the book's size, and fills the instance's knives and trims on the way.
// NaN is tested first for each number so that it gets its own message.
std::optional<BookRefusal> CheckOptions(const SlitBook& book, SlitInstance& instance) {
  if (std::isnan(book.knives)) return Refuse(BookPart::KNIVES, 0, NOT_A_NUMBER_MESSAGE);
  if (!(book.knives >= 1) || book.knives != std::floor(book.knives)) {
    return Refuse(BookPart::KNIVES, 0, "Please enter a whole number of slits, at least 1.");
  }
  // An infinite count passes the test above, as it equals its own floor, so the cap must come
  // before the cast.
  instance.knives = static_cast<std::size_t>(std::min(book.knives, MOST_USEFUL_KNIVES));
  if (std::isnan(book.trimMin)) return Refuse(BookPart::TRIM_MIN, 0, NOT_A_NUMBER_MESSAGE);
  if (!(book.trimMin >= 0)) return Refuse(BookPart::TRIM_MIN, 0, EDGE_TRIM_NEGATIVE_MESSAGE);
  const std::optional<std::int64_t> trimMin = Micrometres(book.trimMin);
  if (!trimMin) return Refuse(BookPart::TRIM_MIN, 0, THOUSANDTHS_MESSAGE);
  instance.trimMinUm = *trimMin;
  if (std::isnan(book.trimMax)) return Refuse(BookPart::TRIM_MAX, 0, NOT_A_NUMBER_MESSAGE);
  // Infinity is accepted and means no largest trim. The least trim is finite by now, since
  // Micrometres gives nothing for infinity.
  if (!(book.trimMax >= book.trimMin)) {
    return Refuse(BookPart::TRIM_MAX, 0, "Please enter a largest trim no less than the least.");
  }
  // With no largest trim the instance keeps its own default.
  if (std::isfinite(book.trimMax)) {
    const std::optional<std::int64_t> trimMax = Micrometres(book.trimMax);
    if (!trimMax) return Refuse(BookPart::TRIM_MAX, 0, THOUSANDTHS_MESSAGE);
    instance.trimMaxUm = *trimMax;
  }
  if (std::isnan(book.timeLimitSeconds)) {
    return Refuse(BookPart::TIME_LIMIT, 0, NOT_A_NUMBER_MESSAGE);
  }
  if (!(book.timeLimitSeconds > 0 && book.timeLimitSeconds <= MOST_TIME_LIMIT)) {
    return Refuse(BookPart::TIME_LIMIT, 0, RangeMessage(0.001, MOST_TIME_LIMIT));
  }
  if (book.masters.empty())
    return Refuse(BookPart::MASTER, 0, "Please give at least one master coil.");
  if (book.orders.empty()) return Refuse(BookPart::ORDER, 0, "Please give at least one order.");
  // The row refused is the first one past the limit, counted from 0.
  if (book.masters.size() > MOST_BOOK_MASTERS) {
    return Refuse(BookPart::MASTER, MOST_BOOK_MASTERS,
                  FillMessage("A book may hold at most %1 master rows.",
                              {std::to_string(MOST_BOOK_MASTERS)}));
  }
  if (book.orders.size() > MOST_BOOK_ORDERS) {
    return Refuse(
        BookPart::ORDER, MOST_BOOK_ORDERS,
        FillMessage("A book may hold at most %1 orders.", {std::to_string(MOST_BOOK_ORDERS)}));
  }
  return std::nullopt;
}

template <class Row>
std::optional<BookRefusal> CheckIds(const std::vector<Row>& rows, BookPart part) {
  std::set<std::string> seen;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (IsBlankField(rows[r].id)) return Refuse(part, r, "Please give every row an id.");
    // Ids are compared exactly, so a difference in case or blanks makes two ids. The later of two
    // equal rows is the one refused.
    if (!seen.insert(rows[r].id).second) {
      return Refuse(part, r, FillMessage("The id %1 is given twice.", {rows[r].id}));
    }
  }
  return std::nullopt;
}

// The master's coil with its outer diameter: given, or the least that reaches its length or
// weight, as a coil list fills it in.
std::optional<BookRefusal> FindMasterCoil(const BookMaster& master, std::size_t row,
                                          MasterCoil* coil) {
  *coil =
      MasterCoil{master.size, master.innerDiameter, master.width, master.thickness, master.density};
  // The coil was filled with size as its outer diameter, which is right only in this case.
  // Otherwise that member holds a length or a weight until the solved diameter replaces it at the
  // end, so the coil must not be used after a refusal.
  if (master.given == MasterSize::OUTER_DIAMETER) return std::nullopt;
  DiameterRequest request;
  request.innerDiameter = master.innerDiameter;
  request.width = master.width;
  request.thickness = master.thickness;
  request.density = master.density;
  request.quantity =
      master.given == MasterSize::LENGTH ? PlanQuantity::LENGTH : PlanQuantity::WEIGHT;
  request.target = master.size;
  const DiameterSolution solution = SolveOuterDiameter(request);
  if (solution.refusal) return Refuse(BookPart::MASTER, row, solution.refusal->message);
  coil->outerDiameter = solution.outerDiameter;
  return std::nullopt;
}

SlittingPlan WeighSlits(const MasterCoil& coil, std::vector<Slit> slits) {
  SlittingRequest request;
  request.master = coil;
  request.slits = std::move(slits);
  return PlanSlitting(request);
}

bool Serves(const BookMaster& master, const BookOrder& order) {
  // An order without a thickness takes any master. Otherwise the doubles must be equal, with no
  // tolerance: 1.5 is not served by 1.501.
  return !order.thickness || *order.thickness == master.thickness;
}

// Appends the master of this row to the instance and leaves its coil in *coil for TakePlan. The
// orders must have been checked before, as their widths enter the weights here.
std::optional<BookRefusal> AddMasterType(const SlitBook& book, std::size_t row,
                                         SlitInstance& instance, MasterCoil* coil) {
  const BookMaster& master = book.masters[row];
  if (std::isnan(master.count)) return Refuse(BookPart::MASTER, row, NOT_A_NUMBER_MESSAGE);
  if (!(master.count >= 1 && master.count <= MOST_MASTER_COPIES) ||
      master.count != std::floor(master.count)) {
    return Refuse(BookPart::MASTER, row, "Please enter a whole number of coils, 1 to 1000000.");
  }
  if (auto refusal = FindMasterCoil(master, row, coil)) return refusal;
  // The master alone, slit into one coil of its own width: its checks, length and weight.
  const SlittingPlan whole = WeighSlits(*coil, {{master.width, 1}});
  if (whole.refusal) return Refuse(BookPart::MASTER, row, whole.refusal->message);
  const std::optional<std::int64_t> width = Micrometres(master.width);
  if (!width) return Refuse(BookPart::MASTER, row, THOUSANDTHS_MESSAGE);
  SlitMasterType type;
  type.widthUm = *width;
  type.count = master.count;
  type.weight = whole.weight;
  type.length = whole.length;
  type.thickness = master.thickness;
  type.densityFactor = DensityFactor(master.density);
  // One entry per order; 0 stays where the master has the wrong thickness or is too narrow.
  type.slitWeight.assign(book.orders.size(), 0.0);
  for (std::size_t i = 0; i < book.orders.size(); ++i) {
    const BookOrder& order = book.orders[i];
    if (!Serves(master, order) || order.width > master.width) continue;
    // PlanSlitting's weight of one slit coil (TakePlan weighs the plan's through it again): the
    // formula at the slit's width with the master's length, without a call per pair.
    type.slitWeight[i] =
        ComputeMetalWeight(order.width, whole.length, master.thickness, type.densityFactor);
  }
  instance.types.push_back(std::move(type));
  return std::nullopt;
}

std::optional<BookRefusal> AddOrder(const BookOrder& order, std::size_t row,
                                    SlitInstance& instance) {
  double mm = 0;
  // Rows 2 and 3 of the window's table are the width and the thickness. The book is in millimetres
  // already, so the converted value in mm is not used.
  if (auto r = CheckWindowInput(order.width, SizeUnit::MILLIMETRE, 2, PlanField::WIDTH, &mm)) {
    return Refuse(BookPart::ORDER, row, r->message);
  }
  const std::optional<std::int64_t> width = Micrometres(order.width);
  if (!width) return Refuse(BookPart::ORDER, row, THOUSANDTHS_MESSAGE);
  if (order.thickness) {
    if (auto r = CheckWindowInput(*order.thickness, SizeUnit::MILLIMETRE, 3, PlanField::THICKNESS,
                                  &mm)) {
      return Refuse(BookPart::ORDER, row, r->message);
    }
  }
  if (std::isnan(order.weightMin) || std::isnan(order.weightMax)) {
    return Refuse(BookPart::ORDER, row, NOT_A_NUMBER_MESSAGE);
  }
  if (!(order.weightMin > 0 && order.weightMin <= MOST_ORDER_WEIGHT)) {
    return Refuse(BookPart::ORDER, row, "Please enter a least weight above 0 and up to 1e9 kg.");
  }
  // The upper bound also turns away an infinite largest weight.
  if (!(order.weightMax >= order.weightMin && order.weightMax <= MOST_ORDER_WEIGHT)) {
    return Refuse(BookPart::ORDER, row,
                  "Please enter a largest weight no less than the least, up to 1e9 kg.");
  }
  instance.orders.push_back({*width, order.weightMin, order.weightMax});
  return std::nullopt;
}

// Whether some numbers of the order's slit coils, each master type giving at most its coils
// times the slits one master carries, weigh within the order's window: a necessary condition
// (the plan's slits are such numbers) that catches windows falling between the sums. Depth
// first over the types, the heaviest slits first; true (nothing proven) past a bounded search.
bool SomeSlitsWeighWithin(const SlitInstance& instance, std::size_t order) {
  const SlitOrderNeed& need = instance.orders[order];
  // Allows for rounding in the sums: for a largest weight of 5000 kg it is 0.000005 kg.
  const double slack = 1e-9 * need.weightMax;
  std::vector<std::pair<double, double>> sources;  // one slit's weight, most slits
  for (std::size_t m = 0; m < instance.types.size(); ++m) {
    // Sources that can give no slit are left out, which also keeps zero weights away from the
    // division below.
    const double most = instance.types[m].count * MostSlits(instance, m, order);
    if (most > 0) sources.emplace_back(instance.types[m].slitWeight[order], most);
  }
  std::stable_sort(sources.begin(), sources.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<double> rest(sources.size() + 1, 0.0);  // the most the sources from k on weigh
  // Summed from the back: with two slits of 500 kg and four of 300 kg, rest is 2200, 1200, 0.
  for (std::size_t k = sources.size(); k-- > 0;) {
    rest[k] = rest[k + 1] + sources[k].first * sources[k].second;
  }
  std::size_t steps = 0;
  bool stopped = false;
  // Tries to complete sum with sources from k on. A branch ends when it is too heavy, when it lies
  // in the window, or when even all that is left cannot lift it to the least weight.
  std::function<bool(std::size_t, double)> reach = [&](std::size_t k, double sum) {
    if (sum > need.weightMax + slack) return false;
    if (sum >= need.weightMin - slack) return true;
    if (k == sources.size() || sum + rest[k] < need.weightMin - slack) return false;
    // The steps are counted over the whole search, not per branch. Giving up answers true, so an
    // order is never refused without proof.
    if (++steps > 200000) {
      stopped = true;
      return true;
    }
    const auto [weight, most] = sources[k];
    // Starts at the most slits that still fit under the largest weight and goes down to none. For
    // a window of 700 to 750 kg and the sources of 500 and 300 kg, one 500 leaves no room for a
    // 300, and two 300s make 600, so the answer is false.
    for (double n = std::min(most, std::floor((need.weightMax + slack - sum) / weight)); n >= 0;
         --n) {
      if (reach(k + 1, sum + n * weight)) return true;
      if (stopped) return true;
    }
    return false;
  };
  return reach(0, 0.0);
}

// What no choice of patterns can mend, order by order: no master to slit it from, no slit light
// enough, or too little stock for its minimum even were every master given to it alone.
std::optional<BookRefusal> CheckEachOrderCanBeMet(const SlitBook& book,
                                                  const SlitInstance& instance) {
  for (std::size_t i = 0; i < book.orders.size(); ++i) {
    const BookOrder& order = book.orders[i];
    // These record how far the best master gets, in the order of the tests below, so that the
    // refusal names the first obstacle that no master clears.
    bool thickness = false, width = false, light = false;
    double most = 0;
    for (std::size_t m = 0; m < book.masters.size(); ++m) {
      if (!Serves(book.masters[m], order)) continue;
      thickness = true;
      const SlitMasterType& type = instance.types[m];
      // Compared in whole micrometres: a master of 1000 mm with a least trim of 10 mm offers
      // 990000, too little for an order of 995 mm.
      if (type.widthUm - instance.trimMinUm < instance.orders[i].widthUm) continue;
      width = true;
      if (type.slitWeight[i] > order.weightMax) continue;
      light = true;
      // Every order is given the whole stock in turn, so passing here does not show that all
      // orders can be met together.
      most += type.count * MostSlits(instance, m, i) * type.slitWeight[i];
    }
    // The thickness read in this message is set: an order without one is served by every master,
    // and CheckOptions has refused a book without masters.
    if (!thickness) {
      return Refuse(
          BookPart::ORDER, i,
          FillMessage("No master coil is %1 mm thick.", {FormatShortestNumber(*order.thickness)}));
    }
    if (!width) {
      return Refuse(BookPart::ORDER, i,
                    "The order is wider than every master coil of its thickness, less the least "
                    "trim.");
    }
    if (!light) {
      return Refuse(BookPart::ORDER, i,
                    "One slit coil of the order weighs more than its largest weight on every "
                    "master coil that serves it.");
    }
    // The shortage is rounded up to whole kilograms, so 12.3 kg is reported as 13 and not as less
    // than is needed.
    if (most < order.weightMin) {
      return Refuse(BookPart::ORDER, i,
                    FillMessage("The stock is short of the order's least weight by %1 kg.",
                                {FormatFieldNumber(std::ceil(order.weightMin - most))}));
    }
    // The costliest test comes last, when the simple reasons are ruled out.
    if (!SomeSlitsWeighWithin(instance, i)) {
      return Refuse(BookPart::ORDER, i,
                    "No number of slit coils from the masters that serve the order weighs "
                    "within its least and largest weight.");
    }
  }
  return std::nullopt;
}

// The order of the steps matters. The options come first because the last check needs the trim and
// at least one master; the orders come before the masters because AddMasterType weighs a slit for
// each of them.
std::optional<BookRefusal> BuildInstance(const SlitBook& book, SlitInstance& instance,
                                         std::vector<MasterCoil>& coils) {
  if (auto r = CheckOptions(book, instance)) return r;
  if (auto r = CheckIds(book.masters, BookPart::MASTER)) return r;
  if (auto r = CheckIds(book.orders, BookPart::ORDER)) return r;
  for (std::size_t i = 0; i < book.orders.size(); ++i) {
    if (auto r = AddOrder(book.orders[i], i, instance)) return r;
  }
  // Sized once before the loop, so each master's coil sits at its row's index, where TakePlan
  // looks it up.
  coils.resize(book.masters.size());
  for (std::size_t m = 0; m < book.masters.size(); ++m) {
    if (auto r = AddMasterType(book, m, instance, &coils[m])) return r;
  }
  return CheckEachOrderCanBeMet(book, instance);
}

// Each use of a pattern as that many masters, numbered within their row, the slits and trim
// weighed by PlanSlitting.
void TakePlan(const SlitBook& book, const std::vector<MasterCoil>& coils,
              const SlitSolution& solution, SlitBookPlan& plan) {
  std::vector<std::pair<SlitPattern, std::size_t>> uses = solution.uses;
  // Puts the patterns in the order of the master rows, and within a row those with more slits of
  // the earliest orders first: counts 2, 0 come before 1, 3.
  std::stable_sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) {
    if (a.first.type != b.first.type) return a.first.type < b.first.type;
    return a.first.counts > b.first.counts;
  });
  // The next copy number of each master row. It runs on across patterns: if one is used twice and
  // the next once, their copies are 0, 1 and 2.
  std::vector<std::size_t> copies(book.masters.size(), 0);
  plan.produced.assign(book.orders.size(), 0.0);
  for (const auto& [pattern, count] : uses) {
    std::vector<Slit> slits;
    PlannedMaster planned;
    planned.master = pattern.type;
    for (std::size_t i = 0; i < pattern.counts.size(); ++i) {
      if (pattern.counts[i] == 0) continue;
      slits.push_back({book.orders[i].width, static_cast<double>(pattern.counts[i])});
    }
    const SlittingPlan weighed = WeighSlits(coils[pattern.type], slits);
    // The weighed coils exist only for orders with slits, so k advances apart from i: counts 2, 0,
    // 1 pair coil 0 with order 0 and coil 1 with order 2.
    for (std::size_t i = 0, k = 0; i < pattern.counts.size(); ++i) {
      if (pattern.counts[i] == 0) continue;
      planned.slits.push_back({i, pattern.counts[i], weighed.coils[k++].weight});
    }
    planned.trimWidth = weighed.scrapWidth;
    planned.trimWeight = weighed.scrapWeight;
    // The masters of one pattern differ only in their copy number, so the weights are worked out
    // once and added to the totals for each.
    for (std::size_t c = 0; c < count; ++c) {
      planned.copy = copies[pattern.type]++;
      plan.masters.push_back(planned);
      for (const PlanSlitGroup& group : planned.slits) {
        // The group's weight is that of a single slit coil, hence the count.
        plan.produced[group.order] += static_cast<double>(group.count) * group.weight;
      }
      plan.scrapWeight += planned.trimWeight;
      plan.usedWeight += weighed.weight;
    }
  }
}

}  // namespace

SlitBookPlan PlanSlitBook(const SlitBook& book) {
  // Taken before the checks, so the time they use counts towards the limit and towards the seconds
  // reported.
  const auto start = std::chrono::steady_clock::now();
  SlitBookPlan plan;
  SlitInstance instance;
  std::vector<MasterCoil> coils;
  if (auto refusal = BuildInstance(book, instance, coils)) {
    plan.refusal = std::move(refusal);
    return plan;
  }
  const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(book.timeLimitSeconds));
  const SlitSolution solution = OptimiseSlitting(instance, deadline, book.timeLimitSeconds);
  if (!solution.found) {
    // The search can end empty for two reasons: it proved that no plan exists, or it stopped
    // without finding one. Only the first says anything about the book.
    plan.refusal =
        Refuse(BookPart::BOOK, 0,
               solution.infeasible
                   ? "No plan meets every order's least and largest weight with this stock, these "
                     "knives and this trim window."
                   : "No plan was found within the time limit.");
    return plan;
  }
  TakePlan(book, coils, solution, plan);
  plan.linearBound = solution.linearBound;
  // For an optimal plan the bound is the scrap as TakePlan has just weighed it, not the search's
  // own figure, so rounding between the two cannot leave a gap other than 0.
  plan.provenBound = solution.optimal ? plan.scrapWeight : solution.provenBound;
  plan.optimal = solution.optimal;
  // The part of the scrap not proven necessary: 200 kg with a bound of 190 kg gives 0.05. A plan
  // without scrap has gap 0, which also avoids dividing by zero.
  plan.gap = plan.scrapWeight > 0 ? (plan.scrapWeight - plan.provenBound) / plan.scrapWeight : 0;
  plan.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return plan;
}

}  // namespace palvenor
