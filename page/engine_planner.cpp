// The planner's job in the page's engine (a WebAssembly module of its own, in a Web Worker:
// engine_worker.cpp, script/engine_worker.js): the card's fields as typed, which the job brings,
// go through the planner's one door (plan/request.h) as palvenor-calc's options do; the answer
// in JSON, texts only, for script/planner.js to show. A long plan holds up its worker, never the
// window.
#include <emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "batch/batch.h"
#include "batch/plan_table.h"
#include "batch/xlsx_writer.h"
#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "page/engine_file.h"
#include "page/engine_json.h"
#include "page/engine_tags.h"
#include "plan/plan_text.h"
#include "plan/request.h"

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
EM_JS(void, palvenor_planner_workbook, (const char* bytes, int size), {
  PalvenorEngineWorker.plan.workbook(HEAPU8.slice(bytes, bytes + size).buffer);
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

void WriteRefusal(CJson& json, const PlanRefusal& refusal) {
  json.Key("refusal").Open('{');
  json.Key("field").Item(PlanFieldKey(refusal.field));
  const std::optional<std::size_t> slit = RefusedSlit(refusal);
  json.Key("slit").Literal(slit ? std::to_string(*slit) : "null");
  json.Key("message").Item(refusal.message);
  json.Close('}');
}

void WriteCoil(CJson& json, const DiameterSolution& solution) {
  json.Key("outer").Size(solution.outerDiameter);
  json.Key("length").Result(solution.length);
  json.Key("weight").Result(solution.weight);
  json.Key("ppw").Result(solution.weightPerWidth);
}

void WriteCuts(CJson& json, const CutPlan& plan) {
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

void WriteSlitting(CJson& json, const SlittingPlan& plan) {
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

// The answer as the table palvenor-calc writes.
void WriteTable(CJson& json, const batch::ResultTable& table) {
  json.Key("table").Open('{');
  WriteTableCells(json, table);
  json.Close('}');
}

PlanTexts CardTexts() {
  PlanTexts texts;
  // A choice the card does not offer stays as it starts; the card offers only its own.
  for (const std::string_view key : PLAN_TEXT_KEYS) {
    SetPlanText(texts, key, FieldText(std::string(key).c_str()));
  }
  return texts;
}

// The answer's table as palvenor-calc's plan and slit write it with -o x.xlsx: the same sheet,
// the same cells. The card offers it only for an answer it shows, never for a refusal. No bytes
// where it could not be written.
void WriteWorkbook() {
  const PlanTexts texts = CardTexts();
  const batch::ResultTable table = batch::TabulatePlan(AskPlanner(texts));
  const std::string_view sheet = texts.question == PlanQuestion::SLIT ? "Slits" : "Plan";
  std::string diagnostic;
  batch::ExitStatus status;
  {
    batch::CXlsxWriter workbook(PLAN_WORKBOOK_PATH, sheet);
    status = batch::WriteResultTable(table, {}, workbook, diagnostic);
  }
  std::string bytes;
  if (!TakeFile(PLAN_WORKBOOK_PATH, bytes) || status == batch::USAGE_OR_IO_ERROR) bytes.clear();
  palvenor_planner_workbook(bytes.data(), static_cast<int>(bytes.size()));
}

// The tags of the plan's pieces or slit coils, as palvenor-calc plan|slit --tags --coil makes
// them: the master's number is the card's, its units mm, m and kg (the card asks for them).
void AnswerTags() {
  const PlanTexts texts = CardTexts();
  const batch::ResultTable table = batch::TabulatePlan(AskPlanner(texts));
  const tags::LabelKind label = LabelOf(FieldText("label"));
  TagJob job;
  tags::CTagBook book(label, job.writer);
  batch::ExitStatus status = batch::SOME_REFUSED;
  if (!table.refusal) {
    status = tags::TagPlan(texts, table, FieldText("coil"), ReadMetal(texts.metal).density,
                           tags::TodayText(), book, job.Report());
  }
  const std::string json = TagAnswer(job, label, status, {});
  palvenor_planner_answer(json.data(), static_cast<int>(json.size()));
}

void Answer() {
  const PlanAnswer answer = AskPlanner(CardTexts());
  CJson json;
  json.Open('{');
  json.Key("question").Item(PlanQuestionKey(answer.question));
  if (answer.refusal) {
    WriteRefusal(json, *answer.refusal);
  } else if (answer.question == PlanQuestion::CUT) {
    WriteCuts(json, answer.cuts);
  } else if (answer.question == PlanQuestion::SLIT) {
    WriteSlitting(json, answer.slitting);
  } else {
    WriteCoil(json, answer.diameter);
  }
  WriteTable(json, batch::TabulatePlan(answer));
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

// The same question's table as a workbook.
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_plan_workbook() {
  palvenor::InitFloatingPoint();
  palvenor::web::WriteWorkbook();
}

// The same question's pieces or slit coils as tags.
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_plan_tags() {
  palvenor::InitFloatingPoint();
  palvenor::web::AnswerTags();
}
