// The slitting-plan optimiser's parts and its refusals, by hand calculation: small linear
// programmes solved on paper, knapsacks counted by hand, a published cutting-stock instance
// with its known optimum, and hostile books that must be refused or answered in bounded time.
// Slit weights come from the first worked coil (1300/760/1000/2): 2057.17080744982 kg for
// 300 mm, as the slitting tests work them out.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "plan/linear_programme.h"
#include "plan/request.h"
#include "plan/slit_book.h"
#include "plan/slit_optimiser.h"
#include "plan/slitting.h"

namespace palvenor {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

class CSlitBook : public testing::Test {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

// --- The linear programme --------------------------------------------------------------

// min -x - y, x + 2y <= 4, 3x + y <= 6: the corner x = 1.6, y = 1.2, value -2.8; the
// multipliers solve -1 = u + 3v, -1 = 2u + v: u = -0.4, v = -0.2.
TEST_F(CSlitBook, LinearProgrammeCornerAndMultipliers) {
  LinearProgramme lp{{-1, -1}, {{{1, 2}, -INF, 4}, {{3, 1}, -INF, 6}}};
  const LpSolution s = SolveLinearProgramme(lp);
  ASSERT_EQ(s.status, LpStatus::OPTIMAL);
  EXPECT_NEAR(s.x[0], 1.6, 1e-12);
  EXPECT_NEAR(s.x[1], 1.2, 1e-12);
  EXPECT_NEAR(s.objective, -2.8, 1e-12);
  EXPECT_NEAR(s.dual[0], -0.4, 1e-12);
  EXPECT_NEAR(s.dual[1], -0.2, 1e-12);
}

// min x + y, x - y = 1, x + y >= 3: x = 2, y = 1; multipliers 0 = ... : 1 = a + b, 1 = -a + b
// give a = 0, b = 1.
TEST_F(CSlitBook, LinearProgrammeEqualityAndLowerBound) {
  LinearProgramme lp{{1, 1}, {{{1, -1}, 1, 1}, {{1, 1}, 3, INF}}};
  const LpSolution s = SolveLinearProgramme(lp);
  ASSERT_EQ(s.status, LpStatus::OPTIMAL);
  EXPECT_NEAR(s.x[0], 2, 1e-12);
  EXPECT_NEAR(s.x[1], 1, 1e-12);
  EXPECT_NEAR(s.objective, 3, 1e-12);
  EXPECT_NEAR(s.dual[0], 0, 1e-12);
  EXPECT_NEAR(s.dual[1], 1, 1e-12);
}

TEST_F(CSlitBook, LinearProgrammeInfeasibleAndUnbounded) {
  EXPECT_EQ(SolveLinearProgramme({{1}, {{{1}, 2, INF}, {{1}, -INF, 1}}}).status,
            LpStatus::INFEASIBLE);
  EXPECT_EQ(SolveLinearProgramme({{-1, 0}, {{{1, -1}, -INF, 1}}}).status, LpStatus::UNBOUNDED);
}

// --- Patterns and the knapsack ---------------------------------------------------------

// One master 100 mm wide, orders 30, 45 and 50 mm, each slit weighing 1 kg of at most 100.
SlitInstance SmallInstance(std::size_t knives, std::int64_t trimMinUm, std::int64_t trimMaxUm) {
  SlitInstance instance;
  SlitMasterType type;
  type.widthUm = 100000;
  type.count = 1;
  type.weight = 100;
  type.length = 1;
  type.thickness = 1;
  type.densityFactor = 0.00785;
  type.slitWeight = {1, 1, 1};
  instance.types.push_back(type);
  for (std::int64_t width : {30000, 45000, 50000}) instance.orders.push_back({width, 1, 100});
  instance.knives = knives;
  instance.trimMinUm = trimMinUm;
  instance.trimMaxUm = trimMaxUm;
  return instance;
}

// By hand, (a, b, c) slits of 30, 45, 50 with 30a + 45b + 50c <= 100 and a + b + c <= 3:
// 002, 011, 001, 101, 020, 010, 110, 100, 200, 300: ten; of them, those using at least 80 mm
// (a trim of at most 20): 002, 011, 101, 020, 300.
TEST_F(CSlitBook, PatternsEnumeratedWithinKnivesAndTrimWindow) {
  const struct {
    std::int64_t trimMaxUm;
    std::size_t patterns;
  } cases[] = {{INT64_MAX, 10}, {20000, 5}, {0, 1}};
  for (const auto& c : cases) {
    const auto patterns = EnumeratePatterns(SmallInstance(3, 0, c.trimMaxUm), 0, 1000, 100000);
    ASSERT_TRUE(patterns);
    EXPECT_EQ(patterns->size(), c.patterns) << c.trimMaxUm;
    for (const SlitPattern& p : *patterns) {
      EXPECT_LE(p.slits, 3u);
      EXPECT_LE(p.usedUm, 100000);
      EXPECT_GE(p.usedUm, 100000 - c.trimMaxUm);
    }
  }
  EXPECT_FALSE(EnumeratePatterns(SmallInstance(3, 0, INT64_MAX), 0, 5, 100000));
}

// Values 3, 5 and 6 for 30, 45 and 50 mm. By hand: two of 50 (12) is best; with a trim of 1 to
// 5 mm (95 to 99 mm used), 45 + 50 (11); with one knife no single slit uses 95 mm.
TEST_F(CSlitBook, KnapsackPricesTheBestPattern) {
  const std::vector<double> values = {3, 5, 6};
  const struct {
    std::size_t knives;
    std::int64_t trimMinUm, trimMaxUm;
    std::optional<std::vector<std::uint32_t>> counts;
    double value;
  } cases[] = {
      {3, 0, INT64_MAX, std::vector<std::uint32_t>{0, 0, 2}, 12},
      {3, 1000, 5000, std::vector<std::uint32_t>{0, 1, 1}, 11},
      {1, 1000, 5000, std::nullopt, 0},
      {1, 0, INT64_MAX, std::vector<std::uint32_t>{0, 0, 1}, 6},
  };
  for (const auto& c : cases) {
    const PricedPattern priced =
        PricePattern(SmallInstance(c.knives, c.trimMinUm, c.trimMaxUm), 0, values, 100000);
    EXPECT_TRUE(priced.complete);
    ASSERT_EQ(priced.counts.has_value(), c.counts.has_value()) << c.knives;
    if (c.counts) {
      EXPECT_EQ(*priced.counts, *c.counts);
      EXPECT_EQ(priced.value, c.value);
    }
  }
}

// Within per-order bounds, by hand (30, 45, 50 mm on 100 mm, three knives): two of 50 fill it;
// at most one 50, then 45 + 50 (95); at least one 30, then three of 30 (90: 30 + 45 or 30 + 50
// is narrower and no third slit fits beside them); two 30s leave 40 mm, where nothing fits, so a
// trim of at most 5 mm has none; one knife, the widest single slit.
TEST_F(CSlitBook, WidestPatternWithinCountBounds) {
  using Counts = std::vector<std::uint32_t>;
  const struct {
    std::size_t knives;
    std::int64_t trimMaxUm;
    Counts least, most;
    std::optional<Counts> widest;
  } cases[] = {
      {3, INT64_MAX, {0, 0, 0}, {3, 2, 2}, Counts{0, 0, 2}},
      {3, INT64_MAX, {0, 0, 0}, {3, 2, 1}, Counts{0, 1, 1}},
      {3, INT64_MAX, {1, 0, 0}, {3, 2, 2}, Counts{3, 0, 0}},
      {3, 5000, {2, 0, 0}, {2, 2, 2}, std::nullopt},
      {1, INT64_MAX, {0, 0, 0}, {1, 1, 1}, Counts{0, 0, 1}},
  };
  for (const auto& c : cases) {
    const auto widest = WidestWithin(SmallInstance(c.knives, 0, c.trimMaxUm), 0, c.least, c.most);
    ASSERT_EQ(widest.has_value(), c.widest.has_value()) << c.knives << " " << c.trimMaxUm;
    if (c.widest) {
      EXPECT_EQ(widest->counts, *c.widest);
    }
  }
}

// Two masters, each slit weighing 1 kg: {1 x 30} (70 mm trim) beside {2 x 50}. By hand: with
// the 30 mm order in [1, 3] kg the first master takes three 30s (the 50 mm order already has
// its 2 kg, room for two more, but 30 + 50 is narrower); held at exactly 1 kg, it takes
// 30 + 50 (80 mm; the 50 mm order then makes 3 kg of [2, 4]). The second master has no trim and
// stays as it is; with the orders at exactly what the plan makes (the 45 mm order at most
// 0.5 kg, less than one slit), nothing moves; nor does anything past the deadline.
TEST_F(CSlitBook, MastersImprovedOneAtATime) {
  using Counts = std::vector<std::uint32_t>;
  const struct {
    double firstMax, secondMax, thirdMin, thirdMax;
    bool late;
    Counts first;
  } cases[] = {
      {3, 5, 2, 4, false, {3, 0, 0}},
      {1, 5, 2, 4, false, {1, 0, 1}},
      {1, 0.5, 2, 2, false, {1, 0, 0}},
      {3, 5, 2, 4, true, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SlitInstance instance = SmallInstance(3, 0, INT64_MAX);
    instance.types[0].count = 2;
    instance.orders[0] = {30000, 1, c.firstMax};
    instance.orders[1] = {45000, 0, c.secondMax};
    instance.orders[2] = {50000, c.thirdMin, c.thirdMax};
    const auto deadline = c.late ? std::chrono::steady_clock::now() - std::chrono::seconds(1)
                                 : std::chrono::steady_clock::time_point::max();
    const std::vector<SlitPattern> improved = ImproveMasters(
        instance, {MakePattern(instance, 0, {1, 0, 0}), MakePattern(instance, 0, {0, 0, 2})},
        deadline);
    ASSERT_EQ(improved.size(), 2u);
    EXPECT_EQ(improved[0].counts, c.first) << c.firstMax << " " << c.thirdMax;
    EXPECT_EQ(improved[1].counts, (Counts{0, 0, 2}));
  }
}

// --- A published instance --------------------------------------------------------------

// V. Chvátal, Linear Programming (W. H. Freeman, 1983), chapter 13: raws 100 in wide, orders
// of 97 x 45 in, 610 x 36 in, 395 x 31 in and 211 x 14 in; the linear programme needs 452.25
// raws, a whole plan 453. Here in tenths (1000 mm masters, 450, 360, 310 and 140 mm slits),
// each order's weight exactly its slits', so that the least trim is the fewest masters (the
// published linear optimum makes the counts exactly: 197.5 x (36, 31, 31), 100.75 x (36, 36),
// 105.5 x (36, 36, 14, 14), 48.5 x (45, 45)). At most 7 slits fit (7 x 140 mm), so a knife
// limit of 7 and a trim of at most 1000 mm leave it as published.
TEST_F(CSlitBook, ChvatalInstanceNeedsFourHundredFiftyThreeMasters) {
  SlitBook book;
  BookMaster master;
  master.id = "raw";
  master.width = 1000;
  master.thickness = 2;
  master.innerDiameter = 760;
  master.size = 1300;
  master.count = 500;
  book.masters.push_back(master);
  const struct { double width, count; } orders[] = {{450, 97}, {360, 610}, {310, 395}, {140, 211}};
  MasterCoil coil{1300, 760, 1000, 2, STEEL_DENSITY};
  double slits = 0;
  for (const auto& o : orders) {
    const double weight = PlanSlitting({coil, {{o.width, 1}}, 0, {}}).coils.at(0).weight;
    const double total = o.count * weight;
    book.orders.push_back(
        {std::to_string(static_cast<int>(o.width)), o.width, std::nullopt, total, total});
    slits += total;
  }
  book.knives = 7;
  book.trimMax = 1000;
  const double masterWeight = PlanSlitting({coil, {{1000, 1}}, 0, {}}).weight;
  const SlitBookPlan plan = PlanSlitBook(book);
  ASSERT_FALSE(plan.refusal) << plan.refusal->message;
  EXPECT_EQ(plan.masters.size(), 453u);
  EXPECT_TRUE(plan.optimal);
  EXPECT_NEAR(plan.scrapWeight, 453 * masterWeight - slits, 0.01);
  EXPECT_NEAR(plan.linearBound, 452.25 * masterWeight - slits, 0.01);
}

// --- Refusals and hostile books --------------------------------------------------------

BookTable Table(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows) {
  return {std::move(columns), std::move(rows)};
}

SlitBookTexts WorkedTexts() {
  SlitBookTexts texts;
  texts.masters = Table(
      {"master", "count", "width_mm", "thickness_mm", "inner_diameter_mm", "outer_diameter_mm"},
      {{"M1", "1", "1000", "2", "760", "1300"}});
  texts.orders = Table({"order", "width_mm", "weight_min_kg", "weight_max_kg"},
                       {{"A", "300", "4000", "6500"}});
  return texts;
}

TEST_F(CSlitBook, RefusalsNameTheirPlace) {
  const struct {
    const char* name;
    void (*change)(SlitBookTexts&);
    BookPart part;
    std::size_t row;
    std::string message;
  } cases[] = {
      {"knives 0", [](SlitBookTexts& t) { t.knives = "0"; }, BookPart::KNIVES, 0,
       "Please enter a whole number of slits, at least 1."},
      {"knives 1.5", [](SlitBookTexts& t) { t.knives = "1.5"; }, BookPart::KNIVES, 0,
       "Please enter a whole number of slits, at least 1."},
      {"trim max below min",
       [](SlitBookTexts& t) {
         t.trimMin = "20";
         t.trimMax = "10";
       },
       BookPart::TRIM_MAX, 0, "Please enter a largest trim no less than the least."},
      {"negative trim", [](SlitBookTexts& t) { t.trimMin = "-1"; }, BookPart::TRIM_MIN, 0,
       "Please enter an edge trim of at least 0."},
      {"NaN weight", [](SlitBookTexts& t) { t.orders.rows[0][2] = "nan"; }, BookPart::ORDER, 0,
       "Please enter a number."},
      {"negative weight", [](SlitBookTexts& t) { t.orders.rows[0][2] = "-5"; }, BookPart::ORDER, 0,
       "Please enter a least weight above 0 and up to 1e9 kg."},
      {"maximum below minimum", [](SlitBookTexts& t) { t.orders.rows[0][3] = "3000"; },
       BookPart::ORDER, 0, "Please enter a largest weight no less than the least, up to 1e9 kg."},
      {"width below 1 mm", [](SlitBookTexts& t) { t.orders.rows[0][1] = "0.5"; }, BookPart::ORDER,
       0, "Please enter a number between 30 and 3000."},
      {"duplicate order ids", [](SlitBookTexts& t) { t.orders.rows.push_back(t.orders.rows[0]); },
       BookPart::ORDER, 1, "The id A is given twice."},
      {"blank master id", [](SlitBookTexts& t) { t.masters.rows[0][0] = " "; }, BookPart::MASTER, 0,
       "Please give every row an id."},
      {"two sizes",
       [](SlitBookTexts& t) {
         t.masters.columns.push_back("weight_kg");
         t.masters.rows[0].push_back("5000");
       },
       BookPart::MASTER, 0,
       "Please give exactly one of outer_diameter_mm, length_m and weight_kg."},
      {"missing column", [](SlitBookTexts& t) { t.orders.columns[1] = "breadth"; }, BookPart::ORDER,
       0, "The orders have no column width_mm."},
      // 1000 mm less a 750 mm trim leaves 250 mm: too little for 300.
      {"wider than every master", [](SlitBookTexts& t) { t.trimMin = "750"; }, BookPart::ORDER, 0,
       "The order is wider than every master coil of its thickness, less the least trim."},
      {"no master that thick",
       [](SlitBookTexts& t) {
         t.orders.columns.push_back("thickness_mm");
         t.orders.rows[0].push_back("3");
       },
       BookPart::ORDER, 0, "No master coil is 3 mm thick."},
      // Three 300 mm slits of 2057.17080744982 kg fit: 6171.51 kg, 3828.49 short of 10000.
      {"stock short",
       [](SlitBookTexts& t) {
         t.orders.rows[0][2] = "10000";
         t.orders.rows[0][3] = "11000";
       },
       BookPart::ORDER, 0, "The stock is short of the order's least weight by 3829 kg."},
      // One slit weighs 2057.17 kg, more than 2000.
      {"one slit too heavy",
       [](SlitBookTexts& t) {
         t.orders.rows[0][2] = "1000";
         t.orders.rows[0][3] = "2000";
       },
       BookPart::ORDER, 0,
       "One slit coil of the order weighs more than its largest weight on every master coil "
       "that serves it."},
      // Three masters give enough, but one to three slits weigh 2057.17, 4114.34 or 6171.51 kg:
      // none within 4200 to 4300.
      {"window between the sums",
       [](SlitBookTexts& t) {
         t.masters.rows[0][1] = "3";
         t.orders.rows[0][2] = "4200";
         t.orders.rows[0][3] = "4300";
       },
       BookPart::ORDER, 0,
       "No number of slit coils from the masters that serve the order weighs within its least "
       "and largest weight."},
      // Each order alone fits the master (two slits of 300 mm), but both need four slits
      // and 1200 mm from the one master of 1000.
      {"no plan",
       [](SlitBookTexts& t) {
         t.orders.rows.push_back({"B", "300", "4000", "6500"});
       },
       BookPart::BOOK, 0,
       "No plan meets every order's least and largest weight with this stock, these knives and "
       "this trim window."},
  };
  for (const auto& c : cases) {
    SlitBookTexts texts = WorkedTexts();
    c.change(texts);
    const SlitBookAnswer answer = AskSlitBookPlanner(texts);
    ASSERT_TRUE(answer.refusal) << c.name;
    EXPECT_EQ(answer.refusal->part, c.part) << c.name;
    EXPECT_EQ(answer.refusal->row, c.row) << c.name;
    EXPECT_EQ(answer.refusal->message, c.message) << c.name;
  }
}

// Two 300 mm slits (4114.34 kg) and three (6171.51 kg) both meet 4000 to 6500 kg; three leave
// 100 mm of trim, two 400: the least trim takes three, unless the knives allow two.
TEST_F(CSlitBook, WorkedMasterTakesThreeSlits) {
  for (const char* knives : {"", "3", "1000000000"}) {
    SlitBookTexts texts = WorkedTexts();
    texts.knives = knives;
    const SlitBookAnswer answer = AskSlitBookPlanner(texts);
    ASSERT_FALSE(answer.refusal) << answer.refusal->message;
    ASSERT_EQ(answer.plan.masters.size(), 1u);
    ASSERT_EQ(answer.plan.masters[0].slits.size(), 1u);
    EXPECT_EQ(answer.plan.masters[0].slits[0].count, 3u);
    EXPECT_EQ(FormatFieldNumber(answer.plan.masters[0].slits[0].weight), "2057.17080744982");
    EXPECT_EQ(answer.plan.masters[0].trimWidth, 100);
    EXPECT_TRUE(answer.plan.optimal);
  }
  SlitBookTexts texts = WorkedTexts();
  texts.knives = "2";  // two slits then: 400 mm of trim
  const SlitBookAnswer two = AskSlitBookPlanner(texts);
  ASSERT_FALSE(two.refusal);
  EXPECT_EQ(two.plan.masters[0].trimWidth, 400);
}

TEST_F(CSlitBook, TenThousandOrdersAreRefused) {
  SlitBookTexts texts = WorkedTexts();
  texts.orders.rows.clear();
  for (int i = 0; i < 10000; ++i) {
    texts.orders.rows.push_back({"O" + std::to_string(i), "300", "4000", "6500"});
  }
  const SlitBookAnswer answer = AskSlitBookPlanner(texts);
  ASSERT_TRUE(answer.refusal);
  EXPECT_EQ(answer.refusal->message, "A book may hold at most 200 orders.");
}

#ifndef PALVENOR_TEST_SLOWDOWN
#define PALVENOR_TEST_SLOWDOWN 1
#endif
// How many times slower than natively this build runs (an emulator's).
constexpr double TEST_SLOWDOWN = PALVENOR_TEST_SLOWDOWN;

// The largest book taken, every master serving every order: an answer (a plan, or a refusal
// that none was found) within the time limit and what rounds its last step.
TEST_F(CSlitBook, LargestBookEndsNearItsTimeLimit) {
  SlitBookTexts texts;
  texts.masters = Table(
      {"master", "count", "width_mm", "thickness_mm", "inner_diameter_mm", "outer_diameter_mm"},
      {});
  for (int m = 0; m < 200; ++m) {
    texts.masters.rows.push_back(
        {"M" + std::to_string(m), "2", std::to_string(1000 + 3 * m), "2", "610", "1500"});
  }
  texts.orders = Table({"order", "width_mm", "weight_kg"}, {});
  for (int i = 0; i < 200; ++i) {
    texts.orders.rows.push_back({"O" + std::to_string(i), std::to_string(40 + 7 * i % 600),
                                 std::to_string(60000 + 500 * i)});
  }
  texts.timeLimit = "1";
  const auto start = std::chrono::steady_clock::now();
  const SlitBookAnswer answer = AskSlitBookPlanner(texts);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 10 * TEST_SLOWDOWN);
  if (answer.refusal) {
    EXPECT_EQ(answer.refusal->part, BookPart::BOOK) << answer.refusal->message;
  }
}

TEST_F(CSlitBook, SameBookSamePlan) {
  SlitBookTexts texts = WorkedTexts();
  texts.masters.rows = {{"M1", "3", "1000", "2", "760", "1300"},
                        {"M2", "2", "1250", "2", "760", "1300"}};
  texts.orders.rows = {
      {"A", "300", "4000", "6500"}, {"B", "450", "3000", "7000"}, {"C", "180", "2000", "4000"}};
  const SlitBookAnswer first = AskSlitBookPlanner(texts), second = AskSlitBookPlanner(texts);
  ASSERT_FALSE(first.refusal);
  ASSERT_EQ(first.plan.masters.size(), second.plan.masters.size());
  for (std::size_t k = 0; k < first.plan.masters.size(); ++k) {
    EXPECT_EQ(first.plan.masters[k].master, second.plan.masters[k].master);
    EXPECT_EQ(first.plan.masters[k].trimWeight, second.plan.masters[k].trimWeight);
  }
}

// A master given by its weight is the coil of the least outer diameter that holds it: 5000 kg
// on 508 mm, 1250 mm wide, 1.5 mm thick is the manual page's 952.3593768418486 mm.
TEST_F(CSlitBook, MasterByWeightIsTheCoilThatHoldsIt) {
  auto plan = [](const std::string& sizeColumn, const std::string& size) {
    SlitBookTexts texts;
    texts.masters = Table({"master", "width_mm", "thickness_mm", "inner_diameter_mm", sizeColumn},
                          {{"M", "1250", "1.5", "508", size}});
    texts.orders =
        Table({"order", "width_mm", "weight_kg"}, {{"A", "400", "1500"}, {"B", "800", "3000"}});
    return AskSlitBookPlanner(texts);
  };
  const SlitBookAnswer byWeight = plan("weight_kg", "5000");
  const SlitBookAnswer byDiameter = plan("outer_diameter_mm", "952.3593768418486");
  ASSERT_FALSE(byWeight.refusal) << byWeight.refusal->message;
  ASSERT_FALSE(byDiameter.refusal) << byDiameter.refusal->message;
  ASSERT_EQ(byWeight.plan.masters.size(), 1u);
  ASSERT_EQ(byDiameter.plan.masters.size(), 1u);
  const PlannedMaster& a = byWeight.plan.masters[0];
  const PlannedMaster& b = byDiameter.plan.masters[0];
  ASSERT_EQ(a.slits.size(), 2u);
  ASSERT_EQ(b.slits.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(a.slits[k].weight, b.slits[k].weight);
  EXPECT_EQ(a.trimWidth, 50);  // 1250 - 400 - 800
  EXPECT_EQ(a.trimWeight, b.trimWeight);
  // The whole coil weighs 5000 kg or a hair more: the slits and trim add up to it.
  EXPECT_NEAR(a.slits[0].weight + a.slits[1].weight + a.trimWeight, 5000, 1e-6);
}

}  // namespace
}  // namespace palvenor
