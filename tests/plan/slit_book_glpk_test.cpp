// Slitting plans against GLPK's glpsol, an independent integer solver (a test tool only, never
// linked): for small books, random with fixed seeds and hand-made, this test enumerates every
// pattern itself, weighs each slit coil and trim with PlanSlitting (the slit calculation,
// tested on its own), and asks glpsol for the least trim, then the fewest masters at that trim,
// then the least production at both. The planner's plan must reach the same three, be
// feasible when re-checked here from its slit weights, and be refused exactly when glpsol finds
// no plan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "calc/fpu.h"
#include "plan/slit_book.h"
#include "plan/slitting.h"
#include "tests/common/mixed_slit_book.h"

namespace palvenor {
namespace {

bool HaveGlpsol() { return std::system("glpsol --version > /dev/null 2>&1") == 0; }

MasterCoil CoilOf(const BookMaster& m) {
  return {m.size, m.innerDiameter, m.width, m.thickness, m.density};
}

SlittingPlan Weigh(const BookMaster& m, const std::vector<Slit>& slits) {
  SlittingRequest request;
  request.master = CoilOf(m);
  request.slits = slits;
  return PlanSlitting(request);
}

bool Serves(const BookMaster& m, const BookOrder& o) {
  return !o.thickness || *o.thickness == m.thickness;
}

// A pattern as the test sees it: one master row slit into these counts.
struct Pattern {
  std::size_t master;
  std::vector<int> counts;
  double trim;                 // kg
  std::vector<double> weight;  // per order: counts x one slit's weight
  double production;
};

// Every pattern, widths in whole millimetres as these books have them.
std::vector<Pattern> AllPatterns(const SlitBook& book) {
  std::vector<Pattern> patterns;
  for (std::size_t m = 0; m < book.masters.size(); ++m) {
    const BookMaster& master = book.masters[m];
    std::vector<double> one(book.orders.size(), 0.0);
    for (std::size_t i = 0; i < book.orders.size(); ++i) {
      if (Serves(master, book.orders[i]) && book.orders[i].width <= master.width) {
        one[i] = Weigh(master, {{book.orders[i].width, 1}}).coils.at(0).weight;
      }
    }
    std::vector<int> counts(book.orders.size(), 0);
    std::function<void(std::size_t, double, int)> visit = [&](std::size_t i, double used,
                                                              int slits) {
      if (i == book.orders.size()) {
        const double trim = master.width - used;
        if (slits == 0 || trim < book.trimMin || trim > book.trimMax) return;
        std::vector<Slit> list;
        Pattern p{m, counts, 0, std::vector<double>(counts.size(), 0.0), 0};
        for (std::size_t k = 0; k < counts.size(); ++k) {
          if (counts[k] == 0) continue;
          list.push_back({book.orders[k].width, static_cast<double>(counts[k])});
          p.weight[k] = counts[k] * one[k];
          p.production += p.weight[k];
        }
        p.trim = Weigh(master, list).scrapWeight;
        patterns.push_back(p);
        return;
      }
      for (int c = 0; one[i] > 0 && slits + c <= book.knives &&
                      used + c * book.orders[i].width <= master.width;
           ++c) {
        counts[i] = c;
        visit(i + 1, used + c * book.orders[i].width, slits + c);
      }
      counts[i] = 0;
      if (one[i] == 0) visit(i + 1, used, slits);
    };
    visit(0, 0, 0);
  }
  return patterns;
}

std::string Sum(const std::vector<Pattern>& patterns,
                const std::function<double(const Pattern&)>& f) {
  std::ostringstream text;
  text.precision(17);
  text << "0";
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    const double c = f(patterns[p]);
    if (c != 0) text << " + " << c << "*x[" << p << "]";
  }
  return text.str();
}

// Files of their own for each model: the suites run in parallel, several of them may call
// glpsol at once.
std::string UniqueStem() {
  static int models = 0;
  return testing::TempDir() + "slit_book_" + std::to_string(::getpid()) + "_" +
         std::to_string(++models);
}

class CRemoveOnExit {
 public:
  explicit CRemoveOnExit(std::string path) : m_path(std::move(path)) {}
  CRemoveOnExit(const CRemoveOnExit&) = delete;
  CRemoveOnExit& operator=(const CRemoveOnExit&) = delete;
  ~CRemoveOnExit() {
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  void Keep() { m_path.clear(); }

 private:
  std::string m_path;
};

struct GlpkOptimum {
  double trim, masters, production;
};

// glpsol's optimum for one objective, the earlier ones held; nothing when infeasible.
std::optional<GlpkOptimum> SolveWithGlpsol(const SlitBook& book,
                                           const std::vector<Pattern>& patterns, int objective,
                                           const GlpkOptimum& held) {
  const std::string trim = Sum(patterns, [](const Pattern& p) { return p.trim; });
  const std::string masters = Sum(patterns, [](const Pattern&) { return 1.0; });
  const std::string production = Sum(patterns, [](const Pattern& p) { return p.production; });
  std::ostringstream model;
  model.precision(17);
  model << "var x{0.." << (patterns.empty() ? 0 : patterns.size() - 1) << "} integer >= 0;\n";
  model << "minimize goal: "
        << (objective == 0   ? trim
            : objective == 1 ? masters
                             : production)
        << ";\n";
  for (std::size_t m = 0; m < book.masters.size(); ++m) {
    model << "s.t. stock" << m << ": "
          << Sum(patterns, [&](const Pattern& p) { return p.master == m ? 1.0 : 0.0; })
          << " <= " << book.masters[m].count << ";\n";
  }
  for (std::size_t i = 0; i < book.orders.size(); ++i) {
    const std::string made = Sum(patterns, [&](const Pattern& p) { return p.weight[i]; });
    model << "s.t. least" << i << ": " << made << " >= " << book.orders[i].weightMin << ";\n";
    model << "s.t. most" << i << ": " << made << " <= " << book.orders[i].weightMax << ";\n";
  }
  if (objective >= 1) model << "s.t. heldtrim: " << trim << " <= " << held.trim + 1e-3 << ";\n";
  if (objective >= 2) model << "s.t. heldmasters: " << masters << " <= " << held.masters << ";\n";
  model << "solve;\nprintf \"RESULT %.17g %.17g %.17g\\n\", " << trim << ", " << masters << ", "
        << production << ";\nend;\n";
  const std::string stem = UniqueStem();
  const std::string modPath = stem + ".mod", outPath = stem + ".out";
  std::ofstream(modPath) << model.str();
  const std::string command = "glpsol --tmlim 30 --math " + modPath + " > " + outPath + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream out(outPath);
  CRemoveOnExit removeOut(outPath), removeModel(modPath);
  std::string line;
  bool optimal = false;
  GlpkOptimum optimum{};
  bool result = false;
  while (std::getline(out, line)) {
    // "PROBLEM HAS NO [PRIMAL|INTEGER] FEASIBLE SOLUTION", "LP HAS NO PRIMAL FEASIBLE SOLUTION"
    if (line.find("HAS NO") != std::string::npos &&
        line.find("FEASIBLE SOLUTION") != std::string::npos) {
      return std::nullopt;
    }
    optimal = optimal || line.find("INTEGER OPTIMAL SOLUTION FOUND") != std::string::npos;
    result = result || std::sscanf(line.c_str(), "RESULT %lf %lf %lf", &optimum.trim,
                                   &optimum.masters, &optimum.production) == 3;
  }
  if (!optimal || !result) {
    ADD_FAILURE() << "glpsol gave no verdict; its model: " << modPath;
    removeModel.Keep();
  }
  return optimum;
}

// The plan re-checked from its slit weights, each weighed again here.
void ExpectFeasible(const SlitBook& book, const SlitBookPlan& plan) {
  std::vector<double> produced(book.orders.size(), 0.0);
  std::vector<double> used(book.masters.size(), 0.0);
  double scrap = 0;
  for (const PlannedMaster& pm : plan.masters) {
    const BookMaster& master = book.masters.at(pm.master);
    used[pm.master] += 1;
    EXPECT_LT(pm.copy, master.count);
    std::vector<Slit> list;
    double width = 0, slits = 0;
    for (const PlanSlitGroup& g : pm.slits) {
      ASSERT_TRUE(Serves(master, book.orders.at(g.order)));
      list.push_back({book.orders[g.order].width, static_cast<double>(g.count)});
      width += g.count * book.orders[g.order].width;
      slits += g.count;
    }
    const SlittingPlan weighed = Weigh(master, list);
    ASSERT_FALSE(weighed.refusal);
    for (std::size_t k = 0; k < pm.slits.size(); ++k) {
      EXPECT_EQ(pm.slits[k].weight, weighed.coils[k].weight);
      produced[pm.slits[k].order] += pm.slits[k].count * weighed.coils[k].weight;
    }
    EXPECT_LE(slits, book.knives);
    EXPECT_EQ(pm.trimWidth, master.width - width);
    EXPECT_GE(pm.trimWidth, book.trimMin);
    EXPECT_LE(pm.trimWidth, book.trimMax);
    EXPECT_EQ(pm.trimWeight, weighed.scrapWeight);
    scrap += weighed.scrapWeight;
  }
  for (std::size_t m = 0; m < book.masters.size(); ++m) EXPECT_LE(used[m], book.masters[m].count);
  for (std::size_t i = 0; i < book.orders.size(); ++i) {
    EXPECT_GE(produced[i], book.orders[i].weightMin * (1 - 1e-9)) << book.orders[i].id;
    EXPECT_LE(produced[i], book.orders[i].weightMax * (1 + 1e-9)) << book.orders[i].id;
  }
  EXPECT_NEAR(plan.scrapWeight, scrap, 1e-6);
}

void ExpectAsGlpsol(const SlitBook& book, const std::string& name) {
  SCOPED_TRACE(name);
  const SlitBookPlan plan = PlanSlitBook(book);
  const std::vector<Pattern> patterns = AllPatterns(book);
  const std::optional<GlpkOptimum> trim = SolveWithGlpsol(book, patterns, 0, {});
  if (!trim) {
    EXPECT_TRUE(plan.refusal) << "glpsol finds no plan";
    return;
  }
  ASSERT_FALSE(plan.refusal) << plan.refusal->message;
  ExpectFeasible(book, plan);
  const GlpkOptimum masters = *SolveWithGlpsol(book, patterns, 1, *trim);
  const GlpkOptimum production = *SolveWithGlpsol(book, patterns, 2, masters);
  EXPECT_TRUE(plan.optimal);
  EXPECT_NEAR(plan.scrapWeight, trim->trim, 0.01);
  EXPECT_EQ(static_cast<double>(plan.masters.size()), masters.masters);
  double made = 0;
  for (double p : plan.produced) made += p;
  EXPECT_NEAR(made, production.production, 0.01);
  EXPECT_LE(plan.linearBound, plan.scrapWeight + 1e-6);
  EXPECT_EQ(plan.gap, 0);
}

// Fixed seeds; std::mt19937's sequence is the same everywhere, and the values are drawn from
// it by plain remainders.
class CRandomBook {
 public:
  explicit CRandomBook(std::uint32_t seed) : m_random(seed) {}
  int Pick(int least, int most) {
    return least + static_cast<int>(m_random() % static_cast<std::uint32_t>(most - least + 1));
  }

