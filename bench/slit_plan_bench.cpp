// The slitting-plan optimiser on a book of 30 orders and 20 master rows of mixed widths: the
// time to its answer, the scrap, the linear bound and the proven gap (goal: 2 s to optimality
// or a gap of at most 0.5 %). Usage: bench_slit_plan [TIME_LIMIT_SECONDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "calc/fpu.h"
#include "plan/slit_book.h"
#include "tests/common/mixed_slit_book.h"

namespace {

// The fixed book of 30 orders and 20 master rows.
palvenor::SlitBook MixedBook() { return palvenor::test::MixedSlitBook(20261218, 20, 30, 400); }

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
