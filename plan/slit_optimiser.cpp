// Gilmore-Gomory column generation for the linear bound, then branch and bound on the
// patterns for the integer plan, one objective after the other.
//
// Why the bound holds: the linear programme over every pattern has no more scrap than any
// integer plan (it relaxes integrality only). Column generation solves it over a few patterns
// and asks the knapsack for a pattern of negative reduced cost; when the knapsack, searched to
// the end, finds none, no pattern has one, so the restricted optimum is the optimum over all.
// Why the plan is optimal when every pattern was enumerated: branch and bound splits the
// integer plans without losing any (x <= floor or x >= ceil) and prunes a branch only when its
// linear bound cannot beat the best plan found.
#include "plan/slit_optimiser.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <tuple>

#include "plan/linear_programme.h"
#include "plan/metal.h"

namespace palvenor {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
// How far from a whole number a linear value still counts as whole.
constexpr double INTEGRALITY = 1e-6;
// Patterns enumerated for an exact search at most, over all types; more go to column generation.
constexpr std::size_t MOST_ENUMERATED = 6000;
constexpr std::size_t ENUMERATION_STEPS = 2'000'000;
constexpr std::size_t PRICING_STEPS = 200'000;

std::int64_t UsableUm(const SlitInstance& instance, const SlitMasterType& type) {
  return type.widthUm - instance.trimMinUm;
}

std::int64_t LeastUsedUm(const SlitInstance& instance, const SlitMasterType& type) {
  if (instance.trimMaxUm >= type.widthUm) return 1;
  return std::max<std::int64_t>(1, type.widthUm - instance.trimMaxUm);
}

// The orders a type serves, in the book's order.
std::vector<std::size_t> Served(const SlitInstance& instance, std::size_t type) {
  std::vector<std::size_t> served;
  for (std::size_t i = 0; i < instance.orders.size(); ++i) {
    if (MostSlits(instance, type, i) > 0) served.push_back(i);
  }
  return served;
}

}  // namespace

double TrimWeight(const SlitMasterType& type, std::int64_t usedUm) {
  const std::int64_t trimUm = type.widthUm - usedUm;
  if (trimUm == 0) return 0;
  return ComputeMetalWeight(static_cast<double>(trimUm) / 1000.0, type.length, type.thickness,
                            type.densityFactor);
}

SlitPattern MakePattern(const SlitInstance& instance, std::size_t type,
                        std::vector<std::uint32_t> counts) {
  SlitPattern pattern;
  pattern.type = type;
  const SlitMasterType& master = instance.types[type];
  for (std::size_t i = 0; i < counts.size(); ++i) {
    pattern.usedUm += static_cast<std::int64_t>(counts[i]) * instance.orders[i].widthUm;
    pattern.slits += counts[i];
    pattern.slitWeight += counts[i] * master.slitWeight[i];
  }
  pattern.counts = std::move(counts);
  pattern.trimWeight = TrimWeight(master, pattern.usedUm);
  return pattern;
}

std::uint32_t MostSlits(const SlitInstance& instance, std::size_t type, std::size_t order) {
  const SlitMasterType& master = instance.types[type];
  const SlitOrderNeed& need = instance.orders[order];
  const double weight = master.slitWeight[order];
  if (!(weight > 0) || weight > need.weightMax) return 0;
  const std::int64_t usable = UsableUm(instance, master);
  if (usable < need.widthUm) return 0;
  double most = std::min<double>(static_cast<double>(instance.knives),
                                 static_cast<double>(usable / need.widthUm));
  most = std::min(most, std::floor(need.weightMax / weight));
  return static_cast<std::uint32_t>(most);
}

std::optional<std::vector<SlitPattern>> EnumeratePatterns(const SlitInstance& instance,
                                                          std::size_t type, std::size_t most,
                                                          std::size_t mostSteps) {
  const SlitMasterType& master = instance.types[type];
  const std::vector<std::size_t> served = Served(instance, type);
  const std::int64_t least = LeastUsedUm(instance, master), usable = UsableUm(instance, master);
  std::vector<SlitPattern> patterns;
  std::vector<std::uint32_t> counts(instance.orders.size(), 0);
  std::size_t steps = 0;
  bool stopped = false;
  // Depth first over the served orders, the larger counts first.
  std::function<void(std::size_t, std::int64_t, std::size_t)> visit =
      [&](std::size_t k, std::int64_t used, std::size_t slits) {
        if (stopped) return;
        if (++steps > mostSteps || patterns.size() > most) {
          stopped = true;
          return;
        }
        if (k == served.size()) {
          if (slits > 0 && used >= least) patterns.push_back(MakePattern(instance, type, counts));
          return;
        }
        const std::size_t i = served[k];
        const std::int64_t width = instance.orders[i].widthUm;
        std::uint32_t top = MostSlits(instance, type, i);
        top = static_cast<std::uint32_t>(std::min<std::int64_t>(
            {top, static_cast<std::int64_t>(instance.knives - slits), (usable - used) / width}));
        for (std::uint32_t c = top + 1; c-- > 0;) {
          counts[i] = c;
          visit(k + 1, used + c * width, slits + c);
        }
        counts[i] = 0;
      };
  visit(0, 0, 0);
  if (stopped) return std::nullopt;
  return patterns;
}

