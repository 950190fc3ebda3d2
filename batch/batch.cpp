#include "batch/batch.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/csv_writer.h"
#include "batch/decimal_text.h"
#include "batch/turkish_names.h"
#include "calc/coil.h"
#include "numtext/messages.h"
#include "numtext/number_text.h"
#include "numtext/utf.h"

namespace palvenor::batch {
namespace {

using InputTexts = std::array<std::string_view, INPUT_FIELD_COUNT>;
using CoilTexts = std::array<std::string_view, COIL_QUANTITY_COUNT>;
using InputKinds = std::array<CellKind, INPUT_FIELD_COUNT>;
constexpr InputKinds ALL_NUMBERS = {CellKind::NUMBER, CellKind::NUMBER, CellKind::NUMBER,
                                    CellKind::NUMBER};

constexpr std::string_view ERROR_COLUMN_NAME = "error";
constexpr std::array<CoilQuantity, 3> GIVEN_OR_COMPUTED = {
    CoilQuantity::OUTER_DIAMETER, CoilQuantity::LENGTH, CoilQuantity::WEIGHT};

std::size_t Index(CoilQuantity quantity) { return static_cast<std::size_t>(quantity); }

// The input's column names: the header line itself, kept rather than copied (it may hold a
// million fields, and a copy of each as a string would take many times its bytes), or names
// made here.
class CColumnNames {
 public:
  explicit CColumnNames(std::vector<std::string> names) : m_made(std::move(names)) {}
  explicit CColumnNames(CCsvRecord&& record) : m_record(std::move(record)) {}
  std::size_t Size() const { return m_record ? m_record->Size() : m_made.size(); }
  std::string_view operator[](std::size_t i) const {
    return m_record ? (*m_record)[i] : std::string_view(m_made[i]);
  }

