#include "plan/linear_programme.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace palvenor {
namespace {

enum class Kind : std::uint8_t { AT_MOST, AT_LEAST, EQUAL };

// One constraint of the standard form: sign x (original row) kind rhs, rhs >= 0.
struct Constraint {
  std::size_t row;
  double sign;
  Kind kind;
  double rhs;
};

std::vector<Constraint> Normalise(const LinearProgramme& programme) {
  std::vector<Constraint> constraints;
  for (std::size_t r = 0; r < programme.rows.size(); ++r) {
    const LpRow& row = programme.rows[r];
    auto add = [&](Kind kind, double rhs) {
      if (rhs < 0) {
        kind = kind == Kind::AT_MOST    ? Kind::AT_LEAST
               : kind == Kind::AT_LEAST ? Kind::AT_MOST
                                        : kind;
        constraints.push_back({r, -1, kind, -rhs});
      } else {
        constraints.push_back({r, 1, kind, rhs});
      }
    };
    if (row.lower == row.upper) {
      add(Kind::EQUAL, row.upper);
      continue;
    }
    if (std::isfinite(row.upper)) add(Kind::AT_MOST, row.upper);
    if (std::isfinite(row.lower)) add(Kind::AT_LEAST, row.lower);
  }
  return constraints;
}

// The dense tableau: rows 0..m-1 the constraints, row m the reduced costs; the last column the
// right-hand sides (and minus the objective).
class CTableau {
 public:
  CTableau(const LinearProgramme& programme, const std::vector<Constraint>& constraints)
      : m_rows(constraints.size()), m_structural(programme.cost.size()) {
    std::size_t surplus = 0;
    for (const Constraint& c : constraints) surplus += c.kind == Kind::AT_LEAST ? 1 : 0;
    m_columns = m_structural + m_rows + surplus;
    m_width = m_columns + 1;
    m_cells.assign((m_rows + 1) * m_width, 0.0);
    m_basis.resize(m_rows);
    m_artificial.assign(m_columns, false);
    std::size_t next = m_structural + m_rows;
    for (std::size_t k = 0; k < m_rows; ++k) {
      const Constraint& c = constraints[k];
      const std::vector<double>& a = programme.rows[c.row].coefficients;
      for (std::size_t j = 0; j < m_structural; ++j) At(k, j) = c.sign * a[j];
      At(k, m_structural + k) = 1;
      m_artificial[m_structural + k] = c.kind != Kind::AT_MOST;
      if (c.kind == Kind::AT_LEAST) At(k, next++) = -1;
      At(k, m_columns) = c.rhs;
      m_basis[k] = m_structural + k;
    }
  }

  double& At(std::size_t row, std::size_t column) { return m_cells[row * m_width + column]; }
  std::size_t Rows() const { return m_rows; }
  std::size_t Columns() const { return m_columns; }
  std::size_t Basic(std::size_t row) const { return m_basis[row]; }
  bool Artificial(std::size_t column) const { return m_artificial[column]; }
  bool HasArtificial() const {
    for (bool a : m_artificial) {
      if (a) return true;
    }
    return false;
  }

  // The reduced-cost row for these column costs.
  void Price(const std::vector<double>& cost) {
    for (std::size_t j = 0; j <= m_columns; ++j) {
      double d = j < m_columns ? cost[j] : 0.0;
      for (std::size_t k = 0; k < m_rows; ++k) d -= cost[m_basis[k]] * At(k, j);
      At(m_rows, j) = d;
    }
  }

  void Pivot(std::size_t row, std::size_t column) {
    const double p = At(row, column);
    // Only the pivot row's nonzero entries change the others: the tableaus here are sparse.
    m_nonzero.clear();
    for (std::size_t j = 0; j <= m_columns; ++j) {
      if (At(row, j) == 0) continue;
      At(row, j) /= p;
      m_nonzero.push_back(j);
    }
    At(row, column) = 1;
    for (std::size_t k = 0; k <= m_rows; ++k) {
      const double f = At(k, column);
      if (k == row || f == 0) continue;
      double* cells = &At(k, 0);
      const double* pivot = &At(row, 0);
      for (std::size_t j : m_nonzero) cells[j] -= f * pivot[j];
      At(k, column) = 0;
    }
    m_basis[row] = column;
  }

