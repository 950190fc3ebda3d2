// The request layer's reading of a book of orders: tables of texts to a SlitBook.
#include <cmath>
#include <limits>

#include "numtext/ascii_case.h"
#include "numtext/messages.h"
#include "numtext/number_text.h"
#include "plan/request.h"

namespace palvenor {
namespace {

constexpr double DEFAULT_TOLERANCE = 10;  // per cent above the weight

// Where each named column is in a table, if anywhere.
class CColumns {
 public:
  // Keeps only a reference, so the table must outlive this object; both readers build one on the
  // stack for the length of their call.
  explicit CColumns(const BookTable& table) : m_table(table) {}
  // Tries the headings from the left, ignoring case and surrounding blanks, so of two columns with
  // the same name the first is used.
  std::optional<std::size_t> Find(std::string_view name) const {
    for (std::size_t c = 0; c < m_table.columns.size(); ++c) {
      if (EqualIgnoringCase(TrimFieldBlanks(m_table.columns[c]), name)) return c;
    }
    return std::nullopt;
  }
  // The row's cell in the column; blank when the column or the cell is missing.
  std::string_view Cell(std::size_t row, std::optional<std::size_t> column) const {
    // The row must exist, as it is not checked here; a row shorter than the headings is fine and
    // reads as blank cells at its end.
    const std::vector<std::string>& cells = m_table.rows[row];
    if (!column || *column >= cells.size()) return {};
    return cells[*column];
  }

 private:
  const BookTable& m_table;
};

// The row stays 0 because the whole table is at fault, so only the message tells this from a
// refusal of the first row.
BookRefusal MissingColumn(BookPart part, std::string_view table, std::string_view names) {
  return BookRefusal{part, 0,
                     "The " + std::string(table) + " have no column " + std::string(names) + "."};
}

// Text that is no number becomes NaN and is stored as such: the readers below do not refuse it
// themselves.
double Number(std::string_view text) { return ParseFieldNumberOrNaN(text); }

// Appends to the book row by row and stops at the first refusal, so the rows before the refused
// one are already in the book.
std::optional<BookRefusal> ReadMasters(const BookTable& table, SlitBook& book) {
  const CColumns columns(table);
  const auto id = columns.Find("master"), count = columns.Find("count"),
             width = columns.Find("width_mm"), thickness = columns.Find("thickness_mm"),
             inner = columns.Find("inner_diameter_mm"), outer = columns.Find("outer_diameter_mm"),
             length = columns.Find("length_m"), weight = columns.Find("weight_kg"),
             metal = columns.Find("metal");
  const std::pair<std::optional<std::size_t>, std::string_view> required[] = {
      {id, "master"},
      {width, "width_mm"},
      {thickness, "thickness_mm"},
      {inner, "inner_diameter_mm"}};
  for (const auto& [column, name] : required) {
    if (!column) return MissingColumn(BookPart::MASTER, "masters", name);
  }
  // One size column is enough for the table, but several may be present, as each row chooses its
  // own.
  if (!outer && !length && !weight) {
    return MissingColumn(BookPart::MASTER, "masters", "outer_diameter_mm, length_m or weight_kg");
  }
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    BookMaster master;
    master.id = std::string(TrimFieldBlanks(columns.Cell(r, id)));
    const std::string_view countText = columns.Cell(r, count);
    // A missing count column also reads as blank here, so each row then stands for one coil.
    master.count = IsBlankField(countText) ? 1 : Number(countText);
    master.width = Number(columns.Cell(r, width));
    master.thickness = Number(columns.Cell(r, thickness));
    master.innerDiameter = Number(columns.Cell(r, inner));
    std::size_t given = 0;
    const std::pair<std::optional<std::size_t>, MasterSize> sizes[] = {
        {outer, MasterSize::OUTER_DIAMETER},
        {length, MasterSize::LENGTH},
        {weight, MasterSize::WEIGHT}};
    // A missing column reads as blank and is skipped. With both an outer diameter and a weight
    // filled, given ends at 2 and the row is refused, so the size left by the last one is not
    // used.
    for (const auto& [column, kind] : sizes) {
      if (IsBlankField(columns.Cell(r, column))) continue;
      ++given;
      master.given = kind;
      master.size = Number(columns.Cell(r, column));
    }
    if (given != 1) {
      return BookRefusal{BookPart::MASTER, r,
                         "Please give exactly one of outer_diameter_mm, length_m and weight_kg."};
    }
    MetalReading reading = ReadMetal(columns.Cell(r, metal));
    if (reading.refusal) return BookRefusal{BookPart::MASTER, r, std::move(*reading.refusal)};
    master.density = reading.density;
    book.masters.push_back(std::move(master));
  }
  return std::nullopt;
}

std::optional<BookRefusal> ReadOrders(const BookTable& table, double tolerance, SlitBook& book) {
  const CColumns columns(table);
  const auto id = columns.Find("order"), width = columns.Find("width_mm"),
             thickness = columns.Find("thickness_mm"), least = columns.Find("weight_min_kg"),
             most = columns.Find("weight_max_kg"), weight = columns.Find("weight_kg");
  if (!id) return MissingColumn(BookPart::ORDER, "orders", "order");
  if (!width) return MissingColumn(BookPart::ORDER, "orders", "width_mm");
  if (!least && !weight)
    return MissingColumn(BookPart::ORDER, "orders", "weight_min_kg or weight_kg");
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    BookOrder order;
    order.id = std::string(TrimFieldBlanks(columns.Cell(r, id)));
    order.width = Number(columns.Cell(r, width));
    if (!IsBlankField(columns.Cell(r, thickness)))
      order.thickness = Number(columns.Cell(r, thickness));
    // The minimum decides the mode: when it is filled, weight_kg is ignored even if it is filled
    // too.
    const bool byRange = !IsBlankField(columns.Cell(r, least));
    if (!byRange && IsBlankField(columns.Cell(r, weight))) {
      return BookRefusal{BookPart::ORDER, r, "Please give weight_min_kg or weight_kg."};
    }
    order.weightMin = Number(columns.Cell(r, byRange ? least : weight));
    const std::string_view maxText = columns.Cell(r, most);
    // The maximum cell counts only beside a minimum. Otherwise the tolerance sets it: 2000 kg at
    // 10 per cent gives 2000 * 1.1 = 2200 kg.
    order.weightMax = byRange && !IsBlankField(maxText) ? Number(maxText)
                                                        : order.weightMin * (1 + tolerance / 100);
    book.orders.push_back(std::move(order));
  }
  return std::nullopt;
}

