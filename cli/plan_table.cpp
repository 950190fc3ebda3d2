/*
 * Turns the texts of a cutting or slitting request into numbers, has the planner work them out,
 * and lays the answer out as a table of texts. MakeCutTable and MakeSlitTable follow the same
 * path: fill the request, name the columns, call the planner, then return either a RefusedTable or
 * one row per result. Columns are named before the planner runs, so a refused table has its
 * headings too. Cells are added by position, so their order must follow that of the columns.
 */
#include "cli/plan_table.h"

#include <limits>

#include "numtext/number_text.h"
#include "plan/cut_plan.h"
#include "plan/plan_text.h"

namespace palvenor::cli {
namespace {

// Text that does not read is passed on as NaN instead of being reported here, so the request
// always reaches the planner.
double ReadNumber(std::string_view text) {
  const std::optional<double> value = ParseFieldNumber(text);
  return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

std::string SizeColumn(std::string_view name, const PlanUnits& units) {
  return std::string(name) + "_" + std::string(UnitSymbol(units.size));
}

std::string LengthColumn(const PlanUnits& units) {
  return CoilColumnName(ColumnInUnits(CoilQuantity::LENGTH, units));
}

std::string WeightColumn(const PlanUnits& units) {
  return CoilColumnName(ColumnInUnits(CoilQuantity::WEIGHT, units));
}

// Leaves rows empty and sets allComputed to false, so that a caller looking only at that flag sees
// the refusal as well.
ResultTable RefusedTable(std::vector<std::string> columns, const PlanRefusal& refusal,
                         std::optional<std::size_t> slit) {
  ResultTable table;
  table.columns = std::move(columns);
  table.refusal = TableRefusal{refusal.field, slit, refusal.message};
  table.allComputed = false;
  return table;
}

}  // namespace

// Splits at commas, then each item at its first x or X: "3x300,400" gives width 300 with count 3,
// then width 400 with count 1. Every item adds a slit, readable or not, so a position in the
// result is also the item's position in the text. An empty text gives no slits, but "300," gives
// two, the second read from an empty text.
std::vector<Slit> ReadSlitList(std::string_view text) {
  std::vector<Slit> slits;
  if (text.empty()) return slits;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t times = item.find_first_of("xX");
    if (times == std::string_view::npos) {
      slits.push_back({ReadNumber(item), 1});
    } else {
      slits.push_back({ReadNumber(item.substr(times + 1)), ReadNumber(item.substr(0, times))});
    }
    if (comma == std::string_view::npos) return slits;
    text.remove_prefix(comma + 1);
  }
}

// The master coil's fields as a cut or a slitting request takes them (the two share their names).
template <class Request>
void ReadMaster(const MasterTexts& master, const CoilSettings& settings, Request& request) {
  // Works for either request type as long as the member names match; density and units come from
  // the settings, not from texts.
  request.outerDiameter = ReadNumber(master.outer);
  request.innerDiameter = ReadNumber(master.inner);
  request.width = ReadNumber(master.width);
  request.thickness = ReadNumber(master.thickness);
  request.density = settings.density;
  request.units = settings.units;
}

ResultTable MakeCutTable(const CutTexts& texts, const CoilSettings& settings) {
  const PlanUnits& units = settings.units;
  CutRequest request;
  ReadMaster(texts.master, settings, request);
  // The first three limits choose the quantity and keep the request's default rule; PIECES changes
  // the rule and leaves the quantity alone. The test below relies on this to read limitValue as a
  // piece count or as a limit.
  switch (texts.limit) {
    case CutLimit::WEIGHT:
      request.quantity = PlanQuantity::WEIGHT;
      break;
    case CutLimit::LENGTH:
      request.quantity = PlanQuantity::LENGTH;
      break;
    case CutLimit::WEIGHT_PER_WIDTH:
      request.quantity = PlanQuantity::WEIGHT_PER_WIDTH;
      break;
    case CutLimit::PIECES:
      request.rule = CutRule::EQUAL_PIECES;
      break;
  }
  if (request.rule == CutRule::EQUAL_PIECES) {
    request.pieceCount = ReadNumber(texts.limitValue);
  } else {
    request.limit = ReadNumber(texts.limitValue);
  }
  if (texts.core) request.coreDiameter = ReadNumber(*texts.core);

  const bool perWidth = texts.limit == CutLimit::WEIGHT_PER_WIDTH;
  // The optional columns go in here under the same conditions, and in the same order, as their
  // cells in the row loop; "error" must stay last.
  std::vector<std::string> columns = {"piece", SizeColumn("cut_outer_diameter", units),
                                      LengthColumn(units), WeightColumn(units)};
  if (perWidth) {
    columns.push_back(units.weight == WeightUnit::POUND ? "weight_per_width_lb_in"
                                                        : "weight_per_width_kg_mm");
  }
  // Kept by name because a refused rewinding quotes it in the error cell.
  const std::string pieceColumn = SizeColumn("piece_outer_diameter", units);
  if (texts.core) columns.push_back(pieceColumn);
  columns.push_back("error");

  const CutPlan plan = PlanCuts(request);
  if (plan.refusal) return RefusedTable(std::move(columns), *plan.refusal, std::nullopt);
  ResultTable table;
  table.columns = std::move(columns);
  table.rows.reserve(plan.pieces.size());
  for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
    const CutPiece& piece = plan.pieces[i];
    std::vector<std::string>& row = table.rows.emplace_back();
    row.reserve(table.columns.size());
    row.push_back(std::to_string(i + 1));
    row.push_back(FormatShortestNumber(piece.cutDiameter));
    row.push_back(FormatFieldNumber(piece.length));
    row.push_back(FormatFieldNumber(piece.weight));
    if (perWidth) row.push_back(FormatFieldNumber(piece.weightPerWidth));
    std::string error;
    // A refused rewinding spoils only its own row: the diameter cell stays empty to keep "error"
    // in its column, and the other pieces are still listed. If piece.rewound is not set, no cell
    // is added, so the row fits the columns only when the planner sets it exactly for requests
    // with a core.
    if (piece.rewound && piece.rewound->refusal) {
      row.emplace_back();
      error = pieceColumn + ": " + piece.rewound->refusal->message;
      table.allComputed = false;
    } else if (piece.rewound) {
      row.push_back(FormatShortestNumber(piece.rewound->outerDiameter));
    }
    row.push_back(std::move(error));
  }
  return table;
}