PricedPattern PricePattern(const SlitInstance& instance, std::size_t type,
                           const std::vector<double>& value, std::size_t mostSteps) {
  const SlitMasterType& master = instance.types[type];
  std::vector<std::size_t> items = Served(instance, type);
  // The densest values first: the fractional bound below then fills greedily.
  std::stable_sort(items.begin(), items.end(), [&](std::size_t a, std::size_t b) {
    return value[a] / static_cast<double>(instance.orders[a].widthUm) >
           value[b] / static_cast<double>(instance.orders[b].widthUm);
  });
  const std::int64_t least = LeastUsedUm(instance, master), usable = UsableUm(instance, master);
  PricedPattern best;
  best.value = -INF;
  std::vector<std::uint32_t> counts(instance.orders.size(), 0);
  std::size_t steps = 0;
  // No completion from item k on adds more than the room filled fractionally at the densest
  // values, nor more than the knives left at the largest value.
  auto bound = [&](std::size_t k, std::int64_t room, std::size_t knives) {
    double byWidth = 0, byKnives = 0, largest = 0;
    std::int64_t left = room;
    for (std::size_t j = k; j < items.size(); ++j) {
      const std::size_t i = items[j];
      if (value[i] <= 0) continue;
      largest = std::max(largest, value[i]);
      const std::int64_t width = instance.orders[i].widthUm;
      const double take = std::min<double>(MostSlits(instance, type, i),
                                           static_cast<double>(left) / static_cast<double>(width));
      byWidth += take * value[i];
      left -= static_cast<std::int64_t>(take * static_cast<double>(width));
      if (left <= 0) break;
    }
    byKnives = largest * static_cast<double>(knives);
    return std::min(byWidth, byKnives);
  };
  std::function<void(std::size_t, std::int64_t, std::size_t, double)> visit =
      [&](std::size_t k, std::int64_t used, std::size_t slits, double sum) {
        if (++steps > mostSteps) {
          best.complete = false;
          return;
        }
        if (k == items.size()) {
          if (slits > 0 && used >= least && sum > best.value) {
            best.value = sum;
            best.counts = counts;
          }
          return;
        }
        if (best.counts && sum + bound(k, usable - used, instance.knives - slits) <= best.value) {
          return;
        }
        const std::size_t i = items[k];
        const std::int64_t width = instance.orders[i].widthUm;
        std::uint32_t top = MostSlits(instance, type, i);
        top = static_cast<std::uint32_t>(std::min<std::int64_t>(
            {top, static_cast<std::int64_t>(instance.knives - slits), (usable - used) / width}));
        for (std::uint32_t c = top + 1; c-- > 0 && best.complete;) {
          counts[i] = c;
          visit(k + 1, used + c * width, slits + c, sum + c * value[i]);
        }
        counts[i] = 0;
      };
  visit(0, 0, 0, 0.0);
  return best;
}

namespace {

enum class Objective { NONE, TRIM, MASTERS, PRODUCTION };

struct Scales {
  std::vector<double> order;  // each order's row divided by its maximum
  double cost = 1;            // kilograms of objective per unit
};

Scales MakeScales(const SlitInstance& instance) {
  Scales scales;
  for (const SlitOrderNeed& need : instance.orders) scales.order.push_back(need.weightMax);
  for (const SlitMasterType& type : instance.types)
    scales.cost = std::max(scales.cost, type.weight);
  return scales;
}

double ColumnCost(const SlitPattern& p, Objective objective, const Scales& scales) {
  switch (objective) {
    case Objective::TRIM:
      return p.trimWeight / scales.cost;
    case Objective::MASTERS:
      return 1;
    case Objective::PRODUCTION:
      return p.slitWeight / scales.cost;
    case Objective::NONE:
      break;
  }
  return 0;
}

// Rows: each order's weight within its window, then each type's stock; then `extra`.
LinearProgramme BuildProgramme(const SlitInstance& instance,
                               const std::vector<SlitPattern>& columns, Objective objective,
                               const Scales& scales) {
  LinearProgramme lp;
  const std::size_t n = columns.size();
  for (const SlitPattern& p : columns) lp.cost.push_back(ColumnCost(p, objective, scales));
  for (std::size_t i = 0; i < instance.orders.size(); ++i) {
    LpRow row{std::vector<double>(n, 0.0), instance.orders[i].weightMin / scales.order[i],
              instance.orders[i].weightMax / scales.order[i]};
    for (std::size_t j = 0; j < n; ++j) {
      const SlitPattern& p = columns[j];
      row.coefficients[j] = p.counts[i] * instance.types[p.type].slitWeight[i] / scales.order[i];
    }
    lp.rows.push_back(std::move(row));
  }
  for (std::size_t m = 0; m < instance.types.size(); ++m) {
    LpRow row{std::vector<double>(n, 0.0), -INF, instance.types[m].count};
    for (std::size_t j = 0; j < n; ++j) row.coefficients[j] = columns[j].type == m ? 1 : 0;
    lp.rows.push_back(std::move(row));
  }
  return lp;
}

// The knapsack's values for a type from the programme's multipliers; the reduced cost of a
// pattern is then its own cost, less the stock row's multiplier, less its value.
std::vector<double> PricingValues(const SlitInstance& instance, std::size_t type,
                                  const LpSolution& lp, Objective objective, const Scales& scales) {
  const SlitMasterType& master = instance.types[type];
  std::vector<double> value(instance.orders.size(), 0.0);
  for (std::size_t i = 0; i < instance.orders.size(); ++i) {
    value[i] = lp.dual[i] * master.slitWeight[i] / scales.order[i];
    // The trim's weight falls by the slit's width's weight (the formula is linear in width up
    // to its roundings, which the exact reduced cost below takes care of).
    if (objective == Objective::TRIM) value[i] += master.slitWeight[i] / scales.cost;
    if (objective == Objective::PRODUCTION) value[i] -= master.slitWeight[i] / scales.cost;
  }
  return value;
}

double ReducedCost(const SlitPattern& p, const LpSolution& lp, Objective objective,
                   const Scales& scales, const SlitInstance& instance) {
  double rc = ColumnCost(p, objective, scales) - lp.dual[instance.orders.size() + p.type];
  for (std::size_t i = 0; i < instance.orders.size(); ++i) {
    rc -= lp.dual[i] * p.counts[i] * instance.types[p.type].slitWeight[i] / scales.order[i];
  }
  return rc;
}

// A pattern of one order alone, as many slits as allowed, for each type and order it serves.
std::vector<SlitPattern> StartingColumns(const SlitInstance& instance) {
  std::vector<SlitPattern> columns;
  for (std::size_t m = 0; m < instance.types.size(); ++m) {
    const std::int64_t least = LeastUsedUm(instance, instance.types[m]);
    for (std::size_t i = 0; i < instance.orders.size(); ++i) {
      const std::uint32_t most = MostSlits(instance, m, i);
      for (std::uint32_t c = most; c >= 1; --c) {
        if (c * instance.orders[i].widthUm < least) break;
        std::vector<std::uint32_t> counts(instance.orders.size(), 0);
        counts[i] = c;
        columns.push_back(MakePattern(instance, m, std::move(counts)));
        if (columns.size() > 4 * (instance.types.size() + instance.orders.size())) break;
      }
    }
  }
  return columns;
}

bool SameCounts(const SlitPattern& a, const SlitPattern& b) {
  return a.type == b.type && a.counts == b.counts;
}

struct ColumnGeneration {
  std::vector<SlitPattern> columns;
  bool infeasible = false;  // proven: no fractional plan either
  bool feasible = false;    // the columns hold a fractional plan
  double bound = 0;         // kg
  bool proven = false;      // the bound holds over every pattern
};

// Prices one round: the best pattern of each type whose reduced cost is negative. False when
// none is; *complete false when a knapsack stopped early.
bool AddPricedColumns(const SlitInstance& instance, const LpSolution& lp, Objective objective,
                      const Scales& scales, std::vector<SlitPattern>& columns, bool* complete,
                      std::chrono::steady_clock::time_point deadline) {
  bool added = false;
  for (std::size_t m = 0; m < instance.types.size(); ++m) {
    if (std::chrono::steady_clock::now() > deadline) {
      *complete = false;
      return added;
    }
    const PricedPattern priced =
        PricePattern(instance, m, PricingValues(instance, m, lp, objective, scales), PRICING_STEPS);
    *complete = *complete && priced.complete;
    if (!priced.counts) continue;
    SlitPattern p = MakePattern(instance, m, *priced.counts);
    if (ReducedCost(p, lp, objective, scales, instance) >= -1e-9) continue;
    if (std::any_of(columns.begin(), columns.end(),
                    [&](const SlitPattern& q) { return SameCounts(p, q); })) {
      continue;
    }
    columns.push_back(std::move(p));
    added = true;
  }
  return added;
}

// Phase one finds columns that hold a fractional plan (each order short by the least weight
// in total; its multipliers price the knapsack), phase two the least trim over every pattern.
ColumnGeneration GenerateColumns(const SlitInstance& instance, const Scales& scales,
                                 std::chrono::steady_clock::time_point deadline,
                                 std::vector<SlitPattern> start) {
  ColumnGeneration result;
  result.columns = StartingColumns(instance);
  for (SlitPattern& p : start) {
    if (std::none_of(result.columns.begin(), result.columns.end(),
                     [&](const SlitPattern& q) { return SameCounts(p, q); })) {
      result.columns.push_back(std::move(p));
    }
  }
  const std::size_t orders = instance.orders.size();
  for (;;) {
    LinearProgramme lp = BuildProgramme(instance, result.columns, Objective::NONE, scales);
    for (std::size_t i = 0; i < orders; ++i) {  // shortfall columns, costing 1 a unit
      lp.cost.push_back(1);
      for (std::size_t r = 0; r < lp.rows.size(); ++r) lp.rows[r].coefficients.push_back(r == i);
    }
    const LpSolution solution = SolveLinearProgramme(lp, deadline);
    if (solution.status != LpStatus::OPTIMAL) return result;
    if (solution.objective <= 1e-9) break;
    bool complete = true;
    if (!AddPricedColumns(instance, solution, Objective::NONE, scales, result.columns, &complete,
                          deadline)) {
      result.infeasible = complete;
      return result;
    }
    if (std::chrono::steady_clock::now() > deadline) return result;
  }
  result.feasible = true;
  for (;;) {
    const LpSolution solution = SolveLinearProgramme(
        BuildProgramme(instance, result.columns, Objective::TRIM, scales), deadline);
    if (solution.status != LpStatus::OPTIMAL) return result;
    result.bound = solution.objective * scales.cost;
    bool complete = true;
    if (!AddPricedColumns(instance, solution, Objective::TRIM, scales, result.columns, &complete,
                          deadline)) {
      result.proven = complete;
      return result;
    }
    if (std::chrono::steady_clock::now() > deadline) return result;
  }
}

struct Plan {
  std::vector<std::size_t> uses;  // per column
  double trim = INF, masters = INF, production = INF;
};

// The plan these uses of the columns make, when it meets every order and the stock.
std::optional<Plan> Evaluate(const SlitInstance& instance, const std::vector<SlitPattern>& columns,
                             std::vector<std::size_t> uses) {
  Plan plan;
  plan.trim = plan.masters = plan.production = 0;
  std::vector<double> produced(instance.orders.size(), 0.0), stock(instance.types.size(), 0);
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (uses[j] == 0) continue;
    const SlitPattern& p = columns[j];
    const double n = static_cast<double>(uses[j]);
    plan.trim += n * p.trimWeight;
    plan.masters += n;
    plan.production += n * p.slitWeight;
    stock[p.type] += n;
    for (std::size_t i = 0; i < produced.size(); ++i) {
      produced[i] += n * p.counts[i] * instance.types[p.type].slitWeight[i];
    }
  }
  for (std::size_t i = 0; i < produced.size(); ++i) {
    const SlitOrderNeed& need = instance.orders[i];
    const double slack = 1e-9 * need.weightMax;
    if (produced[i] < need.weightMin - slack || produced[i] > need.weightMax + slack) {
      return std::nullopt;
    }
  }
  for (std::size_t m = 0; m < stock.size(); ++m) {
    if (stock[m] > instance.types[m].count) return std::nullopt;
  }
  plan.uses = std::move(uses);
  return plan;
}

