// The planner's job in the page's engine (a WebAssembly module of its own, in a Web Worker:
// engine_worker.cpp, page/engine_worker.js): the card's fields as typed, which the job brings,
// read as the window reads its fields; the answer in JSON, texts only, for page/planner.js to
// show. A long plan holds up its worker, never the window.
#include <emscripten.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/fpu.h"
#include "numtext/messages.h"
#include "numtext/number_text.h"
#include "plan/cut_plan.h"
#include "plan/metal.h"
#include "plan/outer_diameter.h"
#include "plan/plan_input.h"
#include "plan/plan_text.h"
#include "plan/slitting.h"
#include "plan/units.h"

// clang-format off
EM_JS(int, palvenor_planner_text_size, (const char* key), {
  return lengthBytesUTF8(PalvenorEngineWorker.plan.text(UTF8ToString(key)));
});
EM_JS(void, palvenor_planner_text, (const char* key, char* buffer, int size), {
  stringToUTF8(PalvenorEngineWorker.plan.text(UTF8ToString(key)), buffer, size);
});
EM_JS(void, palvenor_planner_answer, (const char* json, int size), {
  PalvenorEngineWorker.plan.answer(UTF8ToString(json, size));
});
// clang-format on

namespace palvenor::web {
namespace {

// What the card's field held when the question was asked, as typed.
std::string FieldText(const char* key) {
  const int size = palvenor_planner_text_size(key);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  palvenor_planner_text(key, text.data(), size + 1);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

// A field read as the window reads its fields: anything else is not a number, which the
// planner refuses in the window's words.
double FieldNumber(const char* key) {
  const std::optional<double> value = ParseFieldNumber(FieldText(key));
  return value ? *value : NAN;
}

PlanUnits FieldUnits() {
  PlanUnits units;
  if (FieldText("size") == "in") units.size = SizeUnit::INCH;
  if (FieldText("length") == "ft") units.length = LengthUnit::FOOT;
  if (FieldText("weight") == "lb") units.weight = WeightUnit::POUND;
  return units;
}

PlanQuantity FieldQuantity() {
  const std::string quantity = FieldText("quantity");
  if (quantity == "length") return PlanQuantity::LENGTH;
  if (quantity == "ppw") return PlanQuantity::WEIGHT_PER_WIDTH;
  return PlanQuantity::WEIGHT;
}

// A metal by name or a density by number; neither is not a number, which WriteRefusal words
// as the planner does for a metal it does not know.
double FieldDensity() {
  const std::string text = FieldText("metal");
  if (const std::optional<double> density = FindMetalDensity(text)) return *density;
  const std::optional<double> density = ParseFieldNumber(text);
  return density ? *density : NAN;
}

const char* FieldKey(PlanField field) {
  switch (field) {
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
    case PlanField::SLIT_WIDTH:
    case PlanField::SLIT_COUNT:
      return "slits";
    case PlanField::EDGE_TRIM:
      return "trim";
  }
  return "";
}

// The answer for the card as JSON: texts only, every number already written as the window
// writes results (15 digits) or, for a diameter or width to be typed back, as the shortest text
// that reads back as the same double.
class CJson {
 public:
  // A number or true/false, written as it stands.
  CJson& Literal(std::string_view text) {
    Separate();
    m_text += text;
    return *this;
  }
  CJson& String(std::string_view text) {
    m_text += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') {
        m_text += '\\';
        m_text += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        static constexpr char HEX[] = "0123456789abcdef";
        m_text += "\\u00";
        m_text += HEX[(c >> 4) & 0xF];
        m_text += HEX[c & 0xF];
      } else {
        m_text += c;
      }
    }
    m_text += '"';
    return *this;
  }
  CJson& Key(std::string_view key) {
    Separate();
    String(key);
    m_text += ':';
    m_first = true;  // the value that follows needs no comma
    return *this;
  }
  CJson& Result(double value) { return Item(FormatFieldNumber(value)); }
  CJson& Size(double value) { return Item(FormatShortestNumber(value)); }
  CJson& Item(std::string_view text) {
    Separate();
    String(text);
    return *this;
  }
  CJson& Open(char bracket) {
    Separate();
    m_text += bracket;
    m_first = true;
    return *this;
  }
  CJson& Close(char bracket) {
    m_text += bracket;
    m_first = false;
    return *this;
  }
  const std::string& Text() const { return m_text; }

 private:
  void Separate() {
    if (!m_first) m_text += ',';
    m_first = false;
  }

