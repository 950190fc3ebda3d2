// The slitting-plan optimiser behind PlanSlitBook, on a checked book in whole micrometres and
// kilograms. Internal to plan/; its parts are exposed for their tests.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace palvenor {

struct SlitMasterType {
  std::int64_t widthUm = 0;
  double count = 1;
  double weight = 0;     // the master's, kg
  double length = 0;     // m
  double thickness = 0;  // mm
  double densityFactor = 0;
  std::vector<double> slitWeight;  // per order, kg; 0 where the master does not serve it
};

struct SlitOrderNeed {
  std::int64_t widthUm = 0;
  double weightMin = 0, weightMax = 0;
};

struct SlitInstance {
  std::vector<SlitMasterType> types;
  std::vector<SlitOrderNeed> orders;
  std::int64_t trimMinUm = 0;
  std::int64_t trimMaxUm = INT64_MAX;
  std::size_t knives = 16;
};

struct SlitPattern {
  std::size_t type = 0;
  std::vector<std::uint32_t> counts;  // per order
  std::int64_t usedUm = 0;            // the slits' total width
  std::size_t slits = 0;
  double trimWeight = 0;  // kg
  double slitWeight = 0;  // kg, every slit coil's
};

// The trim's weight for a pattern: the weight formula at the trim's width, as PlanSlitting
// weighs its scrap.
double TrimWeight(const SlitMasterType& type, std::int64_t usedUm);
SlitPattern MakePattern(const SlitInstance& instance, std::size_t type,
                        std::vector<std::uint32_t> counts);

// The most slit coils of an order one master of this type may carry: the knives, the width
// after the least trim, and the order's maximum weight.
std::uint32_t MostSlits(const SlitInstance& instance, std::size_t type, std::size_t order);

// Every pattern of the type (at least one slit, within the knives and the trim window, no
// order above its maximum on one master), in a fixed order; nothing when there are more than
// `most` or the search takes more than `mostSteps` steps.
std::optional<std::vector<SlitPattern>> EnumeratePatterns(const SlitInstance& instance,
                                                          std::size_t type, std::size_t most,
                                                          std::size_t mostSteps);

// The bounded knapsack that prices patterns: the counts of a pattern of the type that
// maximise sum(counts[i] * value[i]), within the same limits as EnumeratePatterns. `complete`
// is false when the search stopped after mostSteps steps with the best found so far.
struct PricedPattern {
  std::optional<std::vector<std::uint32_t>> counts;  // nothing: the type has no pattern
  double value = 0;
  bool complete = true;
};
PricedPattern PricePattern(const SlitInstance& instance, std::size_t type,
                           const std::vector<double>& value, std::size_t mostSteps);

// The widest pattern of the type (the least trim) whose count of each order lies within
// [least, most], within the knives and the trim window; nothing when none does or a bounded
// search found none.
std::optional<SlitPattern> WidestWithin(const SlitInstance& instance, std::size_t type,
                                        const std::vector<std::uint32_t>& least,
                                        const std::vector<std::uint32_t>& most);

// A plan of one pattern per master improved by moves of one master at a time: each master,
// in turn, takes the least-trim pattern of any type in stock that keeps every order within its
// window given the other masters, when that lowers the trim; then each pair of masters, their
// types kept, is slit again the same way when the two together lose trim. Past the deadline
// the moves stop where they are.
std::vector<SlitPattern> ImproveMasters(
    const SlitInstance& instance, std::vector<SlitPattern> masters,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

struct SlitSolution {
  bool found = false;                                     // a plan meets the book
  bool infeasible = false;                                // proven: no plan meets the book
  std::vector<std::pair<SlitPattern, std::size_t>> uses;  // each pattern and how many masters
  double linearBound = 0;                                 // kg
  bool linearBoundProven = false;
  double provenBound = 0;  // kg
  bool optimal = false;
};

SlitSolution OptimiseSlitting(const SlitInstance& instance,
                              std::chrono::steady_clock::time_point deadline,
                              double timeLimitSeconds);

}  // namespace palvenor
