/*
 * Turns computed coils into facts for a tag book and reports refusals and notes. Lists and sheets
 * are first computed into a temporary CSV, whose header gives each column a role, and are then
 * read back row by row; plans take their cells from a finished result table by column name. The
 * paths meet in TagOne, which returns false for a refusal, and the callers fold these results into
 * SOME_REFUSED. Tags go into the caller's book as they are made, so a later error does not take
 * back the earlier ones.
 */
#include "tags/coil_tags.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "batch/coil_row.h"
#include "batch/csv_reader.h"
#include "batch/csv_writer.h"
#include "batch/double_text.h"
#include "batch/turkish_names.h"
#include "numtext/number_text.h"
#include "numtext/utf.h"
#include "plan/plan_text.h"

namespace palvenor::tags {
namespace {

using batch::CoilQuantity;
using batch::ExitStatus;

enum class Role { QUANTITY, COIL, PARENT, DATE, RESULT_ERROR, CARRIED };

struct Column {
  Role role = Role::CARRIED;
  CoilQuantity quantity = CoilQuantity::OUTER_DIAMETER;
};

// Only `name` is trimmed and lower-cased, and only its ASCII letters, so `wanted` must be given in
// lower case: " Coil " matches "coil".
bool NameIs(std::string_view name, std::string_view wanted) {
  name = TrimFieldBlanks(name);
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
    if (c != wanted[i]) return false;
  }
  return true;
}

// The columns of the batch's result; the error column is its last. An imperial quantity is
// refused: the tag states mm, m and kg.
std::optional<std::vector<Column>> ReadColumns(const batch::CCsvRecord& header,
                                               std::string& diagnostic) {
  std::vector<Column> columns(header.Size());
  for (std::size_t i = 0; i < header.Size(); ++i) {
    const std::string_view name = header[i];
    Column& column = columns[i];
    // Position decides here, before any name is looked at, so the error column is not carried onto
    // the tag as an ordinary one.
    if (i + 1 == header.Size()) {
      column.role = Role::RESULT_ERROR;
    } else if (const auto coil = batch::FindCoilColumn(name)) {
      if (coil->imperial) {
        diagnostic = "tags give sizes in mm, m and kg; the list has " + std::string(name);
        return std::nullopt;
      }
      column = {Role::QUANTITY, coil->quantity};
    } else if (const auto turkish = batch::FindTurkishColumn(name, !IsUtf8(name))) {
      column = {Role::QUANTITY, *turkish};
    } else if (NameIs(name, "coil")) {
      column.role = Role::COIL;
    } else if (NameIs(name, "parent")) {
      column.role = Role::PARENT;
    } else if (NameIs(name, "date")) {
      column.role = Role::DATE;
    }
  }
  return columns;
}

// Points into `facts`, so that a caller can write the field; the pointer lasts only as long as
// that object. WEIGHT leaves the switch for the last return, so every path returns a field.
std::string* QuantityText(CoilFacts& facts, CoilQuantity quantity) {
  switch (quantity) {
    case CoilQuantity::OUTER_DIAMETER:
      return &facts.outer;
    case CoilQuantity::INNER_DIAMETER:
      return &facts.inner;
    case CoilQuantity::WIDTH:
      return &facts.width;
    case CoilQuantity::THICKNESS:
      return &facts.thickness;
    case CoilQuantity::LENGTH:
      return &facts.length;
    case CoilQuantity::WEIGHT:
      break;
  }
  return &facts.weight;
}

// A field as UTF-8: one that is not is a Turkish spreadsheet's Windows-1254, as the batch
// calculator reads a header.
std::string Utf8Field(std::string_view text) {
  text = TrimFieldBlanks(text);
  return IsUtf8(text) ? std::string(text) : batch::Windows1254ToUtf8(text);
}

CoilFacts RowFacts(const std::vector<Column>& columns, const batch::CCsvRecord& header,
                   const batch::CCsvRecord& row, std::size_t rowNumber) {
  CoilFacts facts;
  facts.coil = std::to_string(rowNumber);
  // A row shorter than the header leaves the facts of its absent cells at their defaults, and
  // cells beyond the header are ignored.
  for (std::size_t i = 0; i < columns.size() && i < row.Size(); ++i) {
    const std::string text = Utf8Field(row[i]);
    switch (columns[i].role) {
      case Role::QUANTITY:
        *QuantityText(facts, columns[i].quantity) = WithDecimalPoint(text);
        break;
      case Role::COIL:
        facts.coil = text;
        break;
      case Role::PARENT:
        facts.parent = text;
        break;
      case Role::DATE:
        facts.date = text;
        break;
      case Role::CARRIED:
        facts.carried.emplace_back(Utf8Field(header[i]), text);
        break;
      case Role::RESULT_ERROR:
        break;
    }
  }
  return facts;
}

// Tags one coil; false when it was refused.
bool TagOne(CTagBook& book, const CoilFacts& facts, const std::string& where,
            const TagReport& report) {
  const TagOutcome outcome = book.Add(facts);
  const std::string prefix = where + " (coil " + facts.coil + "): ";
  if (!outcome.refusal.empty()) report(prefix + "no tag: " + outcome.refusal);
  for (const std::string& note : outcome.notes) report(prefix + note);
  return outcome.refusal.empty();
}

}  // namespace

