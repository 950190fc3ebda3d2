#include "cli/batch.h"

#include <optional>

#include "calc/coil.h"
#include "cli/csv_reader.h"
#include "cli/csv_writer.h"
#include "numtext/number_text.h"

namespace palvenor::cli {
namespace {

using ColumnNames = std::array<std::string, kInputFieldCount>;
using InputTexts = std::array<std::string_view, kInputFieldCount>;

constexpr std::array<std::string_view, 3> kResultColumnNames = {"length_m", "weight_kg", "error"};

ColumnNames DefaultColumnNames() {
  ColumnNames names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i] = kDefaultColumnNames[i];
  }
  return names;
}

// A header names columns, so none of its fields is a number. A first line with any number in
// it is a coil, even one with a bad field (a decimal comma): computed or refused, never taken
// for names and lost.
bool IsHeader(const CsvRecord& record) {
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
std::optional<std::size_t> FieldWithNul(const CsvRecord& record) {
  for (std::size_t i = 0; i < record.Size(); ++i) {
    if (record[i].find('\0') != std::string_view::npos) {
      return i;
    }
  }
  return std::nullopt;
}

std::string HeaderProblem(const CsvRecord& header) {
  if (FieldWithNul(header)) {
    return "the header line holds a NUL byte (is the file UTF-16? save it as CSV in UTF-8)";
  }
  if (header.UnterminatedQuote()) {
    return "the header line has a quoted field without its closing quote";
  }
  if (header.Size() != kInputFieldCount) {
    return "the header line must name 4 columns (outer diameter, inner diameter, width, "
           "thickness), not " +
           std::to_string(header.Size());
  }
  return {};
}

ColumnNames HeaderTexts(const CsvRecord& header) {
  ColumnNames texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i] = header[i];
  }
  return texts;
}

// A column without a name is reported under its default name.
ColumnNames NamesForMessages(const ColumnNames& headerTexts) {
  ColumnNames names = DefaultColumnNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!headerTexts[i].empty()) {
      names[i] = headerTexts[i];
    }
  }
  return names;
}

void WriteHeader(CsvWriter& out, const ColumnNames& names) {
  for (const std::string& name : names) {
    out.Field(name);
  }
  for (std::string_view name : kResultColumnNames) {
    out.Field(name);
  }
  out.EndRow();
}

void WriteResults(CsvWriter& out, std::string_view length, std::string_view weight,
                  std::string_view error) {
  out.Field(length);
  out.Field(weight);
  out.Field(error);
  out.EndRow();
}

// Writes the coil's row; true when it was computed, false when refused.
bool WriteCoil(CsvWriter& out, const ColumnNames& names, const InputTexts& texts) {
  for (std::string_view text : texts) {
    out.Field(text);
  }
  CoilInputCheck check = CheckCoilInputs(texts);
  if (check.refusedField) {
    WriteResults(out, {}, {}, names[*check.refusedField] + ": " + check.refusal);
    return false;
  }
  const auto [outer, inner, width, thickness] = check.values;
  double length = ComputeSheetLength(outer, inner, thickness);
  double weight = ComputeCoilWeight(width, length, thickness);
  WriteResults(out, FormatFieldNumber(length), FormatFieldNumber(weight), {});
  return true;
}

std::string MalformedRecordMessage(const CsvRecord& record) {
  if (record.TooLong()) {
    return "The row is longer than 1 MiB (" + std::to_string(kMaxRecordBytes) + " bytes).";
  }
  if (record.UnterminatedQuote()) {
    return "A quoted field has no closing quote.";
  }
  if (record.Size() != kInputFieldCount) {
    return "Expected " + std::to_string(kInputFieldCount) + " fields but found " +
           std::to_string(record.Size()) + ".";
  }
  return {};
}

// Every field is echoed, and the results stay under their names, where a reader going by the
// header looks for them: the first four fields (padded with empty ones when fewer; the message
// tells how many there were), the empty results and the message, then any further fields.
void WriteMalformedRecord(CsvWriter& out, const CsvRecord& record, std::string_view message) {
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    out.Field(i < record.Size() ? record[i] : std::string_view());
  }
  out.Field({});
  out.Field({});
  out.Field(message);
  for (std::size_t i = kInputFieldCount; i < record.Size(); ++i) {
    out.Field(record[i]);
  }
  out.EndRow();
}

bool WriteRecord(CsvWriter& out, const ColumnNames& names, const CsvRecord& record) {
  std::string malformed = MalformedRecordMessage(record);
  if (!malformed.empty()) {
    WriteMalformedRecord(out, record, malformed);
    return false;
  }
  if (std::optional<std::size_t> field = FieldWithNul(record)) {
    WriteMalformedRecord(out, record, names[*field] + ": The field holds a NUL byte.");
    return false;
  }
  return WriteCoil(out, names, {record[0], record[1], record[2], record[3]});
}

ExitStatus FinishOutput(CsvWriter& out, ByteSink& output, std::string& diagnostic,
                        bool allComputed) {
  if (!out.Finish()) {
    diagnostic = output.Error();
    return kUsageOrIoError;
  }
  return allComputed ? kAllComputed : kSomeRefused;
}

}  // namespace

ExitStatus RunBatch(ByteSource& input, ByteSink& output, std::string& diagnostic,
                    BatchCounts* counts) {
  CsvReader reader(input);
  CsvDialect dialect = reader.ReadDialect();
  CsvRecord record;
  bool haveRecord = reader.ReadRecord(record);
  if (!input.Error().empty()) {
    diagnostic = input.Error();
    return kUsageOrIoError;
  }
  ColumnNames header = DefaultColumnNames();
  if (haveRecord && IsHeader(record)) {
    diagnostic = HeaderProblem(record);
    if (!diagnostic.empty()) {
      return kUsageOrIoError;
    }
    header = HeaderTexts(record);
    haveRecord = reader.ReadRecord(record);
  }

  CsvWriter out(output, dialect.separator, dialect.crlf);
  if (dialect.byteOrderMark) {
    out.WriteByteOrderMark();
  }
  WriteHeader(out, header);
  const ColumnNames names = NamesForMessages(header);
  bool allComputed = true;
  for (; haveRecord && out.Good(); haveRecord = reader.ReadRecord(record)) {
    const bool computed = WriteRecord(out, names, record);
    allComputed = computed && allComputed;
    if (counts != nullptr) ++(computed ? counts->computed : counts->refused);
  }
  ExitStatus status = FinishOutput(out, output, diagnostic, allComputed);
  if (!input.Error().empty()) {
    diagnostic = input.Error();
    return kUsageOrIoError;
  }
  return status;
}

ExitStatus RunSingleCoil(const InputTexts& texts, ByteSink& output, std::string& diagnostic) {
  const ColumnNames names = DefaultColumnNames();
  CsvWriter out(output, ',', false);
  WriteHeader(out, names);
  bool computed = WriteCoil(out, names, texts);
  return FinishOutput(out, output, diagnostic, computed);
}

}  // namespace palvenor::cli