  SlitBook Make() {
    SlitBook book;
    const int masters = Pick(1, 5), orders = Pick(1, 5);
    for (int m = 0; m < masters; ++m) {
      BookMaster master;
      master.id = "M" + std::to_string(m + 1);
      master.width = Pick(60, 150) * 10;
      master.thickness = Pick(1, 2);
      master.innerDiameter = Pick(0, 1) == 0 ? 508 : 610;
      master.size = Pick(90, 160) * 10;
      master.count = Pick(1, 3);
      book.masters.push_back(master);
    }
    for (int i = 0; i < orders; ++i) {
      BookOrder order;
      order.id = "O" + std::to_string(i + 1);
      order.width = Pick(30, 140) * 5;
      if (Pick(0, 3) == 0) order.thickness = Pick(1, 2);
      order.weightMin = Pick(20, 120) * 100;
      order.weightMax = order.weightMin * (1 + Pick(2, 60) / 100.0);
      book.orders.push_back(order);
    }
    book.trimMin = Pick(0, 2) == 0 ? 0 : Pick(1, 20);
    if (Pick(0, 1) == 0) book.trimMax = book.trimMin + Pick(10, 200);
    book.knives = Pick(2, 16);
    return book;
  }

  // Four master rows, six orders each at most 20 % above its least, 16 knives: a size where
  // the windows, not the patterns, make the search long.
  SlitBook MakeTight() {
    SlitBook book;
    for (int m = 0; m < 4; ++m) {
      BookMaster master;
      master.id = "M" + std::to_string(m + 1);
      master.width = Pick(60, 150) * 10;
      master.thickness = 2;
      master.innerDiameter = 610;
      master.size = Pick(90, 160) * 10;
      master.count = Pick(1, 3);
      book.masters.push_back(master);
    }
    for (int i = 0; i < 6; ++i) {
      BookOrder order;
      order.id = "O" + std::to_string(i + 1);
      order.width = Pick(30, 140) * 5;
      order.weightMin = Pick(20, 120) * 100;
      order.weightMax = order.weightMin * 1.2;
      book.orders.push_back(order);
    }
    book.trimMin = Pick(1, 20);
    book.trimMax = book.trimMin + Pick(10, 200);
    return book;
  }