  std::string m_text;
  bool m_first = true;
};

void WriteRefusal(CJson& json, const PlanRefusal& refusal) {
  json.Key("refusal").Open('{');
  json.Key("field").Item(FieldKey(refusal.field));
  json.Key("slit").Literal(std::to_string(refusal.slit));
  // The metal's field takes names too: a text that is neither is told what it may hold.
  const bool unknownMetal =
      refusal.field == PlanField::DENSITY && refusal.message == NOT_A_NUMBER_MESSAGE;
  json.Key("message").Item(unknownMetal ? UNKNOWN_METAL_MESSAGE : refusal.message);
  json.Close('}');
}

void WriteCoil(CJson& json, const DiameterSolution& solution) {
  json.Key("outer").Size(solution.outerDiameter);
  json.Key("length").Result(solution.length);
  json.Key("weight").Result(solution.weight);
  json.Key("ppw").Result(solution.weightPerWidth);
}

void AnswerOuterDiameter(CJson& json, const PlanUnits& units, double density) {
  DiameterRequest request;
  request.innerDiameter = FieldNumber("inner");
  request.width = FieldNumber("width");
  request.thickness = FieldNumber("thickness");
  request.density = density;
  request.quantity = FieldQuantity();
  request.target = FieldNumber("target");
  request.units = units;
  const DiameterSolution solution = SolveOuterDiameter(request);
  if (solution.refusal) return WriteRefusal(json, *solution.refusal);
  WriteCoil(json, solution);
}

void AnswerCutPlan(CJson& json, const PlanUnits& units, double density) {
  CutRequest request;
  request.outerDiameter = FieldNumber("outer");
  request.innerDiameter = FieldNumber("inner");
  request.width = FieldNumber("width");
  request.thickness = FieldNumber("thickness");
  request.density = density;
  if (FieldText("rule") == "pieces") {
    request.rule = CutRule::EQUAL_PIECES;
    request.pieceCount = FieldNumber("pieces");
  } else {
    request.quantity = FieldQuantity();
    request.limit = FieldNumber("limit");
  }
  // A core is optional: an empty field (blanks alone) asks for none.
  if (FieldText("core").find_first_not_of(" \t") != std::string::npos) {
    request.coreDiameter = FieldNumber("core");
  }
  request.units = units;
  const CutPlan plan = PlanCuts(request);
  if (plan.refusal) return WriteRefusal(json, *plan.refusal);
  json.Key("length").Result(plan.length);
  json.Key("weight").Result(plan.weight);
  json.Key("pieces").Open('[');
  for (const CutPiece& piece : plan.pieces) {
    json.Open('{');
    json.Key("start").Size(piece.startDiameter);
    json.Key("cut").Size(piece.cutDiameter);
    json.Key("last").Literal(piece.last ? "true" : "false");
    json.Key("length").Result(piece.length);
    json.Key("weight").Result(piece.weight);
    json.Key("ppw").Result(piece.weightPerWidth);
    if (piece.rewound) {
      json.Key("rewound").Open('{');
      if (piece.rewound->refusal) {
        json.Key("message").Item(piece.rewound->refusal->message);
      } else {
        WriteCoil(json, *piece.rewound);
      }
      json.Close('}');
    }
    json.Close('}');
  }
  json.Close(']');
}

// The slits as typed: "3x300, 1x400" (also '×' or '*' between count and width, ';' or a new
// line between slits); a width alone is one slit coil. Each count and width is read as the
// window reads a field.
std::vector<Slit> ParseSlits(std::string_view text) {
  // A plan is decided within its first 101 slits: each accepted one is at least 30 mm wide and
  // the widest master 3000 mm, so the 101st is refused if none before it was. The rest of a
  // longer list is not read.
  constexpr std::size_t MOST_SLITS_READ = 101;
  std::vector<Slit> slits;
  std::size_t start = 0;
  while (start <= text.size() && slits.size() < MOST_SLITS_READ) {
    std::size_t end = text.find_first_of(",;\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    start = end + 1;
    const std::size_t first = item.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;  // an empty item between separators
    item = item.substr(first);
    std::optional<double> count = 1;
    std::string_view width = item;
    std::size_t times = item.find("\xC3\x97");  // U+00D7 MULTIPLICATION SIGN in UTF-8
    std::size_t timesSize = 2;
    if (const std::size_t ascii = item.find_first_of("xX*"); ascii < times) {
      times = ascii;
      timesSize = 1;
    }
    if (times != std::string_view::npos) {
      count = ParseFieldNumber(item.substr(0, times));
      width = item.substr(times + timesSize);
    }
    const std::optional<double> widthValue = ParseFieldNumber(width);
    slits.push_back({widthValue ? *widthValue : NAN, count ? *count : NAN});
  }
  return slits;
}

void AnswerSlitting(CJson& json, const PlanUnits& units, double density) {
  SlittingRequest request;
  request.outerDiameter = FieldNumber("outer");
  request.innerDiameter = FieldNumber("inner");
  request.width = FieldNumber("width");
  request.thickness = FieldNumber("thickness");
  request.density = density;
  request.slits = ParseSlits(FieldText("slits"));
  // No trim is a trim of 0; anything typed is read as the window reads a field.
  const std::string trim = FieldText("trim");
  request.edgeTrim = trim.find_first_not_of(" \t") == std::string::npos ? 0 : FieldNumber("trim");
  request.units = units;
  const SlittingPlan plan = PlanSlitting(request);
  if (plan.refusal) return WriteRefusal(json, *plan.refusal);
  json.Key("length").Result(plan.length);
  json.Key("weight").Result(plan.weight);
  json.Key("coils").Open('[');
  for (const SlitCoil& coil : plan.coils) {
    json.Open('{');
    json.Key("count").Item(FormatShortestNumber(coil.count));
    json.Key("width").Size(coil.width);
    json.Key("weight").Result(coil.weight);
    json.Key("ppw").Result(coil.weightPerWidth);
    json.Close('}');
  }
  json.Close(']');
  json.Key("scrapWidth").Size(plan.scrapWidth);
  json.Key("scrapWeight").Result(plan.scrapWeight);
}

void Answer() {
  CJson json;
  json.Open('{');
  const std::string question = FieldText("q");
  json.Key("question").Item(question);
  const PlanUnits units = FieldUnits();
  const double density = FieldDensity();
  if (question == "cut") {
    AnswerCutPlan(json, units, density);
  } else if (question == "slit") {
    AnswerSlitting(json, units, density);
  } else {
    AnswerOuterDiameter(json, units, density);
  }
  json.Close('}');
  palvenor_planner_answer(json.Text().data(), static_cast<int>(json.Text().size()));
}

}  // namespace
}  // namespace palvenor::web

// The planner's job: the question the worker's script holds.
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_plan() {
  palvenor::InitFloatingPoint();
  palvenor::web::Answer();
}
