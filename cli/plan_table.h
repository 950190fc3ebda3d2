// A cut plan and a slitting plan asked for as texts and answered as a table of texts: the
// columns palvenor-calc writes and the page shows. Knows neither CSV nor the command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/coil_row.h"
#include "plan/plan_input.h"
#include "plan/slitting.h"

namespace palvenor::cli {

// The master coil, as texts in the request's size unit.
struct MasterTexts {
  std::string_view outer, inner, width, thickness;
};

// What bounds each piece of a cut plan, or the number of equal pieces.
enum class CutLimit { WEIGHT, LENGTH, WEIGHT_PER_WIDTH, PIECES };

struct CutTexts {
  MasterTexts master;
  CutLimit limit = CutLimit::WEIGHT;
  std::string_view limitValue;           // the limit in its unit, or the number of pieces
  std::optional<std::string_view> core;  // rewind each piece on a core of this diameter
};

struct SlitTexts {
  MasterTexts master;
  // Slits separated by commas, each COUNTxWIDTH or WIDTH alone for one coil: "3x300,1x400".
  std::string_view slits;
  std::optional<std::string_view> edgeTrim;  // on each edge; none: 0
};

// A whole request refused: the input it names (the slit's position, from 0, for a slit).
struct TableRefusal {
  PlanField field;
  std::optional<std::size_t> slit;
  std::string message;
};

struct ResultTable {
  std::vector<std::string> columns;            // the last is "error"
  std::vector<std::vector<std::string>> rows;  // each as many texts as columns
  std::optional<TableRefusal> refusal;         // set: no rows
  bool allComputed = true;                     // no refusal, and every row's error empty
};

// The slit list's texts, each read as the window reads a field (NaN where it does not read).
std::vector<Slit> ReadSlitList(std::string_view text);

// Columns: piece (1, 2, ...), cut_outer_diameter (where the master is cut; the inner diameter
// for the last piece), length, weight, weight_per_width (kg_mm or lb_in, only for that limit),
// piece_outer_diameter (only with a core: the piece rewound on it), error (a rewinding that no
// coil in range holds). Diameters as the shortest texts that read back as them, lengths and
// weights to 15 significant digits; each column name ends in its unit.
ResultTable MakeCutTable(const CutTexts& texts, const CoilSettings& settings);

// Columns: slit (1, 2, ..., then "scrap"), width, count, weight (of one coil of that width;
// for the scrap, all of it), error.
ResultTable MakeSlitTable(const SlitTexts& texts, const CoilSettings& settings);

}  // namespace palvenor::cli