// A quantity branched on: a sum of columns with coefficients. The masters of a type, the slit
// coils of an order from a type, and single columns, in that order: splitting the aggregates
// first divides the plans more evenly than single patterns do.
struct Aggregate {
  std::vector<std::pair<std::size_t, double>> terms;  // column, coefficient
};

std::vector<Aggregate> Aggregates(const SlitInstance& instance,
                                  const std::vector<SlitPattern>& columns) {
  std::vector<std::vector<std::size_t>> byType(instance.types.size());
  for (std::size_t j = 0; j < columns.size(); ++j) byType[columns[j].type].push_back(j);
  std::vector<Aggregate> aggregates;
  for (const std::vector<std::size_t>& ofType : byType) {
    Aggregate masters;
    for (std::size_t j : ofType) masters.terms.emplace_back(j, 1.0);
    if (!masters.terms.empty()) aggregates.push_back(std::move(masters));
  }
  for (const std::vector<std::size_t>& ofType : byType) {
    for (std::size_t i = 0; i < instance.orders.size(); ++i) {
      Aggregate slits;
      for (std::size_t j : ofType) {
        if (columns[j].counts[i] > 0) {
          slits.terms.emplace_back(j, static_cast<double>(columns[j].counts[i]));
        }
      }
      if (!slits.terms.empty()) aggregates.push_back(std::move(slits));
    }
  }
  for (std::size_t j = 0; j < columns.size(); ++j) aggregates.push_back({{{j, 1.0}}});
  return aggregates;
}

