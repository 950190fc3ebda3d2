// The slitting-plan optimiser on a book of 30 orders and 20 master rows of mixed widths: the
// time to its answer, the scrap, the linear bound and the proven gap (goal: 2 s to optimality
// or a gap of at most 0.5 %). Usage: bench_slit_plan [TIME_LIMIT_SECONDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "calc/fpu.h"
#include "plan/slit_book.h"

namespace {

// A fixed book: std::mt19937's sequence is the same everywhere; plain remainders draw from it.
palvenor::SlitBook MixedBook() {
  std::mt19937 random(20261218);
  auto pick = [&](int least, int most) {
    return least + static_cast<int>(random() % static_cast<unsigned>(most - least + 1));
  };
  palvenor::SlitBook book;
  for (int m = 0; m < 20; ++m) {
    palvenor::BookMaster master;
    master.id = "M" + std::to_string(m + 1);
    master.width = pick(100, 155) * 10;
    master.thickness = pick(0, 3) == 0 ? 1.5 : 2;
    master.innerDiameter = 610;
    master.size = pick(130, 180) * 10;
    master.count = pick(2, 6);
    book.masters.push_back(master);
  }
  for (int i = 0; i < 30; ++i) {
    palvenor::BookOrder order;
    order.id = "O" + std::to_string(i + 1);
    order.width = pick(12, 100) * 5;
    if (pick(0, 4) == 0) order.thickness = 2;
    order.weightMin = pick(60, 400) * 100;
    order.weightMax = order.weightMin * 1.2;
    book.orders.push_back(order);
  }
  book.trimMin = 10;
  book.trimMax = 100;
  return book;
}

}  // namespace

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();
  palvenor::SlitBook book = MixedBook();
  book.timeLimitSeconds = argc > 1 ? std::atof(argv[1]) : 2;
  const auto start = std::chrono::steady_clock::now();
  const palvenor::SlitBookPlan plan = palvenor::PlanSlitBook(book);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("slitting plan, 30 orders x 20 master rows, time limit %g s:\n",
              book.timeLimitSeconds);
  if (plan.refusal) {
    std::printf("  no plan (%s) after %.3f s\n", plan.refusal->message.c_str(), seconds);
    return 0;
  }
  std::printf("  %.3f s, %zu masters, scrap %.1f kg (%.2f %% of %.1f kg)\n", seconds,
              plan.masters.size(), plan.scrapWeight, 100 * plan.scrapWeight / plan.usedWeight,
              plan.usedWeight);
  std::printf(
      "  linear bound %.1f kg, proven gap %.2f %%%s  (goal: optimal or at most 0.5 %% "
      "within 2 s)\n",
      plan.provenBound, 100 * plan.gap, plan.optimal ? ", optimal" : "");
  return 0;
}