ResultTable MakeSlitTable(const SlitTexts& texts, const CoilSettings& settings) {
  const PlanUnits& units = settings.units;
  SlittingRequest request;
  ReadMaster(texts.master, settings, request);
  request.slits = ReadSlitList(texts.slits);
  request.edgeTrim = texts.edgeTrim ? ReadNumber(*texts.edgeTrim) : 0;

  std::vector<std::string> columns = {"slit", SizeColumn("width", units), "count",
                                      WeightColumn(units), "error"};
  const SlittingPlan plan = PlanSlitting(request);
  if (plan.refusal) {
    // Only a refusal of a slit's width or count points at a slit, and with an empty list there is
    // no slit to point at, so the position is left out.
    const bool namesSlit =
        !request.slits.empty() && (plan.refusal->field == PlanField::SLIT_WIDTH ||
                                   plan.refusal->field == PlanField::SLIT_COUNT);
    return RefusedTable(std::move(columns), *plan.refusal,
                        namesSlit ? std::optional<std::size_t>(plan.refusal->slit) : std::nullopt);
  }
  ResultTable table;
  table.columns = std::move(columns);
  // One more than the coils, for the scrap row at the end.
  table.rows.reserve(plan.coils.size() + 1);
  for (std::size_t i = 0; i < plan.coils.size(); ++i) {
    const SlitCoil& coil = plan.coils[i];
    table.rows.push_back({std::to_string(i + 1), FormatShortestNumber(coil.width),
                          FormatShortestNumber(coil.count), FormatFieldNumber(coil.weight), ""});
  }
  // The count cell is left empty rather than dropped, so that the weight stays in its column.
  table.rows.push_back({"scrap", FormatShortestNumber(plan.scrapWidth), "",
                        FormatFieldNumber(plan.scrapWeight), ""});
  return table;
}

}  // namespace palvenor::cli