// Branch and bound over the columns for one objective, the earlier objectives held by rows.
// Nodes are taken by least bound (ties: the oldest): the first plan found is then usually the
// best, where depth first can wander long in branches whose weight windows no plan fits.
class CBranchAndBound {
 public:
  CBranchAndBound(const SlitInstance& instance, const std::vector<SlitPattern>& columns,
                  const Scales& scales, Objective objective, const Plan& start,
                  std::chrono::steady_clock::time_point deadline)
      : m_instance(instance),
        m_columns(columns),
        m_objective(objective),
        m_best(start),
        m_deadline(deadline),
        m_base(BuildProgramme(instance, columns, objective, scales)),
        m_aggregates(Aggregates(instance, columns)),
        m_singleStart(m_aggregates.size() - columns.size()),
        m_scales(scales),
        m_pseudoCosts(m_aggregates.size()) {}

  // Holds an earlier objective at most `value` (kg, or masters).
  void Hold(Objective objective, double value) {
    LpRow row{std::vector<double>(m_columns.size(), 0.0), -INF, value};
    for (std::size_t j = 0; j < m_columns.size(); ++j) {
      row.coefficients[j] = ColumnCost(m_columns[j], objective, m_scales);
    }
    if (objective != Objective::MASTERS) row.upper /= m_scales.cost;
    m_base.rows.push_back(std::move(row));
  }

  // False when the deadline stopped the search before its end.
  bool Run() {
    Dive();
    m_open.emplace(NodeKey{-INF, 0}, OpenNode{});
    while (!m_open.empty() && !m_done) {
      if (std::chrono::steady_clock::now() > m_deadline) return false;
      const auto next = m_open.begin();
      const OpenNode open = std::move(next->second);
      const double bound = next->first.bound;
      m_open.erase(next);
      if (CanImprove(bound)) Expand(open, bound);
    }
    return !m_cutShort;
  }
  const Plan& Best() const { return m_best; }
  // Stops once a plan reaches this (kg of trim): the bound proves nothing beats it.
  void StopAt(double trim) { m_stopAt = trim; }

 private:
  struct Bound {
    std::size_t aggregate;
    double lower, upper;
  };
  using Node = std::vector<Bound>;
  // The branch that made a node: which aggregate, which way, how far its parent's value was
  // moved; the change of the linear value per unit of it teaches the pseudo-costs.
  struct Origin {
    std::size_t aggregate = SIZE_MAX;
    bool up = false;
    double distance = 0;
  };
  struct OpenNode {
    Node node;
    Origin origin;
  };
  // The mean rise of the linear value per unit of an aggregate moved down or up.
  struct PseudoCost {
    double sum[2] = {0, 0};
    std::size_t count[2] = {0, 0};
  };
  struct NodeKey {
    double bound;
    std::size_t id;
    bool operator<(const NodeKey& other) const {
      return bound != other.bound ? bound < other.bound : id < other.id;
    }
  };

  double Value(const Plan& plan) const {
    switch (m_objective) {
      case Objective::TRIM:
        return plan.trim;
      case Objective::MASTERS:
        return plan.masters;
      case Objective::PRODUCTION:
        return plan.production;
      case Objective::NONE:
        break;
    }
    return 0;
  }

  // Whether a linear value no better than this may still hide a better plan.
  bool CanImprove(double linear) const {
    const double best = Value(m_best);
    if (best == INF) return true;
    if (m_objective == Objective::MASTERS) return linear < best - 1 + 1e-6;
    return linear < best - 1e-8 * m_scales.cost;
  }

  double AggregateValue(const Aggregate& aggregate, const std::vector<double>& x) const {
    double sum = 0;
    for (const auto& [j, c] : aggregate.terms) sum += c * x[j];
    return sum;
  }

  // The node's programme solved; its value in kg (or masters) when it may still improve.
  std::optional<std::pair<LpSolution, double>> SolveNode(const Node& node) {
    LinearProgramme lp = m_base;
    for (const Bound& b : node) {
      LpRow row{std::vector<double>(m_columns.size(), 0.0), b.lower, b.upper};
      for (const auto& [j, c] : m_aggregates[b.aggregate].terms) row.coefficients[j] = c;
      lp.rows.push_back(std::move(row));
    }
    LpSolution solution = SolveLinearProgramme(lp, m_deadline);
    // A solve cut short proves nothing about its node: the search is then incomplete.
    m_cutShort = m_cutShort || solution.status == LpStatus::ITERATION_LIMIT;
    m_lastLinear = INF;
    if (solution.status != LpStatus::OPTIMAL) return std::nullopt;
    const double linear =
        m_objective == Objective::MASTERS ? solution.objective : solution.objective * m_scales.cost;
    m_lastLinear = linear;
    if (!CanImprove(linear)) return std::nullopt;
    return std::make_pair(std::move(solution), linear);
  }

  static Node With(const Node& node, Bound bound) {
    Node child = node;
    child.push_back(bound);
    Tighten(child);  // a tighter bound replaces the looser one of the same aggregate
    return child;
  }

  void Expand(const OpenNode& open, double parentLinear) {
    const Node& node = open.node;
    const auto solved = SolveNode(node);
    Learn(open.origin, parentLinear);
    if (!solved) return;
    const auto& [solution, linear] = *solved;
    const std::optional<std::size_t> branch = Fractional(solution.x);
    if (!branch) {
      Accept(solution.x);
      return;
    }
    const double value = AggregateValue(m_aggregates[*branch], solution.x);
    const double down = value - std::floor(value);
    m_open.emplace(
        NodeKey{linear, ++m_ids},
        OpenNode{With(node, {*branch, -INF, std::floor(value)}), {*branch, false, down}});
    m_open.emplace(NodeKey{linear, ++m_ids}, OpenNode{With(node, {*branch, std::ceil(value), INF}),
                                                      {*branch, true, 1 - down}});
  }

  // A child's linear value against its parent's; an infeasible child teaches nothing here.
  void Learn(const Origin& origin, double parentLinear) {
    if (origin.aggregate == SIZE_MAX || m_lastLinear == INF || parentLinear == -INF) return;
    PseudoCost& cost = m_pseudoCosts[origin.aggregate];
    const int way = origin.up ? 1 : 0;
    cost.sum[way] += std::max(0.0, m_lastLinear - parentLinear) / origin.distance;
    cost.count[way] += 1;
    m_learnedSum[way] += std::max(0.0, m_lastLinear - parentLinear) / origin.distance;
    m_learnedCount[way] += 1;
  }

  // The expected rise per unit one way: learned for the aggregate, else the mean of all.
  double Expected(std::size_t aggregate, int way) const {
    const PseudoCost& cost = m_pseudoCosts[aggregate];
    if (cost.count[way] > 0) return cost.sum[way] / static_cast<double>(cost.count[way]);
    if (m_learnedCount[way] > 0)
      return m_learnedSum[way] / static_cast<double>(m_learnedCount[way]);
    return 1;
  }

