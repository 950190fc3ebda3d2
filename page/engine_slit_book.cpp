// The slitting plan card's job in the page's engine: the orders and masters as typed or pasted
// (tab-, ';'- or comma-separated, with slit-plan's column names) and the options go through the
// planner's one door (plan/request.h) as palvenor-calc slit-plan's files and options do. The
// answer in JSON: the plan's table and its CSV bytes as slit-plan writes them, and each used
// master's slits across its width for the card's picture. The engine keeps the plan it answered
// with, whose slit coils its tags job then tags as slit-plan --tags does.
#include <emscripten.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/csv_writer.h"
#include "batch/slit_book_table.h"
#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "page/engine_json.h"
#include "page/engine_tags.h"
#include "plan/request.h"

// clang-format off
EM_JS(int, palvenor_book_text_size, (const char* key), {
  return lengthBytesUTF8(PalvenorEngineWorker.plan.text(UTF8ToString(key)));
});
EM_JS(void, palvenor_book_text, (const char* key, char* buffer, int size), {
  stringToUTF8(PalvenorEngineWorker.plan.text(UTF8ToString(key)), buffer, size);
});
EM_JS(void, palvenor_book_answer, (const char* json, int size), {
  PalvenorEngineWorker.plan.answer(UTF8ToString(json, size));
});
// clang-format on