  // Pivots until no barred-free column improves. Dantzig's rule, then Bland's (lowest index)
  // after a run of degenerate pivots: Bland's rule cannot cycle, so the method ends.
  LpStatus Optimise(const std::vector<bool>& barred,
                    std::chrono::steady_clock::time_point deadline) {
    constexpr std::size_t DEGENERATE_RUN = 50;
    const std::size_t limit = 50 * (m_rows + m_columns) + 1000;
    std::size_t degenerate = 0;
    for (std::size_t iteration = 0; iteration < limit; ++iteration) {
      if (iteration % 8 == 7 && std::chrono::steady_clock::now() > deadline) break;
      const bool bland = degenerate >= DEGENERATE_RUN;
      std::size_t entering = m_columns;
      double best = -LP_TOLERANCE;
      for (std::size_t j = 0; j < m_columns; ++j) {
        if (barred[j] || At(m_rows, j) >= best) continue;
        entering = j;
        if (bland) break;
        best = At(m_rows, j);
      }
      if (entering == m_columns) return LpStatus::OPTIMAL;
      const std::size_t leaving = RatioTest(entering);
      if (leaving == m_rows) return LpStatus::UNBOUNDED;
      degenerate = At(leaving, m_columns) <= LP_TOLERANCE ? degenerate + 1 : 0;
      Pivot(leaving, entering);
    }
    return LpStatus::ITERATION_LIMIT;
  }

 private:
  // The row whose basic variable reaches zero first; on a tie, the lowest basic index.
  std::size_t RatioTest(std::size_t column) {
    std::size_t leaving = m_rows;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < m_rows; ++k) {
      const double a = At(k, column);
      if (a <= LP_TOLERANCE) continue;
      const double ratio = std::max(0.0, At(k, m_columns)) / a;
      if (ratio < best - 1e-12 ||
          (ratio <= best + 1e-12 && leaving < m_rows && m_basis[k] < m_basis[leaving])) {
        best = std::min(best, ratio);
        leaving = k;
      }
    }
    return leaving;
  }

  std::size_t m_rows, m_structural, m_columns = 0, m_width = 0;
  std::vector<double> m_cells;
  std::vector<std::size_t> m_basis;
  std::vector<bool> m_artificial;
  std::vector<std::size_t> m_nonzero;  // the pivot row's, reused
};

// Phase 1: the least sum of artificial variables; zero when the programme is feasible. Then
// every artificial still basic (at zero) is pivoted out where its row allows: a row that has
// none but artificial entries is a redundant one and keeps it at zero for good.
LpStatus FindFeasibleBasis(CTableau& tableau, double scale,
                           std::chrono::steady_clock::time_point deadline) {
  std::vector<double> cost(tableau.Columns(), 0.0);
  std::vector<bool> barred(tableau.Columns(), false);
  for (std::size_t j = 0; j < tableau.Columns(); ++j) cost[j] = tableau.Artificial(j) ? 1 : 0;
  tableau.Price(cost);
  const LpStatus status = tableau.Optimise(barred, deadline);
  if (status != LpStatus::OPTIMAL) return status;
  if (-tableau.At(tableau.Rows(), tableau.Columns()) > LP_TOLERANCE * scale) {
    return LpStatus::INFEASIBLE;
  }
  for (std::size_t k = 0; k < tableau.Rows(); ++k) {
    if (!tableau.Artificial(tableau.Basic(k))) continue;
    for (std::size_t j = 0; j < tableau.Columns(); ++j) {
      if (!tableau.Artificial(j) && std::fabs(tableau.At(k, j)) > 1e-7) {
        tableau.Pivot(k, j);
        break;
      }
    }
  }
  return LpStatus::OPTIMAL;
}

}  // namespace

LpSolution SolveLinearProgramme(const LinearProgramme& programme,
                                std::chrono::steady_clock::time_point deadline) {
  LpSolution solution;
  const std::vector<Constraint> constraints = Normalise(programme);
  CTableau tableau(programme, constraints);
  double scale = 1;
  for (const Constraint& c : constraints) scale = std::max(scale, c.rhs);
  if (tableau.HasArtificial()) {
    solution.status = FindFeasibleBasis(tableau, scale, deadline);
    if (solution.status != LpStatus::OPTIMAL) return solution;
  }
  std::vector<double> cost(tableau.Columns(), 0.0);
  std::vector<bool> barred(tableau.Columns(), false);
  for (std::size_t j = 0; j < programme.cost.size(); ++j) cost[j] = programme.cost[j];
  for (std::size_t j = 0; j < tableau.Columns(); ++j) barred[j] = tableau.Artificial(j);
  tableau.Price(cost);
  solution.status = tableau.Optimise(barred, deadline);
  if (solution.status != LpStatus::OPTIMAL) return solution;

  const std::size_t n = programme.cost.size();
  solution.x.assign(n, 0.0);
  for (std::size_t k = 0; k < tableau.Rows(); ++k) {
    if (tableau.Basic(k) < n)
      solution.x[tableau.Basic(k)] = std::max(0.0, tableau.At(k, tableau.Columns()));
  }
  for (std::size_t j = 0; j < n; ++j) solution.objective += programme.cost[j] * solution.x[j];
  // The unit column of constraint k holds the inverse basis' column k; its cost is 0, so its
  // reduced cost is minus that constraint's multiplier.
  solution.dual.assign(programme.rows.size(), 0.0);
  for (std::size_t k = 0; k < constraints.size(); ++k) {
    solution.dual[constraints[k].row] -= constraints[k].sign * tableau.At(tableau.Rows(), n + k);
  }
  return solution;
}

}  // namespace palvenor
