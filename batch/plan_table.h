// A planner's answer as a table of texts: the columns palvenor-calc writes and the page offers
// to copy, named as a coil list names its columns. Knows neither CSV nor the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/request.h"

namespace palvenor::batch {

struct ResultTable {
  std::vector<std::string> columns;            // the last is "error"
  std::vector<std::vector<std::string>> rows;  // each as many texts as columns
  std::optional<PlanRefusal> refusal;          // set: no rows
  bool allComputed = true;                     // no refusal, and every row's error empty
};

// Diameters as the shortest texts that read back as them, lengths and weights to 15
// significant digits; each column name ends in its unit.
// - OUTER_DIAMETER: one row of outer_diameter, length, weight, weight_per_width (kg_mm or
//   lb_in), error.
// - CUT: piece (1, 2, ...), cut_outer_diameter (where the master is cut; the inner diameter for
//   the last piece), length, weight, weight_per_width (only for that limit),
//   piece_outer_diameter (only with a core: the piece rewound on it), error (a rewinding that
//   no coil in range holds).
// - SLIT: slit (1, 2, ..., then "scrap"), width, count, weight (of one coil of that width; for
//   the scrap, all of it), error.
ResultTable TabulatePlan(const PlanAnswer& answer);

}  // namespace palvenor::batch