 private:
  std::optional<CCsvRecord> m_record;
  std::vector<std::string> m_made;
};

// How a run reads its rows: by position (D, d, G, t in mm) or by the header's names.
struct Layout {
  bool named = false;
  CColumnNames header{std::vector<std::string>()};  // the output's first columns
  std::vector<CoilQuantity> added;  // the quantities the header lacks, written after it
  std::vector<std::string> addedNames;
  // Named only: the column of each quantity, and the units the names give.
  std::array<std::optional<std::size_t>, COIL_QUANTITY_COUNT> columnOf{};
  // The one of outer diameter, length and weight the header names, when it names one only:
  // each row gives it, blank or not.
  std::optional<CoilQuantity> only;
  CoilSettings settings;
  DecimalSign decimal = DecimalSign::POINT;
  // A list's numbers: grouping is told apart. Not for one coil typed as the window's fields.
  bool list = false;
  // The header names a column in Turkish: the added columns are named so, and whole
  // millimetres mean the decimal comma.
  bool turkish = false;
  std::string errorName = std::string(ERROR_COLUMN_NAME);
};

// A refusal of a field that is not a number, told apart when the field is a grouped number.
std::string FieldRefusal(const Layout& layout, std::string_view text, std::string_view refusal) {
  if (layout.list && refusal == NOT_A_NUMBER_MESSAGE && IsGroupedNumber(text, layout.decimal)) {
    return std::string(GroupingMessage(layout.decimal));
  }
  return std::string(refusal);
}

// A column as messages name it: an unnamed positional column by its default name.
std::string ColumnName(const Layout& layout, std::size_t column) {
  const std::string_view name = layout.header[column];
  if (!layout.named && name.empty() && column < INPUT_FIELD_COUNT) {
    return std::string(DEFAULT_COLUMN_NAMES[column]);
  }
  return std::string(name);
}

Layout PositionalLayout(CColumnNames header) {
  Layout layout;
  layout.header = std::move(header);
  layout.added = {CoilQuantity::LENGTH, CoilQuantity::WEIGHT};
  layout.addedNames = {"length_m", "weight_kg"};
  return layout;
}

Layout DefaultLayout() {
  return PositionalLayout(CColumnNames(
      std::vector<std::string>(DEFAULT_COLUMN_NAMES.begin(), DEFAULT_COLUMN_NAMES.end())));
}

// A header names columns, so none of its fields is a number. A first line with any number in
// it is a coil, even one with a bad field (a decimal comma): computed or refused, never taken
// for names and lost.
bool IsHeader(const CCsvRecord& record) {
  if (record.TooLong()) {
    return false;  // its fields are not known; refused as a row, it loses nothing
  }
  for (std::size_t i = 0; i < record.Size(); ++i) {
    if (ParseFieldNumber(record[i])) {
      return false;
    }
  }
  return true;
}

// The index of the first field holding a NUL byte, or nothing. No text file has one: it means
// a binary or UTF-16 file, and a name or number with one would show cut short.
std::optional<std::size_t> FieldWithNul(const CCsvRecord& record) {
  for (std::size_t i = 0; i < record.Size(); ++i) {
    if (record[i].find('\0') != std::string_view::npos) {
      return i;
    }
  }
  return std::nullopt;
}

std::string MetricName(CoilQuantity quantity) { return CoilColumnName({quantity, false}); }

std::string NamedColumnsRule() {
  return "named columns are " + MetricName(CoilQuantity::INNER_DIAMETER) + ", " +
         MetricName(CoilQuantity::WIDTH) + ", " + MetricName(CoilQuantity::THICKNESS) +
         " and one or more of " + MetricName(CoilQuantity::OUTER_DIAMETER) + ", " +
         MetricName(CoilQuantity::LENGTH) + " and " + MetricName(CoilQuantity::WEIGHT) +
         " (or _in, _ft and _lb), in any order and case";
}

// What a header of known names still lacks to be read by name, as a list; empty when nothing.
std::string LackedNames(const std::array<bool, COIL_QUANTITY_COUNT>& present) {
  std::vector<std::string> lacked;
  for (CoilQuantity quantity :
       {CoilQuantity::INNER_DIAMETER, CoilQuantity::WIDTH, CoilQuantity::THICKNESS}) {
    if (!present[Index(quantity)]) lacked.push_back(MetricName(quantity));
  }
  if (!present[Index(CoilQuantity::OUTER_DIAMETER)] && !present[Index(CoilQuantity::LENGTH)] &&
      !present[Index(CoilQuantity::WEIGHT)]) {
    lacked.push_back("one of " + MetricName(CoilQuantity::OUTER_DIAMETER) + ", " +
                     MetricName(CoilQuantity::LENGTH) + " and " + MetricName(CoilQuantity::WEIGHT));
  }
  std::string text;
  for (std::size_t i = 0; i < lacked.size(); ++i) {
    text += i == 0 ? "" : (i + 1 == lacked.size() ? " and " : ", ");
    text += lacked[i];
  }
  return text;
}

// A Turkish header's added columns take the window's captions, in the header's encoding.
void NameInTurkish(Layout& layout, bool turkish, bool windows1254) {
  if (!turkish) return;
  layout.turkish = true;
  for (std::size_t k = 0; k < layout.added.size(); ++k) {
    layout.addedNames[k] = TurkishCaption(layout.added[k], windows1254);
  }
  layout.errorName = std::string(TURKISH_ERROR_NAME);
}

struct HeaderReading {
  Layout layout;
  std::string problem;  // set: the header is refused
};

// A header whose names include the inner diameter, width and thickness and one or more of
// outer diameter, length and weight is read by name, each named once and the sizes in one
// unit. One without any such name is read by position and must have four columns. One with
// some of them is read by position only where each stands in its own place, in millimetres
// (outer_diameter_mm,inner_diameter_mm,width_mm,t); anywhere else it would be read wrongly,
// so it is refused.
HeaderReading ReadHeader(CCsvRecord&& record) {
  HeaderReading reading;
  if (FieldWithNul(record)) {
    reading.problem =
        "the header line holds a NUL byte (is the file UTF-16? save it as CSV in UTF-8)";
    return reading;
  }
  if (record.UnterminatedQuote()) {
    reading.problem = "the header line has a quoted field without its closing quote";
    return reading;
  }
  std::array<std::optional<std::size_t>, COIL_QUANTITY_COUNT> columnOf{};
  std::array<bool, COIL_QUANTITY_COUNT> imperial{};
  std::array<bool, COIL_QUANTITY_COUNT> present{};
  bool anyKnown = false, inPlace = true;
  std::string duplicate;
  // A header that is not UTF-8 is Windows-1254, a Turkish Excel's or LibreOffice's CSV.
  bool windows1254 = false, turkish = false;
  for (std::size_t i = 0; i < record.Size(); ++i) windows1254 = windows1254 || !IsUtf8(record[i]);
  for (std::size_t i = 0; i < record.Size(); ++i) {
    std::optional<CoilColumn> column = FindCoilColumn(record[i]);
    if (!column) {
      if (const std::optional<CoilQuantity> q = FindTurkishColumn(record[i], windows1254)) {
        column = CoilColumn{*q, false};
        turkish = true;
      }
    }
    if (!column) continue;
    anyKnown = true;
    const std::size_t q = Index(column->quantity);
    inPlace = inPlace && q == i && !column->imperial;
    if (present[q] && duplicate.empty()) {
      duplicate = "the header names a column twice: " + std::string(record[*columnOf[q]]) +
                  " and " + std::string(record[i]);
    }
    present[q] = true;
    if (!columnOf[q]) columnOf[q] = i;
    imperial[q] = imperial[q] || column->imperial;
  }
  const std::string lacked = LackedNames(present);
  if (!anyKnown || (lacked.size() != 0 && inPlace && record.Size() == INPUT_FIELD_COUNT)) {
    if (record.Size() != INPUT_FIELD_COUNT) {
      reading.problem =
          "the header line must name 4 columns (outer diameter, inner diameter, width, "
          "thickness), not " +
          std::to_string(record.Size());
      return reading;
    }
    reading.layout = PositionalLayout(CColumnNames(std::move(record)));
    NameInTurkish(reading.layout, turkish, windows1254);
    return reading;
  }
  if (!lacked.empty()) {
    reading.problem = "the header names coil columns but not " + lacked + "; " + NamedColumnsRule();
    return reading;
  }
  if (!duplicate.empty()) {
    reading.problem = duplicate;
    return reading;
  }
  // The sizes in one unit: the planner takes them so, and an outer diameter it finds is in it.
  std::optional<std::size_t> millimetres, inches;
  for (CoilQuantity quantity : {CoilQuantity::OUTER_DIAMETER, CoilQuantity::INNER_DIAMETER,
                                CoilQuantity::WIDTH, CoilQuantity::THICKNESS}) {
    const std::size_t q = Index(quantity);
    if (present[q]) (imperial[q] ? inches : millimetres) = columnOf[q];
  }
  if (millimetres && inches) {
    reading.problem = "the header gives sizes in millimetres and in inches (" +
                      std::string(record[*millimetres]) + ", " + std::string(record[*inches]) +
                      "): name the diameters, the width and the thickness in one unit";
    return reading;
  }
  Layout& layout = reading.layout;
  layout.named = true;
  layout.header = CColumnNames(std::move(record));
  layout.columnOf = columnOf;
  // A quantity the header lacks is added in the sizes' system of units.
  const bool imperialSizes = inches.has_value();
  PlanUnits& units = layout.settings.units;
  units.size = imperialSizes ? SizeUnit::INCH : SizeUnit::MILLIMETRE;
  const auto imperialOf = [&](CoilQuantity quantity) {
    return present[Index(quantity)] ? imperial[Index(quantity)] : imperialSizes;
  };
  units.length = imperialOf(CoilQuantity::LENGTH) ? LengthUnit::FOOT : LengthUnit::METRE;
  units.weight = imperialOf(CoilQuantity::WEIGHT) ? WeightUnit::POUND : WeightUnit::KILOGRAM;
  for (CoilQuantity quantity : GIVEN_OR_COMPUTED) {
    if (present[Index(quantity)]) {
      layout.only = quantity;
      continue;
    }
    layout.added.push_back(quantity);
    layout.addedNames.push_back(CoilColumnName(ColumnInUnits(quantity, units)));
  }
  if (layout.added.size() + 1 != GIVEN_OR_COMPUTED.size()) layout.only.reset();
  NameInTurkish(layout, turkish, windows1254);
  return reading;
}

void WriteHeader(CRowSink& out, const Layout& layout) {
  for (std::size_t i = 0; i < layout.header.Size(); ++i) {
    out.Field(layout.header[i]);
  }
  for (const std::string& name : layout.addedNames) {
    out.Field(name);
  }
  out.Field(layout.errorName);
  out.EndRow();
}

void WriteResults(CRowSink& out, std::string_view length, std::string_view weight,
                  std::string_view error) {
  out.Field(length, CellKind::NUMBER);
  out.Field(weight, CellKind::NUMBER);
  out.Field(error);
  out.EndRow();
}

// Writes the coil's row; true when it was computed, false when refused.
bool WriteCoil(CRowSink& out, const Layout& layout, const InputTexts& texts, double densityFactor,
               const InputKinds& kinds = ALL_NUMBERS) {
  std::array<std::string, INPUT_FIELD_COUNT> windowTexts;
  InputTexts windowViews;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out.Field(texts[i], kinds[i]);
    windowTexts[i] = WindowNumberText(texts[i], layout.decimal);
    windowViews[i] = windowTexts[i];
  }
  CoilInputCheck check = CheckCoilInputs(windowViews);
  if (check.refusedField) {
    const std::size_t field = *check.refusedField;
    WriteResults(
        out, {}, {},
        ColumnName(layout, field) + ": " + FieldRefusal(layout, texts[field], check.refusal));
    return false;
  }
  const auto [outer, inner, width, thickness] = check.values;
  double length = ComputeSheetLength(outer, inner, thickness);
  double weight = ComputeMetalWeight(width, length, thickness, densityFactor);
  WriteResults(out, ListNumberText(FormatFieldNumber(length), layout.decimal),
               ListNumberText(FormatFieldNumber(weight), layout.decimal), {});
  return true;
}

// A field echoed: a workbook's number cell as a number, its text cells as text; a CSV field as
// a number where it reads as one (a spreadsheet would take it so).
template <class Row>
CellKind EchoKind(const Row& record, std::size_t i) {
  if constexpr (std::is_same_v<Row, CCsvRecord>) {
    if (record.FromWorkbook()) return record.IsNumberCell(i) ? CellKind::NUMBER : CellKind::TEXT;
  }
  (void)record;
  (void)i;
  return CellKind::NUMBER;
}

// A row read by name: its fields as given, with the outer diameter, length or weight it left
// blank filled in, then those the header lacks, then the error. Row: a CCsvRecord, or texts.
template <class Row>
bool WriteNamedCoil(CRowSink& out, const Layout& layout, const Row& record) {
  std::array<std::string, COIL_QUANTITY_COUNT> windowTexts;
  CoilTexts texts{};
  for (std::size_t q = 0; q < COIL_QUANTITY_COUNT; ++q) {
    if (!layout.columnOf[q]) continue;
    windowTexts[q] = WindowNumberText(record[*layout.columnOf[q]], layout.decimal);
    texts[q] = windowTexts[q];
  }
  CoilRowResult result = ComputeCoilRow(texts, layout.settings, layout.only);
  for (std::string& computed : result.computed) {
    computed = ListNumberText(std::move(computed), layout.decimal);
  }
  std::array<std::size_t, GIVEN_OR_COMPUTED.size()> filledColumn{};
  for (std::size_t k = 0; k < GIVEN_OR_COMPUTED.size(); ++k) {
    const std::size_t q = Index(GIVEN_OR_COMPUTED[k]);
    filledColumn[k] =
        layout.columnOf[q] && !result.computed[q].empty() ? *layout.columnOf[q] : record.Size();
  }
  for (std::size_t i = 0; i < record.Size(); ++i) {
    std::string_view text = record[i];
    CellKind kind = EchoKind(record, i);
    for (std::size_t k = 0; k < filledColumn.size(); ++k) {
      if (filledColumn[k] != i) continue;
      text = result.computed[Index(GIVEN_OR_COMPUTED[k])];
      kind = CellKind::NUMBER;
    }
    out.Field(text, kind);
  }
  for (CoilQuantity quantity : layout.added) {
    out.Field(result.computed[Index(quantity)], CellKind::NUMBER);
  }
  if (result.refusal.empty()) {
    out.Field({});
    out.EndRow();
    return true;
  }
  std::string error;
  std::string refusal = result.refusal;
  if (result.refusedQuantity) {
    const std::size_t q = Index(*result.refusedQuantity);
    if (layout.columnOf[q]) {
      error = ColumnName(layout, *layout.columnOf[q]);
      refusal = FieldRefusal(layout, record[*layout.columnOf[q]], refusal);
    } else {
      for (std::size_t k = 0; k < layout.added.size(); ++k) {
        if (layout.added[k] == *result.refusedQuantity) error = layout.addedNames[k];
      }
    }
    error += ": ";
  }
  error += refusal;
  out.Field(error);
  out.EndRow();
  return false;
}

std::string MalformedRecordMessage(const CCsvRecord& record, std::size_t columns) {
  if (record.TooLong()) {
    return "The row is longer than 1 MiB (" + std::to_string(MAX_RECORD_BYTES) + " bytes).";
  }
  if (record.UnterminatedQuote()) {
    return "A quoted field has no closing quote.";
  }
  if (record.Size() != columns) {
    return "Expected " + std::to_string(columns) + " fields but found " +
           std::to_string(record.Size()) + ".";
  }
  return {};
}

// Every field is echoed, and the results stay under their names, where a reader going by the
// header looks for them: the header's columns (padded with empty fields when fewer; the message
// tells how many there were), the empty results and the message, then any further fields.
void WriteMalformedRecord(CRowSink& out, const Layout& layout, const CCsvRecord& record,
                          std::string_view message) {
  const std::size_t columns = layout.header.Size();
  for (std::size_t i = 0; i < columns; ++i) {
    out.Field(i < record.Size() ? record[i] : std::string_view(), EchoKind(record, i));
  }
  for (std::size_t i = 0; i < layout.added.size(); ++i) {
    out.Field({});
  }
  out.Field(message);
  for (std::size_t i = columns; i < record.Size(); ++i) {
    out.Field(record[i], EchoKind(record, i));
  }
  out.EndRow();
}

// The first of a workbook row's cells that cannot be read (a date, an error value) in a column
// the coil is read from; elsewhere such a cell is carried through as its text.
std::optional<std::size_t> RefusedCoilCell(const Layout& layout, const CCsvRecord& record) {
  for (std::size_t i = 0; i < record.Size(); ++i) {
    if (!record.CellRefusal(i)) continue;
    bool coil = !layout.named && i < INPUT_FIELD_COUNT;
    for (const std::optional<std::size_t>& named : layout.columnOf) coil = coil || named == i;
    if (coil) return i;
  }
  return std::nullopt;
}

bool WriteRecord(CRowSink& out, const Layout& layout, const CCsvRecord& record,
                 double densityFactor) {
  std::string malformed = MalformedRecordMessage(record, layout.header.Size());
  if (!malformed.empty()) {
    WriteMalformedRecord(out, layout, record, malformed);
    return false;
  }
  if (std::optional<std::size_t> field = FieldWithNul(record)) {
    WriteMalformedRecord(out, layout, record,
                         ColumnName(layout, *field) + ": The field holds a NUL byte.");
    return false;
  }
  if (std::optional<std::size_t> cell = RefusedCoilCell(layout, record)) {
    WriteMalformedRecord(
        out, layout, record,
        ColumnName(layout, *cell) + ": " + std::string(*record.CellRefusal(*cell)));
    return false;
  }
  if (layout.named) {
    return WriteNamedCoil(out, layout, record);
  }
  InputKinds kinds;
  for (std::size_t i = 0; i < INPUT_FIELD_COUNT; ++i) kinds[i] = EchoKind(record, i);
  return WriteCoil(out, layout, {record[0], record[1], record[2], record[3]}, densityFactor, kinds);
}

ExitStatus FinishOutput(CRowSink& out, std::string& diagnostic, bool allComputed) {
  if (!out.Finish()) {
    diagnostic = out.Error();
    return USAGE_OR_IO_ERROR;
  }
  return allComputed ? ALL_COMPUTED : SOME_REFUSED;
}

// How many of the first data rows, and of their bytes, are held to find the decimal sign: enough
// for a spreadsheet whose first coils are whole millimetres, and memory stays bounded.
constexpr std::size_t DECIMAL_LOOKAHEAD_ROWS = 64;
constexpr std::size_t DECIMAL_LOOKAHEAD_BYTES = MAX_RECORD_BYTES;

// The decimal sign a data row's number columns show, if any; a comma outweighs a point in the
// same row, as 1.300 may be grouping but 2,5 is nothing else.
std::optional<DecimalSign> RowDecimalSign(const Layout& layout, const CCsvRecord& record) {
  if (record.TooLong() || record.UnterminatedQuote()) return std::nullopt;
  std::optional<DecimalSign> shown;
  for (std::size_t column = 0; column < record.Size() && shown != DecimalSign::COMMA; ++column) {
    bool numeric = !layout.named && column < INPUT_FIELD_COUNT;
    for (const std::optional<std::size_t>& named : layout.columnOf) {
      numeric = numeric || (layout.named && named == column);
    }
    if (!numeric) continue;
    if (std::optional<DecimalSign> sign = ShownDecimalSign(record[column])) shown = sign;
  }
  return shown;
}

// What a held record costs: its text and offsets; a wide one (the reader reserves room for the
// most fields past a few thousand) is charged the whole allowance, so at most one is held.
std::size_t HeldBytes(const CCsvRecord& record) {
  constexpr std::size_t WIDE_RECORD_FIELDS = 1024;
  if (record.Size() > WIDE_RECORD_FIELDS) return DECIMAL_LOOKAHEAD_BYTES;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < record.Size(); ++i) bytes += record[i].size() + sizeof(std::uint32_t);
  return bytes;
}

}  // namespace

