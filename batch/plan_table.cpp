/*
 * Turns a planner's answer into a table of texts, with a column builder and a row builder for each
 * question. TabulatePlan sets the columns first, then either stops at a refusal or lets the row
 * builder append its rows. The two builders of a question are matched by position alone: a column
 * added, moved or made conditional in one needs the same change in the other, or texts land under
 * the wrong heading.
 */
#include "batch/plan_table.h"

#include "batch/coil_row.h"
#include "numtext/number_text.h"
#include "plan/plan_text.h"

namespace palvenor::batch {
namespace {

std::string SizeColumn(std::string_view name, const PlanUnits& units) {
  return std::string(name) + "_" + std::string(UnitSymbol(units.size));
}

std::string CoilColumn(CoilQuantity quantity, const PlanUnits& units) {
  return CoilColumnName(ColumnInUnits(quantity, units));
}

std::string WeightPerWidthColumn(const PlanUnits& units) {
  return units.weight == WeightUnit::POUND ? "weight_per_width_lb_in" : "weight_per_width_kg_mm";
}

std::vector<std::string> DiameterColumns(const PlanUnits& units) {
  return {CoilColumn(CoilQuantity::OUTER_DIAMETER, units), CoilColumn(CoilQuantity::LENGTH, units),
          CoilColumn(CoilQuantity::WEIGHT, units), WeightPerWidthColumn(units), "error"};
}

// Asked by both CutColumns and AddCutRows, so that the optional column and its text appear
// together.
bool PerWidth(const PlanAnswer& answer) {
  return answer.rule == CutRule::WITHIN_LIMIT && answer.quantity == PlanQuantity::WEIGHT_PER_WIDTH;
}

std::vector<std::string> CutColumns(const PlanAnswer& answer) {
  const PlanUnits& units = answer.units;
  std::vector<std::string> columns = {"piece", SizeColumn("cut_outer_diameter", units),
                                      CoilColumn(CoilQuantity::LENGTH, units),
                                      CoilColumn(CoilQuantity::WEIGHT, units)};
  if (PerWidth(answer)) columns.push_back(WeightPerWidthColumn(units));
  if (answer.withCore) columns.push_back(SizeColumn("piece_outer_diameter", units));
  columns.push_back("error");
  return columns;
}

std::vector<std::string> SlitColumns(const PlanUnits& units) {
  return {"slit", SizeColumn("width", units), "count", CoilColumn(CoilQuantity::WEIGHT, units),
          "error"};
}

void AddDiameterRow(const DiameterSolution& solution, ResultTable& table) {
  table.rows.push_back({FormatShortestNumber(solution.outerDiameter),
                        FormatFieldNumber(solution.length), FormatFieldNumber(solution.weight),
                        FormatFieldNumber(solution.weightPerWidth), ""});
}

// Appends one row per piece in the order CutColumns names the columns. The column name built here
// is only for the error text, which starts with the column it concerns.
void AddCutRows(const PlanAnswer& answer, ResultTable& table) {
  const std::string pieceColumn = SizeColumn("piece_outer_diameter", answer.units);
  table.rows.reserve(answer.cuts.pieces.size());
  for (std::size_t i = 0; i < answer.cuts.pieces.size(); ++i) {
    const CutPiece& piece = answer.cuts.pieces[i];
    std::vector<std::string>& row = table.rows.emplace_back();
    row.reserve(table.columns.size());
    row.push_back(std::to_string(i + 1));
    row.push_back(FormatShortestNumber(piece.cutDiameter));
    row.push_back(FormatFieldNumber(piece.length));
    row.push_back(FormatFieldNumber(piece.weight));
    if (PerWidth(answer)) row.push_back(FormatFieldNumber(piece.weightPerWidth));
    std::string error;
    // A piece that cannot be rewound keeps its row: the diameter stays empty, the reason goes into
    // the error, and the other pieces are still listed. Without any rewinding no text is added, so
    // a piece must carry one exactly when answer.withCore is set, or the row's length differs from
    // the columns'.
    if (piece.rewound && piece.rewound->refusal) {
      row.emplace_back();
      error = pieceColumn + ": " + piece.rewound->refusal->message;
      table.allComputed = false;
    } else if (piece.rewound) {
      row.push_back(FormatShortestNumber(piece.rewound->outerDiameter));
    }
    row.push_back(std::move(error));
  }
}

void AddSlitRows(const SlittingPlan& plan, ResultTable& table) {
  table.rows.reserve(plan.coils.size() + 1);
  for (std::size_t i = 0; i < plan.coils.size(); ++i) {
    const SlitCoil& coil = plan.coils[i];
    table.rows.push_back({std::to_string(i + 1), FormatShortestNumber(coil.width),
                          FormatShortestNumber(coil.count), FormatFieldNumber(coil.weight), ""});
  }
  // The scrap row follows the coils and has an empty count, which keeps it at five texts like the
  // others.
  table.rows.push_back({"scrap", FormatShortestNumber(plan.scrapWidth), "",
                        FormatFieldNumber(plan.scrapWeight), ""});
}

}  // namespace

ResultTable TabulatePlan(const PlanAnswer& answer) {
  ResultTable table;
  switch (answer.question) {
    case PlanQuestion::OUTER_DIAMETER:
      table.columns = DiameterColumns(answer.units);
      break;
    case PlanQuestion::CUT:
      table.columns = CutColumns(answer);
      break;
    case PlanQuestion::SLIT:
      table.columns = SlitColumns(answer.units);
      break;
  }
  // The columns are already set here, so a refused answer still gives a table with its header.
  if (answer.refusal) {
    table.refusal = answer.refusal;
    table.allComputed = false;
    return table;
  }
  switch (answer.question) {
    case PlanQuestion::OUTER_DIAMETER:
      AddDiameterRow(answer.diameter, table);
      break;
    case PlanQuestion::CUT:
      AddCutRows(answer, table);
      break;
    case PlanQuestion::SLIT:
      AddSlitRows(answer.slitting, table);
      break;
  }
  return table;
}

}  // namespace palvenor::batch