  // A plan to prune with, found by diving: the pattern with the largest fractional use is
  // rounded up (or, when that leaves no solution, down) and the rest solved again, until the
  // solution is whole or none is left. Each step fixes a bound, so the dive ends.
  void Dive() {
    Node node;
    auto solved = SolveNode(node);
    for (std::size_t step = 0; solved && step < 4 * m_columns.size() + 16; ++step) {
      if (std::chrono::steady_clock::now() > m_deadline) return;
      const std::vector<double>& x = solved->first.x;
      std::size_t pick = x.size();
      double most = INTEGRALITY;
      for (std::size_t j = 0; j < x.size(); ++j) {
        const double f = x[j] - std::floor(x[j]);
        if (f > most && f < 1 - INTEGRALITY) {
          most = f;
          pick = j;
        }
      }
      if (pick == x.size()) {
        Accept(x);
        return;
      }
      const std::size_t aggregate = m_singleStart + pick;
      Node up = With(node, {aggregate, std::ceil(x[pick]), INF});
      auto upSolved = SolveNode(up);
      if (upSolved) {
        node = std::move(up);
        solved = std::move(upSolved);
        continue;
      }
      node = With(node, {aggregate, -INF, std::floor(x[pick])});
      solved = SolveNode(node);
    }
  }

  static void Tighten(Node& node) {
    Bound& last = node.back();
    for (std::size_t k = 0; k + 1 < node.size(); ++k) {
      if (node[k].aggregate != last.aggregate) continue;
      last.lower = std::max(last.lower, node[k].lower);
      last.upper = std::min(last.upper, node[k].upper);
      node.erase(node.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  }

  // The aggregate to branch on: of those with a fractional value (single columns only when
  // every other aggregate is whole), the one whose two children should raise the bound most,
  // by the product of the rises their pseudo-costs predict. The most fractional one, the rule
  // before, searched two to three times as many nodes on books of a few masters with tight
  // windows.
  std::optional<std::size_t> Fractional(const std::vector<double>& x) const {
    std::optional<std::size_t> branch;
    double best = -1;
    for (std::size_t a = 0; a < m_aggregates.size(); ++a) {
      const bool single = m_aggregates[a].terms.size() == 1 && m_aggregates[a].terms[0].second == 1;
      if (branch && single) break;
      const double v = AggregateValue(m_aggregates[a], x);
      const double down = v - std::floor(v);
      if (down <= INTEGRALITY || down >= 1 - INTEGRALITY) continue;
      const double score =
          std::max(down * Expected(a, 0), 1e-9) * std::max((1 - down) * Expected(a, 1), 1e-9);
      if (score > best) {
        best = score;
        branch = a;
      }
    }
    return branch;
  }

  // An integral linear solution, checked again in kilograms before it is taken.
  void Accept(const std::vector<double>& x) {
    std::vector<std::size_t> uses(x.size());
    for (std::size_t j = 0; j < x.size(); ++j)
      uses[j] = static_cast<std::size_t>(std::llround(x[j]));
    std::optional<Plan> plan = Evaluate(m_instance, m_columns, std::move(uses));
    if (!plan || !CanImprove(Value(*plan))) return;
    m_best = std::move(*plan);
    if (m_objective == Objective::TRIM && m_best.trim <= m_stopAt) m_done = true;
  }

  const SlitInstance& m_instance;
  const std::vector<SlitPattern>& m_columns;
  Objective m_objective;
  Plan m_best;
  std::chrono::steady_clock::time_point m_deadline;
  LinearProgramme m_base;
  std::vector<Aggregate> m_aggregates;
  std::size_t m_singleStart;  // the first aggregate of a single column
  const Scales& m_scales;
  std::map<NodeKey, OpenNode> m_open;
  std::vector<PseudoCost> m_pseudoCosts;
  double m_learnedSum[2] = {0, 0};
  std::size_t m_learnedCount[2] = {0, 0};
  double m_lastLinear = INF;
  std::size_t m_ids = 0;
  bool m_done = false;
  bool m_cutShort = false;
  double m_stopAt = -INF;
};

// Every pattern of every type, when there are few enough.
std::optional<std::vector<SlitPattern>> EnumerateAll(const SlitInstance& instance) {
  std::vector<SlitPattern> all;
  for (std::size_t m = 0; m < instance.types.size(); ++m) {
    auto patterns = EnumeratePatterns(instance, m, MOST_ENUMERATED - all.size(), ENUMERATION_STEPS);
    if (!patterns) return std::nullopt;
    all.insert(all.end(), patterns->begin(), patterns->end());
  }
  return all;
}

std::chrono::steady_clock::time_point Share(std::chrono::steady_clock::time_point start,
                                            double seconds, double fraction) {
  return start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(seconds * fraction));
}

// The patterns of the pool that still fit the rest of a book.
std::vector<SlitPattern> Usable(const SlitInstance& rest, const std::vector<SlitPattern>& pool) {
  std::vector<SlitPattern> usable;
  for (const SlitPattern& p : pool) {
    bool fits = rest.types[p.type].count >= 1;
    for (std::size_t i = 0; fits && i < p.counts.size(); ++i) {
      fits = p.counts[i] <= MostSlits(rest, p.type, i);
    }
    if (fits) usable.push_back(p);
  }
  return usable;
}

void Remove(SlitInstance& rest, const SlitPattern& p) {
  rest.types[p.type].count -= 1;
  for (std::size_t i = 0; i < p.counts.size(); ++i) {
    const double made = p.counts[i] * rest.types[p.type].slitWeight[i];
    rest.orders[i].weightMin -= made;
    rest.orders[i].weightMax -= made;
  }
}

// Every pattern the linear programme uses at least once, fixed as many whole times: what is
// left of its solution is a fractional plan of the rest, so the estimate cannot rise. False
// when none is used that often.
bool FixWholeUses(SlitInstance& rest, const std::vector<SlitPattern>& columns,
                  const std::vector<double>& x, std::vector<SlitPattern>& fixed) {
  bool any = false;
  for (std::size_t j = 0; j < x.size(); ++j) {
    for (double n = std::floor(x[j] + INTEGRALITY); n >= 1; --n) {
      Remove(rest, columns[j]);
      fixed.push_back(columns[j]);
      any = true;
    }
  }
  return any;
}

// A plan for a book too large to enumerate, found by fixing the linear programme's patterns
// one master at a time: of the first few candidate patterns, one after which the rest of the
// book (the orders less what is fixed, the stock less the masters fixed) still has a fractional
// plan (found by column generation), the rounds going on until nothing is left to make. The
// candidates are the patterns the linear programme uses, ordered by `variant`: 0 the most used
// first, 1 the least trim for their weight, 2 the largest fraction of a master. Empty when no
// candidate leaves a rest with a plan, or past the deadline.
std::vector<SlitPattern> FixPatterns(const SlitInstance& instance, const Scales& scales,
                                     std::vector<SlitPattern> pool,
                                     std::chrono::steady_clock::time_point deadline, int variant) {
  constexpr std::size_t CANDIDATES = 4;
  SlitInstance rest = instance;
  std::vector<SlitPattern> fixed;
  ColumnGeneration generated = GenerateColumns(rest, scales, deadline, std::move(pool));
  while (generated.feasible) {
    const LpSolution lp = SolveLinearProgramme(
        BuildProgramme(rest, generated.columns, Objective::TRIM, scales), deadline);
    if (lp.status != LpStatus::OPTIMAL) return {};
    // Variant 0 first fixes at once every pattern used whole: the fastest of the three.
    if (variant == 0 && FixWholeUses(rest, generated.columns, lp.x, fixed)) {
      generated = GenerateColumns(rest, scales, deadline, Usable(rest, generated.columns));
      continue;
    }
    std::vector<std::size_t> order;
    for (std::size_t j = 0; j < lp.x.size(); ++j) {
      if (lp.x[j] > INTEGRALITY) order.push_back(j);
    }
    if (order.empty()) return fixed;  // nothing left to make
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const SlitPattern& p = generated.columns[a];
      const SlitPattern& q = generated.columns[b];
      switch (variant) {
        case 1:
          return p.trimWeight / (p.trimWeight + p.slitWeight) <
                 q.trimWeight / (q.trimWeight + q.slitWeight);
        case 2:
          return lp.x[a] - std::floor(lp.x[a]) > lp.x[b] - std::floor(lp.x[b]);
        default:
          return lp.x[a] > lp.x[b];
      }
    });
    // The first candidate whose rest keeps the estimate (the trim fixed and the rest's linear
    // trim) is taken at once, so the cheap rounds stay cheap; when every one raises it, the one
    // that raises it least. Variant 0 takes the first with a rest at all: about half the time,
    // so that a short limit on a busy machine still ends with a plan.
    double fixedTrim = 0;
    for (const SlitPattern& f : fixed) fixedTrim += f.trimWeight;
    const double estimate = fixedTrim + lp.objective * scales.cost;
    std::optional<std::size_t> pick;
    double pickEstimate = INF;
    std::optional<std::pair<SlitInstance, ColumnGeneration>> picked;
    for (std::size_t k = 0; k < order.size() && k < CANDIDATES; ++k) {
      if (std::chrono::steady_clock::now() > deadline) return {};
      const SlitPattern& p = generated.columns[order[k]];
      SlitInstance trial = rest;
      Remove(trial, p);
      ColumnGeneration next =
          GenerateColumns(trial, scales, deadline, Usable(trial, generated.columns));
      if (!next.feasible) continue;
      const double after = fixedTrim + p.trimWeight + next.bound;
      if (!pick || after < pickEstimate - 1e-9 * scales.cost) {
        pick = k;
        pickEstimate = after;
        picked.emplace(std::move(trial), std::move(next));
      }
      if (variant == 0 || after <= estimate + 1e-9 * scales.cost) break;
    }
    if (!pick) return {};
    fixed.push_back(generated.columns[order[*pick]]);
    rest = std::move(picked->first);
    generated = std::move(picked->second);
  }
  return {};
}