ExitStatus RunBatch(CByteSource& input, CByteSink& output, std::string& diagnostic,
                    BatchCounts* counts, double density, DecimalChoice decimal) {
  CCsvReader reader(input);
  const CsvDialect dialect = reader.ReadDialect();
  CCsvWriter out(output, dialect.separator, dialect.crlf);
  if (dialect.byteOrderMark) {
    out.WriteByteOrderMark();
  }
  return RunBatchRows(reader, dialect.separator, out, diagnostic, counts, density, decimal);
}

ExitStatus RunBatch(CByteSource& input, CRowSink& out, std::string& diagnostic, BatchCounts* counts,
                    double density, DecimalChoice decimal) {
  CCsvReader reader(input);
  const CsvDialect dialect = reader.ReadDialect();
  return RunBatchRows(reader, dialect.separator, out, diagnostic, counts, density, decimal);
}

ExitStatus RunBatchRows(CRecordSource& input, char separator, CRowSink& out,
                        std::string& diagnostic, BatchCounts* counts, double density,
                        DecimalChoice decimal) {
  CCsvRecord record;
  bool haveRecord = input.ReadRecord(record);
  if (!input.Error().empty()) {
    diagnostic = input.Error();
    return USAGE_OR_IO_ERROR;
  }
  Layout layout = DefaultLayout();
  if (haveRecord && IsHeader(record)) {
    HeaderReading header = ReadHeader(std::move(record));
    if (!header.problem.empty()) {
      diagnostic = std::move(header.problem);
      return USAGE_OR_IO_ERROR;
    }
    layout = std::move(header.layout);
    haveRecord = input.ReadRecord(record);
  }
  layout.settings.density = density;
  layout.list = true;
  const double densityFactor = DensityFactor(density);

  // The decimal sign is chosen once, before any row is written: outright, or from the first
  // data rows that show one (held until then), or else from the header's language.
  std::vector<CCsvRecord> ahead;
  if (decimal != DecimalChoice::FROM_FILE) {
    layout.decimal = decimal == DecimalChoice::COMMA ? DecimalSign::COMMA : DecimalSign::POINT;
  } else if (separator != ',') {
    std::optional<DecimalSign> shown;
    std::size_t bytes = 0;
    while (haveRecord && !shown && ahead.size() < DECIMAL_LOOKAHEAD_ROWS &&
           bytes < DECIMAL_LOOKAHEAD_BYTES) {
      shown = RowDecimalSign(layout, record);
      bytes += HeldBytes(record);
      ahead.push_back(std::move(record));
      record = CCsvRecord();
      haveRecord = input.ReadRecord(record);
    }
    layout.decimal = shown.value_or(layout.turkish ? DecimalSign::COMMA : DecimalSign::POINT);
  }

  WriteHeader(out, layout);
  bool allComputed = true;
  const auto write = [&](const CCsvRecord& row) {
    const bool computed = WriteRecord(out, layout, row, densityFactor);
    allComputed = computed && allComputed;
    if (counts != nullptr) ++(computed ? counts->computed : counts->refused);
  };
  for (std::size_t i = 0; i < ahead.size() && out.Good(); ++i) write(ahead[i]);
  ahead.clear();
  for (; haveRecord && out.Good(); haveRecord = input.ReadRecord(record)) write(record);
  ExitStatus status = FinishOutput(out, diagnostic, allComputed);
  if (!input.Error().empty()) {
    diagnostic = input.Error();
    return USAGE_OR_IO_ERROR;
  }
  return status;
}

