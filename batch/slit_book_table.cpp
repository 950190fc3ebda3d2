/*
 * Reads a book's tables from a CSV text or a sheet, and writes a slitting plan's answer as rows, a
 * refusal's place and a one-line summary. Both readers share ReadBookRecords, then ask the source
 * for its error, because the end of the input and a failed read look alike to the reading loop.
 * Rows and copies in the answer count from 0, the texts made from them from 1.
 */
#include "batch/slit_book_table.h"

#include <cstdio>

#include "batch/csv_reader.h"
#include "numtext/number_text.h"
#include "plan/plan_text.h"

namespace palvenor::batch {
namespace {

// A master with a count of 3 gives id#1, id#2 and id#3 for the copies 0, 1 and 2; a count of 1
// gives the bare id.
std::string MasterName(const SlitBook& book, const PlannedMaster& planned) {
  const BookMaster& master = book.masters[planned.master];
  if (master.count <= 1) return master.id;
  return master.id + "#" + std::to_string(planned.copy + 1);
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

namespace {

// The first record as the column names and the others as rows; false with a diagnostic at a
// record too long or a quote left open.
template <class Records>
bool ReadBookRecords(Records& records, BookTable& table, std::string& diagnostic) {
  CCsvRecord record;
  bool header = true;
  while (records.ReadRecord(record)) {
    // Checked before the cells are copied, so a bad record is never stored. The records before it
    // stay in the table, which is therefore usable only after a result of true.
    if (record.TooLong() || record.UnterminatedQuote()) {
      diagnostic = record.TooLong() ? "a line is too long" : "a quoted field is not closed";
      return false;
    }
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < record.Size(); ++i) cells.emplace_back(record[i]);
    // The first record becomes the columns whatever it holds; an input without records leaves the
    // table as it was and still gives true.
    if (header) {
      table.columns = std::move(cells);
      header = false;
    } else {
      table.rows.push_back(std::move(cells));
    }
  }
  return true;
}

bool NoError(const std::string& error, std::string& diagnostic) {
  if (error.empty()) return true;
  diagnostic = error;
  return false;
}

}  // namespace

bool ReadBookTable(CByteSource& input, BookTable& table, std::string& diagnostic) {
  CCsvReader reader(input);
  // Comes before the first record is read, as the separator is taken from the first line.
  reader.ReadDialect();
  return ReadBookRecords(reader, table, diagnostic) && NoError(input.Error(), diagnostic);
}

bool ReadBookSheet(CRecordSource& sheet, BookTable& table, std::string& diagnostic) {
  return ReadBookRecords(sheet, table, diagnostic) && NoError(sheet.Error(), diagnostic);
}

ResultTable TabulateSlitBook(const SlitBookAnswer& answer, const std::string& refusalError) {
  ResultTable table;
  table.columns = {"master", "order", "width_mm", "count", "weight_kg", "error"};
  // The refusal takes the last of the six columns, so the row has the same length as a normal one.
  if (answer.refusal) {
    table.rows.push_back({"", "", "", "", "", refusalError});
    table.allComputed = false;
    return table;
  }
  const SlitBook& book = answer.book;
  for (const PlannedMaster& planned : answer.plan.masters) {
    const std::string name = MasterName(book, planned);
    for (const PlanSlitGroup& group : planned.slits) {
      const BookOrder& order = book.orders[group.order];
      table.rows.push_back({name, order.id, FormatShortestNumber(order.width),
                            std::to_string(group.count), FormatFieldNumber(group.weight), ""});
    }
    // Added for each used master, even when its trim is 0 wide.
    table.rows.push_back({name, "trim", FormatShortestNumber(planned.trimWidth), "",
                          FormatFieldNumber(planned.trimWeight), ""});
  }
  return table;
}

std::string BookRefusalPlace(const SlitBookAnswer& answer) {
  if (!answer.refusal) return {};
  const BookRefusal& refusal = *answer.refusal;
  switch (refusal.part) {
    case BookPart::MASTER:
    case BookPart::ORDER: {
      const bool masters = refusal.part == BookPart::MASTER;
      std::string place = masters ? "--masters" : "--orders";
      place += ", row " + std::to_string(refusal.row + 1);
      const std::size_t count = masters ? answer.book.masters.size() : answer.book.orders.size();
      // The id is added only for a row the book holds and that has one; otherwise the place ends
      // at the row number. Row 2 with the id O3 gives "--orders, row 3 (O3)".
      if (refusal.row < count) {
        const std::string& id =
            masters ? answer.book.masters[refusal.row].id : answer.book.orders[refusal.row].id;
        if (!id.empty()) place += " (" + id + ")";
      }
      return place;
    }
    case BookPart::TOLERANCE:
      return "--tolerance";
    case BookPart::TRIM_MIN:
      return "--trim-min";
    case BookPart::TRIM_MAX:
      return "--trim-max";
    case BookPart::KNIVES:
      return "--knives";
    case BookPart::TIME_LIMIT:
      return "--time-limit";
    case BookPart::BOOK:
      break;
  }
  return "slit-plan";
}

std::string SlitBookSummary(const SlitBookAnswer& answer) {
  const SlitBookPlan& plan = answer.plan;
  // A plan that uses no weight gives 0 %, not a division by zero. 50 kg of scrap in 2000 kg used
  // gives 2.50 %; the gap is a fraction, so 0.0125 is shown as 1.25 %.
  const double percent = plan.usedWeight > 0 ? 100 * plan.scrapWeight / plan.usedWeight : 0;
  return "scrap " + Fixed(plan.scrapWeight, 1) + " kg (" + Fixed(percent, 2) + " % of " +
         Fixed(plan.usedWeight, 1) + " kg), " + std::to_string(plan.masters.size()) +
         " masters used, linear bound " + Fixed(plan.linearBound, 1) + " kg, proven bound " +
         Fixed(plan.provenBound, 1) + " kg, gap " + Fixed(100 * plan.gap, 2) + " %" +
         (plan.optimal ? " (optimal)" : "") + ", " + Fixed(plan.seconds, 3) + " s";
}

}  // namespace palvenor::batch