namespace palvenor::web {
namespace {

struct ShownPlan {
  SlitBookAnswer answer;
  batch::ResultTable table;
};

// The plan the card shows, for its tags: asked again, a plan cut short by its time limit may
// come out otherwise, and a long one would cost its seconds twice.
std::optional<ShownPlan>& KeptPlan() {
  static std::optional<ShownPlan> kept;
  return kept;
}

std::string BookText(const char* key) {
  const int size = palvenor_book_text_size(key);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  palvenor_book_text(key, text.data(), size + 1);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

// A table as text, read as slit-plan reads its CSV files; false with why not.
bool ReadTable(const char* key, BookTable& table, std::string& diagnostic) {
  const std::string text = BookText(key);
  batch::CStringSource source(text);
  return batch::ReadBookTable(source, table, diagnostic);
}

const char* PartKey(BookPart part) {
  switch (part) {
    case BookPart::MASTER:
      return "masters";
    case BookPart::ORDER:
      return "orders";
    case BookPart::TOLERANCE:
      return "tolerance";
    case BookPart::TRIM_MIN:
      return "trim-min";
    case BookPart::TRIM_MAX:
      return "trim-max";
    case BookPart::KNIVES:
      return "knives";
    case BookPart::TIME_LIMIT:
      return "time-limit";
    case BookPart::BOOK:
      break;
  }
  return "book";
}

void WriteRefusal(CJson& json, const SlitBookAnswer& answer) {
  const BookRefusal& refusal = *answer.refusal;
  json.Key("refusal").Open('{');
  json.Key("part").Item(PartKey(refusal.part));
  const bool row = refusal.part == BookPart::MASTER || refusal.part == BookPart::ORDER;
  json.Key("row").Literal(row ? std::to_string(refusal.row + 1) : "null");
  std::string id;
  if (refusal.part == BookPart::MASTER && refusal.row < answer.book.masters.size()) {
    id = answer.book.masters[refusal.row].id;
  } else if (refusal.part == BookPart::ORDER && refusal.row < answer.book.orders.size()) {
    id = answer.book.orders[refusal.row].id;
  }
  json.Key("id").Item(id);
  json.Key("message").Item(refusal.message);
  json.Close('}');
}

// Each used master across its width: its name as the table gives it, its width, its slits in
// the table's order and the trim, for the card's picture.
void WritePatterns(CJson& json, const SlitBookAnswer& answer, const batch::ResultTable& table) {
  json.Key("patterns").Open('[');
  std::size_t row = 0;
  for (const PlannedMaster& planned : answer.plan.masters) {
    json.Open('{');
    json.Key("name").Item(row < table.rows.size() ? table.rows[row][0] : std::string());
    json.Key("width").Size(answer.book.masters[planned.master].width);
    json.Key("trim").Size(planned.trimWidth);
    json.Key("slits").Open('[');
    for (const PlanSlitGroup& group : planned.slits) {
      const BookOrder& order = answer.book.orders[group.order];
      json.Open('{');
      json.Key("order").Item(order.id);
      json.Key("width").Size(order.width);
      json.Key("count").Literal(std::to_string(group.count));
      json.Close('}');
    }
    json.Close(']');
    json.Close('}');
    row += planned.slits.size() + 1;
  }
  json.Close(']');
}

// The table as slit-plan writes it to its output: CSV, comma-separated, LF.
std::string TableCsv(const batch::ResultTable& table) {
  batch::CStringSink sink;
  batch::CCsvWriter csv(sink, ',', false);
  std::string ignored;
  batch::WriteResultTable(table, {}, csv, ignored);
  return sink.Text();
}

void AnswerBook() {
  KeptPlan().reset();
  SlitBookTexts texts;
  CJson json;
  json.Open('{');
  std::string diagnostic;
  for (const auto& [key, table] :
       {std::pair{"masters", &texts.masters}, std::pair{"orders", &texts.orders}}) {
    if (!ReadTable(key, *table, diagnostic)) {
      json.Key("unread").Item(key).Key("message").Item(diagnostic).Close('}');
      palvenor_book_answer(json.Text().data(), static_cast<int>(json.Text().size()));
      return;
    }
  }
  texts.tolerance = BookText("tolerance");
  texts.trimMin = BookText("trim-min");
  texts.trimMax = BookText("trim-max");
  texts.knives = BookText("knives");
  texts.timeLimit = BookText("time-limit");
  SlitBookAnswer answer = AskSlitBookPlanner(texts);
  const std::string error = answer.refusal
                                ? batch::BookRefusalPlace(answer) + ": " + answer.refusal->message
                                : std::string();
  batch::ResultTable table = batch::TabulateSlitBook(answer, error);
  if (answer.refusal) {
    WriteRefusal(json, answer);
  } else {
    json.Key("summary").Item(batch::SlitBookSummary(answer));
    json.Key("scrap").Result(answer.plan.scrapWeight);
    json.Key("used").Result(answer.plan.usedWeight);
    json.Key("optimal").Literal(answer.plan.optimal ? "true" : "false");
    WritePatterns(json, answer, table);
  }
  WriteTableCells(json, table);
  json.Key("csv").Item(TableCsv(table));
  json.Close('}');
  if (!answer.refusal) KeptPlan() = ShownPlan{std::move(answer), std::move(table)};
  palvenor_book_answer(json.Text().data(), static_cast<int>(json.Text().size()));
}

// The slit coils of the plan kept, as palvenor-calc slit-plan --tags --label makes them for the
// same book. No plan kept (its worker ended since): the card must plan again.
void AnswerTags() {
  const tags::LabelKind label = LabelOf(BookText("label"));
  if (!KeptPlan()) {
    const std::string json = R"({"unplanned":true})";
    palvenor_book_answer(json.data(), static_cast<int>(json.size()));
    return;
  }
  TagJob job;
  tags::CTagBook book(label, job.writer);
  const batch::ExitStatus status = tags::TagSlitBookPlan(KeptPlan()->answer, KeptPlan()->table,
                                                         tags::TodayText(), book, job.Report());
  const std::string json = TagAnswer(job, label, status, {});
  palvenor_book_answer(json.data(), static_cast<int>(json.size()));
}

}  // namespace
}  // namespace palvenor::web

// The slitting plan's job: the book the worker's script holds.
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_slit_book() {
  palvenor::InitFloatingPoint();
  palvenor::web::AnswerBook();
}

// The slit coils of the plan the card shows, as tags.
extern "C" EMSCRIPTEN_KEEPALIVE void palvenor_engine_slit_book_tags() {
  palvenor::InitFloatingPoint();
  palvenor::web::AnswerTags();
}