 private:
  std::mt19937 m_random;
};

class CSlitBookGlpk : public testing::Test {
 protected:
  void SetUp() override {
    InitFloatingPoint();
    if (!HaveGlpsol()) GTEST_SKIP() << "glpsol (Debian glpk-utils) is not installed";
  }
};

// A time limit well above what any of them takes natively: under an emulator or the sanitizers
// the search runs many times slower, and this judges the plan, not the speed.
TEST_F(CSlitBookGlpk, RandomSmallBooks) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SlitBook book = CRandomBook(seed).Make();
    book.timeLimitSeconds = 120;
    ExpectAsGlpsol(book, "seed " + std::to_string(seed));
    if (HasFatalFailure()) return;
  }
}

// Seeds whose books have a plan (most such books are refused before any search) and are among
// the slowest to prove (seed 2, slower still, takes glpsol itself over 10 s). A generous time
// limit: this judges the plan, the bench its time.
TEST_F(CSlitBookGlpk, TightWindowsOnFourMastersAndSixOrders) {
  for (std::uint32_t seed : {10u, 46u}) {
    SlitBook book = CRandomBook(seed).MakeTight();
    book.timeLimitSeconds = 120;
    ExpectAsGlpsol(book, "tight seed " + std::to_string(seed));
  }
}

#ifndef PALVENOR_TEST_SLOWDOWN
#define PALVENOR_TEST_SLOWDOWN 1
#endif

// A book with far too many patterns to list (20 orders of 60 to 500 mm on 10 master rows of
// 1000 to 1550 mm, 16 knives), planned from the linear programme's patterns within a time limit:
// the plan must still meet every window when re-checked here, and its proven bound stay below
// its scrap. Needs no glpsol.
TEST(CSlitBookLarge, PlanOfABookTooLargeToListMeetsEveryWindow) {
  InitFloatingPoint();
  SlitBook book = test::MixedSlitBook(7, 10, 20, 300);
  book.timeLimitSeconds = 2 * PALVENOR_TEST_SLOWDOWN;
  const SlitBookPlan plan = PlanSlitBook(book);
  ASSERT_FALSE(plan.refusal) << plan.refusal->message;
  ExpectFeasible(book, plan);
  EXPECT_LE(plan.provenBound, plan.scrapWeight + 1e-6);
  EXPECT_GE(plan.provenBound, plan.linearBound - 1e-6);
}

}  // namespace
}  // namespace palvenor
