// A small dense linear programme solved by the two-phase simplex method, for the slitting-plan
// optimiser's bounds. Written here rather than taken from a library: Debian has no permissive
// LP solver that also builds easily for Windows and WebAssembly (GLPK is GPL; CLP/CBC are EPL
// and large), and the optimiser's programmes have at most a few hundred rows.
//
// Deterministic: the same programme gives the same pivots on every platform (plain double
// arithmetic without contraction, ties broken by the lowest index).
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace palvenor {

// lower <= coefficients . x <= upper; either bound may be infinite.
struct LpRow {
  std::vector<double> coefficients;  // one per column
  double lower = 0;
  double upper = 0;
};

struct LinearProgramme {
  std::vector<double> cost;  // minimised; x >= 0 for every column
  std::vector<LpRow> rows;
};

enum class LpStatus { OPTIMAL, INFEASIBLE, UNBOUNDED, ITERATION_LIMIT };

struct LpSolution {
  LpStatus status = LpStatus::INFEASIBLE;
  double objective = 0;
  std::vector<double> x;
  // One per row: the objective's rate of change per unit of the row's active bound, so that a
  // new column a with cost c has reduced cost c - sum(dual[r] * a[r]) (negative: it improves).
  std::vector<double> dual;
};

// Optimality: every reduced cost >= -LP_TOLERANCE; feasibility of rows within LP_TOLERANCE
// (relative to the row's bound when it exceeds 1).
inline constexpr double LP_TOLERANCE = 1e-9;

// ITERATION_LIMIT also when the deadline passes during the solve.
LpSolution SolveLinearProgramme(
    const LinearProgramme& programme,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

}  // namespace palvenor