// An option's text, or its default when blank.
double Option(std::string_view text, double blank) {
  return IsBlankField(text) ? blank : Number(text);
}

}  // namespace

// Checks the tolerance first because the orders' maximums are derived from it, then reads masters,
// orders and options, and plans last. The book is filled inside the answer, so the caller gets it
// back with the plan.
SlitBookAnswer AskSlitBookPlanner(const SlitBookTexts& texts) {
  SlitBookAnswer answer;
  SlitBook& book = answer.book;
  const double tolerance = Option(texts.tolerance, DEFAULT_TOLERANCE);
  // NaN is tested apart from the range so that unreadable text gets its own message.
  if (std::isnan(tolerance)) {
    answer.refusal = BookRefusal{BookPart::TOLERANCE, 0, std::string(NOT_A_NUMBER_MESSAGE)};
    return answer;
  }
  if (!(tolerance >= 0 && tolerance <= 1000)) {
    answer.refusal =
        BookRefusal{BookPart::TOLERANCE, 0, "Please enter a tolerance of 0 to 1000 per cent."};
    return answer;
  }
  answer.refusal = ReadMasters(texts.masters, book);
  // Orders are read only when the masters passed, so one refusal at most is reported.
  if (!answer.refusal) answer.refusal = ReadOrders(texts.orders, tolerance, book);
  if (answer.refusal) return answer;
  book.trimMin = Option(texts.trimMin, 0);
  book.trimMax = Option(texts.trimMax, std::numeric_limits<double>::infinity());
  // The book's own initial values, 16 knives here and 10 seconds below, serve as the defaults for
  // blank texts.
  book.knives = Option(texts.knives, book.knives);
  book.timeLimitSeconds = Option(texts.timeLimit, book.timeLimitSeconds);
  answer.plan = PlanSlitBook(book);
  // Copied up so that a caller finds a refusal in the same place whether reading or planning
  // raised it.
  answer.refusal = answer.plan.refusal;
  return answer;
}

}  // namespace palvenor
