// The planner's one door for every front end: a question as the user typed it (fields, units,
// metal, slit list, limits), and an answer in numbers or a refusal that names its field. Every
// rule for reading those texts lives here, so palvenor-calc and the page read a question alike.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/cut_plan.h"
#include "plan/outer_diameter.h"
#include "plan/plan_input.h"
#include "plan/slit_book.h"
#include "plan/slitting.h"
#include "plan/units.h"

namespace palvenor {

enum class PlanQuestion {
  OUTER_DIAMETER,  // the least outer diameter that holds a target
  CUT,             // a master cut into pieces within a limit, or into equal pieces
  SLIT,            // a master slit into narrower coils
};

// Every input of a question as typed. Blank texts (blanks and tabs alone) mean: units metric,
// metal steel, no core, no edge trim.
struct PlanTexts {
  PlanQuestion question = PlanQuestion::OUTER_DIAMETER;
  std::string units;  // ParseUnits
  std::string metal;  // a name of METALS, or a density in kg/m³
  std::string outer, inner, width, thickness;
  PlanQuantity quantity = PlanQuantity::WEIGHT;  // what the target or the limit measures
  std::string target;                            // OUTER_DIAMETER
  CutRule rule = CutRule::WITHIN_LIMIT;          // CUT
  std::string limit;                             // CUT within a limit
  std::string pieces;                            // CUT into equal pieces
  std::string core;                              // CUT: rewind each piece on this diameter
  std::string slits;                             // SLIT: the slit list
  std::string trim;                              // SLIT: on each edge
};

// The keys of a question's texts and choices, as the page's fields and address name them:
// q (od, cut or slit), quantity (weight, length or ppw) and rule (limit or pieces) choose; the
// others are texts. SetPlanText is false for a key or a choice not among these; the texts are
// not judged until AskPlanner.
inline constexpr std::array<std::string_view, 15> PLAN_TEXT_KEYS = {
    "q",      "units", "metal", "outer",  "inner", "width", "thickness", "quantity",
    "target", "rule",  "limit", "pieces", "core",  "slits", "trim"};
bool SetPlanText(PlanTexts& texts, std::string_view key, std::string_view value);

// The question's key: "od", "cut" or "slit".
std::string_view PlanQuestionKey(PlanQuestion question);

// The key of the input a refusal names: "outer", "inner", "width", "thickness", "metal",
// "units", "target", "limit", "pieces", "core", "slits" (a slit's width or count), "trim".
std::string_view PlanFieldKey(PlanField field);
// The position (from 0) of the slit a refusal names, if it names one.
std::optional<std::size_t> RefusedSlit(const PlanRefusal& refusal);

struct PlanAnswer {
  PlanQuestion question = PlanQuestion::OUTER_DIAMETER;
  PlanUnits units;
  std::optional<PlanRefusal> refusal;            // set: nothing below holds
  DiameterSolution diameter;                     // OUTER_DIAMETER
  CutPlan cuts;                                  // CUT
  PlanQuantity quantity = PlanQuantity::WEIGHT;  // what the target or the cut's limit measures
  CutRule rule = CutRule::WITHIN_LIMIT;          // CUT
  bool withCore = false;                         // CUT: each piece rewound on a core
  SlittingPlan slitting;                         // SLIT
};

// Reads the texts as the window reads its fields and asks the planner. Refusals: the units,
// then the metal, then each question's own in its order (see SolveOuterDiameter, PlanCuts and
// PlanSlitting).
PlanAnswer AskPlanner(const PlanTexts& texts);

// "metric" (mm, m, kg), "imperial" (in, ft, lb), or unit symbols, any of them comma-separated
// and applied from left to right: "in", "mm,ft", "imperial,kg". ASCII letters in any case,
// blanks around each part; a blank text is metric. Nothing when a part is none of these.
std::optional<PlanUnits> ParseUnits(std::string_view text);
inline constexpr std::string_view UNKNOWN_UNITS_MESSAGE =
    "Please enter metric, imperial, or units among mm, in, m, ft, kg and lb separated by commas.";

// A metal named (METALS, "aluminum" too, any ASCII case, blanks around) or a density in kg/m³
// within [MIN_DENSITY, MAX_DENSITY]; a blank text is steel.
struct MetalReading {
  double density = STEEL_DENSITY;
  std::optional<std::string> refusal;
};
enum class MetalSpelling { NAME_OR_DENSITY, NAME, DENSITY };
MetalReading ReadMetal(std::string_view text,
                       MetalSpelling spelling = MetalSpelling::NAME_OR_DENSITY);

// The slit list: slits separated by ',', ';' or new lines (LF, CR or both), each a COUNT and a
// WIDTH joined by 'x', 'X', '×' or '*', or a WIDTH alone for one slit coil; blanks anywhere
// between. Each count and width is read as the window reads a field (NaN where it does not read,
// which the planner refuses). Empty items between separators are skipped. Only the first
// MOST_SLITS_READ slits are read: slits of at least 30 mm fill the widest master within 100 coils,
// so the planner has refused a list by then.
inline constexpr std::size_t MOST_SLITS_READ = 101;
std::vector<Slit> ReadSlitList(std::string_view text);

// A book of orders and the masters in stock as tables of texts (a spreadsheet's or a CSV
// file's cells), read by column name in any ASCII case, blanks around; other columns are
// ignored. Masters: master, count (blank: 1), width_mm, thickness_mm, inner_diameter_mm,
// exactly one of outer_diameter_mm, length_m and weight_kg in each row, metal (a name or a
// density in kg/m³; blank: steel). Orders: order, width_mm, thickness_mm (blank: any),
// weight_min_kg and weight_max_kg, or weight_kg with the tolerance. The options as typed;
// blank: tolerance 10 (per cent above the weight), no least trim, no largest, 16 knives, 10 s.
struct BookTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};
struct SlitBookTexts {
  BookTable masters, orders;
  std::string tolerance, trimMin, trimMax, knives, timeLimit;
};

struct SlitBookAnswer {
  SlitBook book;                       // as read
  std::optional<BookRefusal> refusal;  // set: no plan
  SlitBookPlan plan;
};

// Reads the tables and options, then PlanSlitBook. Refusals: a missing column (row 0 of that
// table), then the options, then each row as PlanSlitBook refuses it.
SlitBookAnswer AskSlitBookPlanner(const SlitBookTexts& texts);

}  // namespace palvenor
