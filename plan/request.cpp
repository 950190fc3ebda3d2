/*
 * Turns the texts of a planner question into a typed request, calls the planner for it and returns
 * its result or refusal in one answer. A front end fills PlanTexts through SetPlanText, which
 * stores texts without judging them; AskPlanner then reads the units and the metal and hands over
 * to one helper per question. The helpers take the units from the answer, so it must hold them
 * before they run. A number that does not read travels on as NaN, which leaves its refusal to the
 * planner. The key functions lead from a refusal back to the field it came from.
 */
#include "plan/request.h"

#include "numtext/ascii_case.h"
#include "numtext/messages.h"
#include "numtext/number_text.h"
#include "plan/metal.h"

namespace palvenor {
namespace {

// A choice by its key among names, in the enum's order.
template <class Enum, std::size_t N>
bool Choose(Enum& choice, std::string_view value, const std::array<std::string_view, N>& names) {
  // The index becomes the enum value, so a names array must follow its enum's declaration order.
  // With no match, choice keeps its value.
  for (std::size_t i = 0; i < N; ++i) {
    if (value == names[i]) {
      choice = static_cast<Enum>(i);
      return true;
    }
  }
  return false;
}

// PlanQuestionKey also indexes this array by enum value, so a reordering would change both
// directions.
constexpr std::array<std::string_view, 3> QUESTION_KEYS = {"od", "cut", "slit"};
constexpr std::array<std::string_view, 3> QUANTITY_KEYS = {"length", "weight", "ppw"};
constexpr std::array<std::string_view, 2> RULE_KEYS = {"limit", "pieces"};

// The braces fill MasterCoil by position: outer, inner, width, thickness, density.
MasterCoil ReadMaster(const PlanTexts& texts, double density) {
  return {ParseFieldNumberOrNaN(texts.outer), ParseFieldNumberOrNaN(texts.inner),
          ParseFieldNumberOrNaN(texts.width), ParseFieldNumberOrNaN(texts.thickness), density};
}

void AskOuterDiameter(const PlanTexts& texts, double density, PlanAnswer& answer) {
  DiameterRequest request;
  request.innerDiameter = ParseFieldNumberOrNaN(texts.inner);
  request.width = ParseFieldNumberOrNaN(texts.width);
  request.thickness = ParseFieldNumberOrNaN(texts.thickness);
  request.density = density;
  request.quantity = texts.quantity;
  request.target = ParseFieldNumberOrNaN(texts.target);
  request.units = answer.units;
  answer.diameter = SolveOuterDiameter(request);
  answer.refusal = answer.diameter.refusal;
}

void AskCuts(const PlanTexts& texts, double density, PlanAnswer& answer) {
  CutRequest request;
  request.master = ReadMaster(texts, density);
  request.rule = texts.rule;
  request.quantity = texts.quantity;
  // Only the number that the chosen rule uses is read, so text left in the other field has no
  // effect.
  if (texts.rule == CutRule::EQUAL_PIECES) {
    request.pieceCount = ParseFieldNumberOrNaN(texts.pieces);
  } else {
    request.limit = ParseFieldNumberOrNaN(texts.limit);
  }
  // A blank core must be told apart from an unreadable one: the first leaves the request's core
  // unset, the second passes NaN on.
  answer.withCore = !IsBlankField(texts.core);
  if (answer.withCore) request.coreDiameter = ParseFieldNumberOrNaN(texts.core);
  request.units = answer.units;
  answer.cuts = PlanCuts(request);
  answer.refusal = answer.cuts.refusal;
}

void AskSlitting(const PlanTexts& texts, double density, PlanAnswer& answer) {
  SlittingRequest request;
  request.master = ReadMaster(texts, density);
  request.slits = ReadSlitList(texts.slits);
  // Without the blank test an empty trim would be read as a number instead of meaning none.
  request.edgeTrim = IsBlankField(texts.trim) ? 0 : ParseFieldNumberOrNaN(texts.trim);
  request.units = answer.units;
  answer.slitting = PlanSlitting(request);
  answer.refusal = answer.slitting.refusal;
}

// One slit as typed: COUNT×WIDTH or WIDTH.
Slit ReadSlit(std::string_view item) {
  static constexpr std::string_view TIMES_SIGN = "\xC3\x97";  // U+00D7 in UTF-8
  std::size_t times = item.find(TIMES_SIGN);
  std::size_t timesSize = TIMES_SIGN.size();
  // The leftmost sign of either kind wins. npos is the largest size_t, so the comparison also
  // holds when one or both are absent. The UTF-8 sign is two bytes long, the ASCII ones one, hence
  // timesSize.
  if (const std::size_t ascii = item.find_first_of("xX*"); ascii < times) {
    times = ascii;
    timesSize = 1;
  }
  if (times == std::string_view::npos) return {ParseFieldNumberOrNaN(item), 1};
  // The text has the count first but Slit has the width first: "3x120" splits at 1 and gives width
  // 120, count 3.
  return {ParseFieldNumberOrNaN(item.substr(times + timesSize)),
          ParseFieldNumberOrNaN(item.substr(0, times))};
}

}  // namespace

bool SetPlanText(PlanTexts& texts, std::string_view key, std::string_view value) {
  if (key == "q") return Choose(texts.question, value, QUESTION_KEYS);
  if (key == "quantity") return Choose(texts.quantity, value, QUANTITY_KEYS);
  if (key == "rule") return Choose(texts.rule, value, RULE_KEYS);
  // Each text key with the member it sets. A key added here belongs in PLAN_TEXT_KEYS too, which
  // lists these twelve and the three choices above.
  const std::pair<std::string_view, std::string PlanTexts::*> fields[] = {
      {"units", &PlanTexts::units},   {"metal", &PlanTexts::metal},
      {"outer", &PlanTexts::outer},   {"inner", &PlanTexts::inner},
      {"width", &PlanTexts::width},   {"thickness", &PlanTexts::thickness},
      {"target", &PlanTexts::target}, {"limit", &PlanTexts::limit},
      {"pieces", &PlanTexts::pieces}, {"core", &PlanTexts::core},
      {"slits", &PlanTexts::slits},   {"trim", &PlanTexts::trim},
  };
  for (const auto& [name, member] : fields) {
    if (key == name) {
      texts.*member = std::string(value);
      return true;
    }
  }
  return false;
}

std::string_view PlanQuestionKey(PlanQuestion question) {
  return QUESTION_KEYS[static_cast<std::size_t>(question)];
}

std::string_view PlanFieldKey(PlanField field) {
  // Without a default label, a compiler that warns about unhandled enumerators points here when
  // PlanField grows.
  switch (field) {
    case PlanField::UNITS:
      return "units";
    case PlanField::OUTER_DIAMETER:
      return "outer";
    case PlanField::INNER_DIAMETER:
      return "inner";
    case PlanField::WIDTH:
      return "width";
    case PlanField::THICKNESS:
      return "thickness";
    case PlanField::DENSITY:
      return "metal";
    case PlanField::TARGET:
      return "target";
    case PlanField::LIMIT:
      return "limit";
    case PlanField::PIECE_COUNT:
      return "pieces";
    case PlanField::CORE_DIAMETER:
      return "core";
    // All three come from the one list field; RefusedSlit tells which slit is meant, if one is.
    case PlanField::SLIT_LIST:
    case PlanField::SLIT_WIDTH:
    case PlanField::SLIT_COUNT:
      return "slits";
    case PlanField::EDGE_TRIM:
      return "trim";
  }
  return "";
}

std::optional<std::size_t> RefusedSlit(const PlanRefusal& refusal) {
  // For other fields slit is just its default 0, which would wrongly point at the first slit.
  if (refusal.field != PlanField::SLIT_WIDTH && refusal.field != PlanField::SLIT_COUNT) {
    return std::nullopt;
  }
  return refusal.slit;
}

PlanAnswer AskPlanner(const PlanTexts& texts) {
  PlanAnswer answer;
  // Copied before anything can be refused, so that a refused answer still tells what was asked.
  answer.question = texts.question;
  answer.quantity = texts.quantity;
  answer.rule = texts.rule;
  const std::optional<PlanUnits> units = ParseUnits(texts.units);
  if (!units) {
    answer.refusal = PlanRefusal{PlanField::UNITS, 0, std::string(UNKNOWN_UNITS_MESSAGE)};
    return answer;
  }
  answer.units = *units;
  MetalReading metal = ReadMetal(texts.metal);
  if (metal.refusal) {
    answer.refusal = PlanRefusal{PlanField::DENSITY, 0, std::move(*metal.refusal)};
    return answer;
  }
  switch (texts.question) {
    case PlanQuestion::OUTER_DIAMETER:
      AskOuterDiameter(texts, metal.density, answer);
      break;
    case PlanQuestion::CUT:
      AskCuts(texts, metal.density, answer);
      break;
    case PlanQuestion::SLIT:
      AskSlitting(texts, metal.density, answer);
      break;
  }
  return answer;
}

std::optional<PlanUnits> ParseUnits(std::string_view text) {
  PlanUnits units;
  // Only a wholly blank text means metric. A blank part among others, as after the comma in "mm,",
  // matches no name and gives nothing.
  if (IsBlankField(text)) return units;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view part = TrimFieldBlanks(text.substr(0, comma));
    // The two system names replace all three units, so they undo symbols to their left:
    // "kg,imperial" ends in pounds, "imperial,kg" in kilograms.
    if (EqualIgnoringCase(part, "metric")) {
      units = PlanUnits{};
    } else if (EqualIgnoringCase(part, "imperial")) {
      units = PlanUnits{SizeUnit::INCH, LengthUnit::FOOT, WeightUnit::POUND};
    } else if (EqualIgnoringCase(part, "mm") || EqualIgnoringCase(part, "in")) {
      units.size = LowerAscii(part[0]) == 'i' ? SizeUnit::INCH : SizeUnit::MILLIMETRE;
    } else if (EqualIgnoringCase(part, "m") || EqualIgnoringCase(part, "ft")) {
      // Both spellings are already matched, so the length alone tells "ft" from "m".
      units.length = part.size() == 2 ? LengthUnit::FOOT : LengthUnit::METRE;
    } else if (EqualIgnoringCase(part, "kg") || EqualIgnoringCase(part, "lb")) {
      units.weight = LowerAscii(part[0]) == 'l' ? WeightUnit::POUND : WeightUnit::KILOGRAM;
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return units;
    text.remove_prefix(comma + 1);
  }
}

MetalReading ReadMetal(std::string_view text, MetalSpelling spelling) {
  MetalReading reading;
  const std::string_view trimmed = TrimFieldBlanks(text);
  // Where only a name or only a density is accepted, a blank text does not stand for steel and
  // goes on to the checks below.
  if (trimmed.empty() && spelling == MetalSpelling::NAME_OR_DENSITY) return reading;
  if (spelling != MetalSpelling::DENSITY) {
    if (const std::optional<double> density = FindMetalDensity(trimmed)) {
      reading.density = *density;
      return reading;
    }
  }
  const std::optional<double> number =
      spelling == MetalSpelling::NAME ? std::nullopt : ParseFieldNumber(text);
  if (!number) {
    // A text that is neither is told what it may hold; a density option only that it wants a
    // number, in the window's words.
    reading.refusal = std::string(spelling == MetalSpelling::DENSITY ? NOT_A_NUMBER_MESSAGE
                                                                     : UNKNOWN_METAL_MESSAGE);
    return reading;
  }
  // The density is stored even when the check below refuses it, so callers must look at refusal
  // first.
  reading.density = *number;
  if (auto refusal = CheckDensity(*number)) reading.refusal = std::move(refusal->message);
  return reading;
}

std::vector<Slit> ReadSlitList(std::string_view text) {
  std::vector<Slit> slits;
  std::size_t start = 0;
  // After a trailing separator start equals the size and yields one empty item, which is skipped;
  // after the last item start is size + 1 and the loop ends. The limit counts slits kept, not
  // items.
  while (start <= text.size() && slits.size() < MOST_SLITS_READ) {
    std::size_t end = text.find_first_of(",;\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    start = end + 1;
    // Skipped items take no position: in "100,,abc" the unreadable slit is number 1, counted from
    // 0.
    if (IsBlankField(item)) continue;
    slits.push_back(ReadSlit(item));
  }
  return slits;
}

}  // namespace palvenor