std::string MetalText(double density) {
  // The match is exact, so a density that differs at all from a listed one is printed as a number.
  for (const Metal& metal : METALS) {
    if (metal.density == density) return std::string(metal.name);
  }
  return FormatShortestNumber(density) + " kg/m\u00B3";
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  // The two platforms' functions take the same arguments in opposite order.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

namespace {

// Computes the list into `sink` as palvenor-calc's CSV.
using ComputeList = std::function<ExitStatus(batch::CByteSink& sink, std::string& diagnostic)>;

// `compute` runs once and writes the whole list; then the file is rewound and each row becomes a
// tag or a report. A SOME_REFUSED from `compute` is not returned at once, because a row with its
// error column filled clears `allTagged` below. Only USAGE_OR_IO_ERROR stops the work here.
ExitStatus TagComputedList(const ComputeList& compute, const ListTagOptions& options,
                           CTagBook& book, const TagReport& report, std::string& diagnostic) {
  // The computed list goes through a temporary file, so that memory stays bounded.
  std::unique_ptr<std::FILE, decltype(&std::fclose)> computed(std::tmpfile(), &std::fclose);
  if (!computed) {
    diagnostic = "cannot make a temporary file";
    return batch::USAGE_OR_IO_ERROR;
  }
  {
    // The inner scope ends the sink before the stream is rewound; C requires a repositioning or a
    // flush between writing a stream and reading it.
    batch::CFileSink sink(computed.get(), "a temporary file");
    if (compute(sink, diagnostic) == batch::USAGE_OR_IO_ERROR) return batch::USAGE_OR_IO_ERROR;
  }
  std::rewind(computed.get());
  batch::CFileSource source(computed.get(), "a temporary file");
  batch::CCsvReader reader(source);
  reader.ReadDialect();
  batch::CCsvRecord header, row;
  if (!reader.ReadRecord(header)) return batch::ALL_COMPUTED;
  const std::optional<std::vector<Column>> columns = ReadColumns(header, diagnostic);
  if (!columns) return batch::USAGE_OR_IO_ERROR;
  bool allTagged = true;
  const std::string metal = MetalText(options.density);
  for (std::size_t number = 1; reader.ReadRecord(row); ++number) {
    CoilFacts facts = RowFacts(*columns, header, row, number);
    facts.metal = metal;
    if (facts.date.empty()) facts.date = options.date;
    const std::string where = "row " + std::to_string(number);
    const std::size_t errorColumn = header.Size() - 1;
    // A row that stops before the error column counts as having no error.
    const std::string_view error = row.Size() > errorColumn ? row[errorColumn] : "";
    if (!error.empty()) {
      report(where + " (coil " + facts.coil + "): no tag: " + std::string(error));
      allTagged = false;
      continue;
    }
    // TagOne stands left of the &&, so that it runs even after an earlier refusal; swapped, the
    // first refused coil would end the tagging.
    allTagged = TagOne(book, facts, where, report) && allTagged;
  }
  // The loop ends in the same way at the end of the list and at a failed read; the source's error
  // tells them apart.
  if (!source.Error().empty()) {
    diagnostic = source.Error();
    return batch::USAGE_OR_IO_ERROR;
  }
  return allTagged ? batch::ALL_COMPUTED : batch::SOME_REFUSED;
}

}  // namespace

ExitStatus TagCoilList(batch::CByteSource& input, const ListTagOptions& options, CTagBook& book,
                       const TagReport& report, std::string& diagnostic) {
  const ComputeList compute = [&](batch::CByteSink& sink, std::string& error) {
    return batch::RunBatch(input, sink, error, nullptr, options.density, options.decimal);
  };
  return TagComputedList(compute, options, book, report, diagnostic);
}

ExitStatus TagSheetRows(batch::CRecordSource& sheet, const ListTagOptions& options, CTagBook& book,
                        const TagReport& report, std::string& diagnostic) {
  const ComputeList compute = [&](batch::CByteSink& sink, std::string& error) {
    batch::CCsvWriter csv(sink, ',', false);
    return batch::RunBatchRows(sheet, ',', csv, error, nullptr, options.density);
  };
  return TagComputedList(compute, options, book, report, diagnostic);
}

namespace {

// The table's column of that name; the table always has the columns its question names.
std::size_t ColumnIndex(const batch::ResultTable& table, std::string_view name) {
  // A name the table lacks gives one past the last column, which Cell turns into an empty text for
  // rows no longer than the columns.
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i] == name) return i;
  }
  return table.columns.size();
}