// The counts of an order a master of the type may add to `made` and stay within its window.
std::pair<std::uint32_t, std::uint32_t> CountWindow(const SlitInstance& instance, std::size_t type,
                                                    std::size_t order, double made) {
  const SlitOrderNeed& need = instance.orders[order];
  const double weight = instance.types[type].slitWeight[order];
  const double slack = 1e-9 * need.weightMax;
  const std::uint32_t top = MostSlits(instance, type, order);
  std::uint32_t least = 0;
  while (least <= top && made + least * weight < need.weightMin - slack) ++least;
  std::uint32_t most = least;
  while (most + 1 <= top && made + (most + 1) * weight <= need.weightMax + slack) ++most;
  if (least > top || made + least * weight > need.weightMax + slack) return {1, 0};  // none
  return {least, most};
}

}  // namespace

// The least-trim pattern of a type whose counts lie within [least, most] per order: the widest
// use of the master, searched depth first over the widest orders first; nothing when none fits
// or the search ran out of steps before finding one. Step-limited, never timed: the same book
// gives the same pattern everywhere.
std::optional<SlitPattern> WidestWithin(const SlitInstance& instance, std::size_t type,
                                        const std::vector<std::uint32_t>& least,
                                        const std::vector<std::uint32_t>& most) {
  constexpr std::size_t STEPS = 20'000;
  const SlitMasterType& master = instance.types[type];
  std::vector<std::size_t> items;
  for (std::size_t i = 0; i < most.size(); ++i) {
    if (most[i] > 0) items.push_back(i);
  }
  std::stable_sort(items.begin(), items.end(), [&](std::size_t a, std::size_t b) {
    return instance.orders[a].widthUm > instance.orders[b].widthUm;
  });
  // What the orders from item k on must add at least, in width and in slits.
  std::vector<std::int64_t> owedUm(items.size() + 1, 0);
  std::vector<std::size_t> owedSlits(items.size() + 1, 0);
  for (std::size_t k = items.size(); k-- > 0;) {
    owedUm[k] = owedUm[k + 1] + least[items[k]] * instance.orders[items[k]].widthUm;
    owedSlits[k] = owedSlits[k + 1] + least[items[k]];
  }
  const std::int64_t usable = UsableUm(instance, master), leastUsed = LeastUsedUm(instance, master);
  std::vector<std::uint32_t> counts(instance.orders.size(), 0), best;
  std::int64_t bestUsed = leastUsed - 1;
  std::size_t steps = 0;
  std::function<void(std::size_t, std::int64_t, std::size_t)> visit =
      [&](std::size_t k, std::int64_t used, std::size_t slits) {
        if (++steps > STEPS || bestUsed == usable) return;
        if (k == items.size()) {
          if (slits > 0 && used > bestUsed) {
            bestUsed = used;
            best = counts;
          }
          return;
        }
        // No completion is wider than the room left, nor than the knives left at this width.
        const std::int64_t width = instance.orders[items[k]].widthUm;
        const std::int64_t knivesLeft = static_cast<std::int64_t>(instance.knives - slits);
        if (used + std::min(usable - used, knivesLeft * width) <= bestUsed) return;
        const std::size_t i = items[k];
        for (std::uint32_t c = most[i] + 1; c-- > least[i];) {
          const std::int64_t next = used + c * width;
          if (next + owedUm[k + 1] > usable || slits + c + owedSlits[k + 1] > instance.knives) {
            continue;
          }
          counts[i] = c;
          visit(k + 1, next, slits + c);
        }
        counts[i] = 0;
      };
  if (owedUm[0] <= usable && owedSlits[0] <= instance.knives) visit(0, 0, 0);
  if (best.empty()) return std::nullopt;
  return MakePattern(instance, type, std::move(best));
}