ExitStatus RunSingleCoil(const InputTexts& texts, CByteSink& output, std::string& diagnostic,
                         double density) {
  CCsvWriter out(output, ',', false);
  return RunSingleCoil(texts, out, diagnostic, density);
}

ExitStatus RunSingleCoil(const InputTexts& texts, CRowSink& out, std::string& diagnostic,
                         double density) {
  const Layout layout = DefaultLayout();
  WriteHeader(out, layout);
  bool computed = WriteCoil(out, layout, texts, DensityFactor(density));
  return FinishOutput(out, diagnostic, computed);
}

ExitStatus RunNamedCoil(const CoilTexts& texts, CoilQuantity given, const CoilSettings& settings,
                        CByteSink& output, std::string& diagnostic) {
  CCsvWriter out(output, ',', false);
  return RunNamedCoil(texts, given, settings, out, diagnostic);
}

ExitStatus RunNamedCoil(const CoilTexts& texts, CoilQuantity given, const CoilSettings& settings,
                        CRowSink& out, std::string& diagnostic) {
  Layout layout;
  layout.named = true;
  layout.only = given;
  std::vector<std::string> names;
  for (std::size_t q = 0; q < COIL_QUANTITY_COUNT; ++q) {
    names.push_back(CoilColumnName(ColumnInUnits(static_cast<CoilQuantity>(q), settings.units)));
    layout.columnOf[q] = q;
  }
  layout.header = CColumnNames(std::move(names));
  layout.settings = settings;
  WriteHeader(out, layout);
  // The texts as the one row of a list with every column named.
  struct {
    const CoilTexts& texts;
    std::size_t Size() const { return texts.size(); }
    std::string_view operator[](std::size_t i) const { return texts[i]; }
  } row{texts};
  const bool computed = WriteNamedCoil(out, layout, row);
  return FinishOutput(out, diagnostic, computed);
}

ExitStatus WriteResultTable(const ResultTable& table, std::string_view refusalError,
                            CByteSink& output, std::string& diagnostic) {
  CCsvWriter out(output, ',', false);
  return WriteResultTable(table, refusalError, out, diagnostic);
}

ExitStatus WriteResultTable(const ResultTable& table, std::string_view refusalError, CRowSink& out,
                            std::string& diagnostic) {
  for (const std::string& column : table.columns) {
    out.Field(column);
  }
  out.EndRow();
  if (table.refusal) {
    for (std::size_t i = 1; i < table.columns.size(); ++i) {
      out.Field({});
    }
    out.Field(refusalError);
    out.EndRow();
  }
  for (const std::vector<std::string>& row : table.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Numbers but for the error, and the scrap's name in the slit column.
      out.Field(row[i], i + 1 < row.size() ? CellKind::NUMBER : CellKind::TEXT);
    }
    out.EndRow();
  }
  return FinishOutput(out, diagnostic, table.allComputed);
}

}  // namespace palvenor::batch