std::string Cell(const batch::ResultTable& table, const std::vector<std::string>& row,
                 std::string_view name) {
  const std::size_t i = ColumnIndex(table, name);
  return i < row.size() ? row[i] : std::string();
}

}  // namespace

// Starts each coil from the master's facts and overwrites what the cut changes. A slit coil keeps
// the diameters and takes width and weight from the table; a cut piece keeps the width and takes
// new diameters, length and weight.
ExitStatus TagPlan(const PlanTexts& texts, const batch::ResultTable& table,
                   const std::string& master, double density, const std::string& date,
                   CTagBook& book, const TagReport& report) {
  CoilFacts base;
  base.parent = master;
  base.outer = TrimFieldBlanks(texts.outer);
  base.inner = TrimFieldBlanks(texts.inner);
  base.width = TrimFieldBlanks(texts.width);
  base.thickness = TrimFieldBlanks(texts.thickness);
  base.metal = MetalText(density);
  base.date = date;
  // Only the length is used from this, for slit coils, which are as long as their master. The two
  // empty texts are the length and weight, to be computed from the outer diameter.
  const batch::CoilRowResult masterRow =
      batch::ComputeCoilRow({base.outer, base.inner, base.width, base.thickness, "", ""},
                            {PlanUnits{}, density}, CoilQuantity::OUTER_DIAMETER);
  const bool slit = texts.question == PlanQuestion::SLIT;
  bool allTagged = true;
  std::string previousCut = base.outer;
  unsigned long long slitNumber = 0;
  for (const std::vector<std::string>& row : table.rows) {
    const std::string error = row.empty() ? std::string() : row.back();
    CoilFacts facts = base;
    if (slit) {
      if (Cell(table, row, "slit") == "scrap") continue;
      facts.width = Cell(table, row, "width_mm");
      facts.length = masterRow.computed[static_cast<std::size_t>(CoilQuantity::LENGTH)];
      facts.weight = Cell(table, row, "weight_kg");
      // std::stoull throws on a text that does not begin with a number, so each slit row other
      // than the scrap needs a count.
      const unsigned long long count = std::stoull(Cell(table, row, "count"));
      for (unsigned long long k = 0; k < count; ++k) {
        // The number runs on across rows: counts of 3 and 2 give S1 to S3, then S4 and S5.
        facts.coil = master + "-S" + std::to_string(++slitNumber);
        allTagged =
            TagOne(book, facts, "slit coil " + std::to_string(slitNumber), report) && allTagged;
      }
      continue;
    }
    const std::string piece = Cell(table, row, "piece");
    facts.coil = master + "-" + piece;
    const std::string cut = Cell(table, row, "cut_outer_diameter_mm");
    const std::string rewound = Cell(table, row, "piece_outer_diameter_mm");
    // Without a core the pieces are rings of the master, from the outside in: a master of 1500
    // with cuts at 1200 and 900 gives 1500 over 1200, then 1200 over 900, which is why
    // `previousCut` starts at the master's outer diameter. With a core, each piece has that as its
    // inner diameter and its own rewound outer one.
    facts.outer = texts.core.empty() ? previousCut : rewound;
    facts.inner = texts.core.empty() ? cut : std::string(TrimFieldBlanks(texts.core));
    previousCut = cut;
    facts.length = Cell(table, row, "length_m");
    facts.weight = Cell(table, row, "weight_kg");
    if (!error.empty()) {
      report("piece " + piece + " (coil " + facts.coil + "): no tag: " + error);
      allTagged = false;
      continue;
    }
    allTagged = TagOne(book, facts, "piece " + piece, report) && allTagged;
  }
  return allTagged ? batch::ALL_COMPUTED : batch::SOME_REFUSED;
}