namespace {

// The widest pattern of the type whose slits keep each order at least at its least weight
// over `floor` and at most at its largest over `ceiling` (the other masters' weights).
std::optional<SlitPattern> WidestBetween(const SlitInstance& instance, std::size_t type,
                                         const std::vector<double>& floor,
                                         const std::vector<double>& ceiling) {
  std::vector<std::uint32_t> least(floor.size()), most(floor.size());
  for (std::size_t i = 0; i < floor.size(); ++i) {
    least[i] = CountWindow(instance, type, i, floor[i]).first;
    most[i] = CountWindow(instance, type, i, ceiling[i]).second;
    if (least[i] > most[i] || CountWindow(instance, type, i, ceiling[i]).first > most[i]) {
      return std::nullopt;
    }
  }
  return WidestWithin(instance, type, least, most);
}

class CMasterMoves {
 public:
  CMasterMoves(const SlitInstance& instance, std::vector<SlitPattern> masters,
               std::chrono::steady_clock::time_point deadline)
      : m_instance(instance),
        m_deadline(deadline),
        m_masters(std::move(masters)),
        m_made(instance.orders.size(), 0.0),
        m_stock(instance.types.size(), 0.0) {
    for (const SlitPattern& p : m_masters) Account(p, 1);
  }

  // Each master in turn takes the least-trim pattern of any type in stock.
  bool MoveSingles() {
    bool improved = false;
    for (SlitPattern& current : m_masters) {
      if (std::chrono::steady_clock::now() > m_deadline) return false;
      Account(current, -1);
      std::optional<SlitPattern> better;
      for (std::size_t m = 0; m < m_instance.types.size(); ++m) {
        if (m_stock[m] + 1 > m_instance.types[m].count) continue;
        std::optional<SlitPattern> q = WidestBetween(m_instance, m, m_made, m_made);
        const double toBeat = better ? better->trimWeight : current.trimWeight;
        if (q && q->trimWeight < toBeat - Tolerance()) better = std::move(q);
      }
      if (better) {
        current = std::move(*better);
        improved = true;
      }
      Account(current, 1);
    }
    return improved;
  }

  // Each pair of masters, types kept: the first re-slit with the second's room as well (its
  // least weights still counting the second's slits), then the second given the first.
  bool MovePairs() {
    bool improved = false;
    for (std::size_t a = 0; a < m_masters.size(); ++a) {
      if (std::chrono::steady_clock::now() > m_deadline) return false;
      for (std::size_t b = a + 1; b < m_masters.size(); ++b) improved = MovePair(a, b) || improved;
    }
    return improved;
  }

  const std::vector<SlitPattern>& Masters() const { return m_masters; }

 private:
  bool MovePair(std::size_t a, std::size_t b) {
    SlitPattern& first = m_masters[a];
    SlitPattern& second = m_masters[b];
    if (first.trimWeight + second.trimWeight <= Tolerance()) return false;
    Account(first, -1);
    const std::vector<double> withSecond = m_made;
    Account(second, -1);
    std::optional<SlitPattern> p = WidestBetween(m_instance, first.type, withSecond, m_made);
    std::optional<SlitPattern> q;
    if (p) {
      Account(*p, 1);
      q = WidestBetween(m_instance, second.type, m_made, m_made);
      Account(*p, -1);
    }
    const bool better =
        p && q &&
        p->trimWeight + q->trimWeight < first.trimWeight + second.trimWeight - Tolerance();
    if (better) {
      first = std::move(*p);
      second = std::move(*q);
    }
    Account(first, 1);
    Account(second, 1);
    return better;
  }

  double Tolerance() const { return 1e-9 * m_instance.types[0].weight; }

  void Account(const SlitPattern& p, double sign) {
    m_stock[p.type] += sign;
    for (std::size_t i = 0; i < m_made.size(); ++i) {
      m_made[i] += sign * p.counts[i] * m_instance.types[p.type].slitWeight[i];
    }
  }

  const SlitInstance& m_instance;
  std::chrono::steady_clock::time_point m_deadline;
  std::vector<SlitPattern> m_masters;
  std::vector<double> m_made, m_stock;
};

}  // namespace

// Each move lowers the trim, so the rounds end; their number is bounded all the same.
std::vector<SlitPattern> ImproveMasters(const SlitInstance& instance,
                                        std::vector<SlitPattern> masters,
                                        std::chrono::steady_clock::time_point deadline) {
  constexpr int ROUNDS = 8;
  CMasterMoves moves(instance, std::move(masters), deadline);
  for (int round = 0; round < ROUNDS; ++round) {
    const bool singles = moves.MoveSingles();
    if (!moves.MovePairs() && !singles) break;
  }
  return moves.Masters();
}

namespace {

// The plan's masters, one pattern each, in the columns' order.
std::vector<SlitPattern> MastersOf(const std::vector<SlitPattern>& columns, const Plan& plan) {
  std::vector<SlitPattern> masters;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    for (std::size_t n = 0; n < plan.uses[j]; ++n) masters.push_back(columns[j]);
  }
  return masters;
}

// The plan of these masters over the columns, the columns extended by any new pattern.
std::optional<Plan> PlanOf(const SlitInstance& instance, std::vector<SlitPattern>& columns,
                           const std::vector<SlitPattern>& masters) {
  std::vector<std::size_t> uses(columns.size(), 0);
  for (const SlitPattern& p : masters) {
    auto same = std::find_if(columns.begin(), columns.end(),
                             [&](const SlitPattern& q) { return SameCounts(p, q); });
    if (same == columns.end()) {
      columns.push_back(p);
      uses.push_back(0);
      same = std::prev(columns.end());
    }
    uses[static_cast<std::size_t>(same - columns.begin())] += 1;
  }
  return Evaluate(instance, columns, std::move(uses));
}