namespace {

// A master coil of the book as its row computes it, through the list's own arithmetic (the
// book holds the row's numbers as read, and their shortest texts read back as the same).
CoilFacts BookMasterFacts(const BookMaster& master) {
  CoilFacts facts;
  facts.inner = batch::ShortestDoubleText(master.innerDiameter);
  facts.width = batch::ShortestDoubleText(master.width);
  facts.thickness = batch::ShortestDoubleText(master.thickness);
  facts.metal = MetalText(master.density);
  // Of outer diameter, length and weight the book gives one; the other two stay empty for
  // ComputeCoilRow to fill.
  const CoilQuantity given = master.given == MasterSize::OUTER_DIAMETER
                                 ? CoilQuantity::OUTER_DIAMETER
                             : master.given == MasterSize::LENGTH ? CoilQuantity::LENGTH
                                                                  : CoilQuantity::WEIGHT;
  *QuantityText(facts, given) = batch::ShortestDoubleText(master.size);
  const batch::CoilRowResult row = batch::ComputeCoilRow(
      {facts.outer, facts.inner, facts.width, facts.thickness, facts.length, facts.weight},
      {PlanUnits{}, master.density}, given);
  // The index doubles as the CoilQuantity value. Empty results are skipped so that they do not
  // erase the sizes given.
  for (std::size_t q = 0; q < batch::COIL_QUANTITY_COUNT; ++q) {
    if (!row.computed[q].empty())
      *QuantityText(facts, static_cast<CoilQuantity>(q)) = row.computed[q];
  }
  return facts;
}

}  // namespace

ExitStatus TagSlitBookPlan(const SlitBookAnswer& answer, const batch::ResultTable& table,
                           const std::string& date, CTagBook& book, const TagReport& report) {
  if (answer.refusal) return batch::SOME_REFUSED;
  bool allTagged = true;
  // Moves through the table in step with the plan, without a check against its length. A first
  // master with two slit groups uses rows 0 and 1 for them and row 2 for its trim, so the next
  // master starts at row 3; a table in another order would pair slits with the wrong cells.
  std::size_t row = 0;
  for (const PlannedMaster& planned : answer.plan.masters) {
    CoilFacts facts = BookMasterFacts(answer.book.masters[planned.master]);
    facts.date = date;
    // The table gives each used master its rows in the plan's order: its slits, then its trim.
    facts.parent = Cell(table, table.rows[row], "master");
    // Restarts for each master, since the parent's name in front keeps the coil numbers apart.
    unsigned long long slitNumber = 0;
    for (std::size_t group = 0; group < planned.slits.size(); ++group, ++row) {
      const std::vector<std::string>& cells = table.rows[row];
      facts.width = Cell(table, cells, "width_mm");
      facts.weight = Cell(table, cells, "weight_kg");
      // Assigned, not appended, so that a group does not also carry the order of the group before
      // it.
      facts.carried = {{"order", Cell(table, cells, "order")}};
      for (std::size_t k = 0; k < planned.slits[group].count; ++k) {
        facts.coil = facts.parent + "-S" + std::to_string(++slitNumber);
        allTagged =
            TagOne(book, facts, "slit coil " + std::to_string(slitNumber), report) && allTagged;
      }
    }
    ++row;  // the trim
  }
  return allTagged ? batch::ALL_COMPUTED : batch::SOME_REFUSED;
}

}  // namespace palvenor::tags