// The plan improved by ImproveMasters when it is better; the columns then hold its patterns.
Plan Improved(const SlitInstance& instance, std::vector<SlitPattern>& columns, Plan plan,
              std::chrono::steady_clock::time_point deadline) {
  if (plan.trim == INF) return plan;
  std::optional<Plan> better =
      PlanOf(instance, columns, ImproveMasters(instance, MastersOf(columns, plan), deadline));
  if (better && better->trim < plan.trim) plan = std::move(*better);
  plan.uses.resize(columns.size(), 0);
  return plan;
}

// The types of the plan's masters, alone and then in pairs: what Replanned plans again.
std::vector<std::pair<std::size_t, std::size_t>> TypeGroups(
    const std::vector<SlitPattern>& masters) {
  std::vector<std::size_t> types;
  for (const SlitPattern& p : masters) types.push_back(p.type);
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  for (std::size_t m : types) groups.emplace_back(m, m);
  for (std::size_t a = 0; a < types.size(); ++a) {
    for (std::size_t b = a + 1; b < types.size(); ++b) groups.emplace_back(types[a], types[b]);
  }
  return groups;
}

// The plan with the masters of one type, then of two, at a time planned again: the rest of the
// book (the orders less what the other masters make, the stock less them) fixed afresh in each
// order of candidates, the fastest first, the whole improved by moves and kept when its trim is
// less. Fixing loses nothing over its first masters and overshoots over its last; holding most
// of a plan and fixing a few masters again gives its end another start. From the first group
// again after each change; past the deadline it stops where it is.
Plan Replanned(const SlitInstance& instance, const Scales& scales,
               const std::vector<SlitPattern>& pool, std::vector<SlitPattern>& columns, Plan plan,
               std::chrono::steady_clock::time_point deadline) {
  for (bool changed = true; changed;) {
    changed = false;
    plan.uses.resize(columns.size(), 0);
    const std::vector<SlitPattern> masters = MastersOf(columns, plan);
    for (const auto& [first, second] : TypeGroups(masters)) {
      SlitInstance rest = instance;
      std::vector<SlitPattern> kept;
      for (const SlitPattern& p : masters) {
        if (p.type == first || p.type == second) continue;
        Remove(rest, p);
        kept.push_back(p);
      }
      for (int variant : {0, 1, 2}) {
        if (std::chrono::steady_clock::now() > deadline) return plan;
        std::vector<SlitPattern> all = kept;
        const std::vector<SlitPattern> fixed =
            FixPatterns(rest, scales, Usable(rest, pool), deadline, variant);
        all.insert(all.end(), fixed.begin(), fixed.end());
        // New patterns join the columns only with a plan kept: over a long limit the rejected
        // ones would pile up in the branch and bound's programmes.
        std::vector<SlitPattern> extended = columns;
        std::optional<Plan> replanned = PlanOf(instance, extended, all);
        if (!replanned) continue;
        replanned->uses.resize(extended.size(), 0);
        replanned = Improved(instance, extended, std::move(*replanned), deadline);
        if (replanned->trim < plan.trim - 1e-9 * scales.cost) {
          columns = std::move(extended);
          plan = std::move(*replanned);
          changed = true;
          break;
        }
      }
      if (changed) break;
    }
  }
  return plan;
}

}  // namespace

SlitSolution OptimiseSlitting(const SlitInstance& instance,
                              std::chrono::steady_clock::time_point deadline,
                              double timeLimitSeconds) {
  SlitSolution result;
  const auto start = deadline - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(timeLimitSeconds));
  const Scales scales = MakeScales(instance);
  ColumnGeneration generated =
      GenerateColumns(instance, scales, Share(start, timeLimitSeconds, 0.3), {});
  result.linearBound = generated.bound;
  result.linearBoundProven = generated.proven;
  if (generated.infeasible) {
    result.infeasible = true;
    return result;
  }
  const std::optional<std::vector<SlitPattern>> all = EnumerateAll(instance);
  std::vector<SlitPattern> columns = all ? *all : generated.columns;
  Plan fixedPlan;
  const auto fixing = Share(start, timeLimitSeconds, 0.7);
  for (int variant = 0; variant < 3 && generated.feasible; ++variant) {
    if (std::chrono::steady_clock::now() > fixing) break;
    const auto fixed = FixPatterns(instance, scales, generated.columns, fixing, variant);
    std::optional<Plan> plan;
    if (!fixed.empty()) plan = PlanOf(instance, columns, fixed);
    // Each plan improved, not just the best: the moves take milliseconds, and on the bench
    // book the plan with the most trim before them has the least after.
    if (plan) {
      plan->uses.resize(columns.size(), 0);
      plan = Improved(instance, columns, std::move(*plan), fixing);
    }
    // The first plan, the soonest, planned again a type or two at a time before the other orders.
    if (plan && variant == 0 && !all) {
      plan = Replanned(instance, scales, generated.columns, columns, std::move(*plan), fixing);
    }
    if (plan && plan->trim < fixedPlan.trim) fixedPlan = std::move(*plan);
  }
  // The plan's uses cover the columns as they are now.
  fixedPlan.uses.resize(columns.size(), 0);
  fixedPlan =
      Improved(instance, columns, std::move(fixedPlan), Share(start, timeLimitSeconds, 0.75));
  const double tolerance = 1e-8 * scales.cost;
  CBranchAndBound trim(instance, columns, scales, Objective::TRIM, fixedPlan,
                       Share(start, timeLimitSeconds, 0.85));
  if (generated.proven) trim.StopAt(generated.bound + tolerance);
  const bool trimComplete = trim.Run();
  Plan best = trim.Best();
  if (best.trim == INF) {
    result.infeasible = all && trimComplete;
    return result;
  }
  CBranchAndBound masters(instance, columns, scales, Objective::MASTERS, best,
                          Share(start, timeLimitSeconds, 0.925));
  masters.Hold(Objective::TRIM, best.trim + tolerance);
  masters.Run();
  best = masters.Best();
  CBranchAndBound production(instance, columns, scales, Objective::PRODUCTION, best, deadline);
  production.Hold(Objective::TRIM, best.trim + tolerance);
  production.Hold(Objective::MASTERS, best.masters);
  production.Run();
  best = production.Best();

  result.found = true;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (best.uses[j] > 0) result.uses.emplace_back(columns[j], best.uses[j]);
  }
  result.optimal =
      (all && trimComplete) || (generated.proven && best.trim <= generated.bound + tolerance);
  result.provenBound = result.optimal ? best.trim : generated.proven ? generated.bound : 0;
  return result;
}

}  // namespace palvenor
