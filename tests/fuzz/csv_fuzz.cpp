// The batch calculator on arbitrary input text. For each input, RunBatch must not crash, and:
//   - a first record that is a header (none of its fields a number) with a quote left open,
//     another number of fields than four, or a NUL byte gives status 2, a diagnostic and no
//     output; otherwise the status is 0 or 1 and the diagnostic empty;
//   - the output parses as strict RFC 4180 with the input's separator, line end and byte-order
//     mark, and has exactly one row for the header plus one per non-blank input record;
//   - every row has 7 fields and then the record's fields after its fourth, as given; the first
//     four are the record's first four fields as given (empty when missing); a row has either
//     both results and no error or an error and no results;
//   - a record over 1 MiB, with another number of fields or an open quote is refused with its
//     message,
//     then one with a NUL byte; the status is 1 exactly when some row was refused;
//   - the same text handed out in small pieces gives the same bytes and status.
// A header naming the coil's columns (outer_diameter_mm, length_ft, ...) is read by name and
// its output has other columns: for it only the status, the diagnostic, strict CSV with a row
// per record and the header's fields echoed are checked, unless its names are the four default
// ones in their places, which read every row as the list without a header does.
// The input side is read here independently, in one pass over the whole text, from the rules
// the reader documents (csv_reader.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/turkish_names.h"
#include "numtext/number_text.h"
#include "numtext/utf.h"
#include "tests/batch/trickle_source.h"

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::size_t COLUMNS = 4;
constexpr std::array<std::string_view, 7> DEFAULT_HEADER = {
    "outer_diameter_mm", "inner_diameter_mm", "width_mm", "thickness_mm",
    "length_m",          "weight_kg",         "error"};

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

struct InputRecord {
  std::vector<std::string> fields;
  bool openQuote = false;
  bool tooLong = false;  // then without fields
};

struct Input {
  bool byteOrderMark = false;
  char separator = ',';
  bool crlf = false;
  std::vector<InputRecord> records;
};

// The most bytes of a record, from its start: past them the reader finds no line end and no
// closing quote.
constexpr std::size_t RECORD_LIMIT = std::size_t{1} << 20;

bool IsCandidate(char c) { return c == ';' || c == '\t' || c == ','; }

// Before the separator is known, a quote opens only at the line's start or right after a
// candidate; inside, "" is a quote and a lone one closes. Marks each byte outside quotes, and
// the end when no quote is left open.
std::vector<bool> OutsideQuotes(std::string_view line) {
  std::vector<bool> outside(line.size() + 1, false);
  bool quoted = false;
  bool fieldStart = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    outside[i] = !quoted;
    if (quoted) {
      if (line[i] == '"' && line.substr(i, 2) == "\"\"") {
        ++i;
      } else if (line[i] == '"') {
        quoted = false;
      }
    } else {
      quoted = line[i] == '"' && fieldStart;
      fieldStart = IsCandidate(line[i]);
    }
  }
  outside.back() = !quoted;
  return outside;
}

// The first record after blank lines, read as records are but with any candidate separator:
// it ends at a line end outside quotes, or at the end. A quote still open at the end or at
// RECORD_LIMIT bytes ends it at its field's first line end, if any; otherwise the first
// RECORD_LIMIT bytes stand for it.
std::string_view FirstLine(std::string_view text, bool& crlf) {
  std::size_t begin = 0;
  while (begin < text.size() && IsLineEnd(text[begin])) ++begin;
  const std::string_view rest = text.substr(begin);
  const std::vector<bool> outside = OutsideQuotes(rest);
  std::size_t end = 0;
  std::size_t quotedLineEnd = text.npos;
  while (end < rest.size() && end < RECORD_LIMIT && !(outside[end] && IsLineEnd(rest[end]))) {
    if (outside[end]) {
      quotedLineEnd = text.npos;
    } else if (IsLineEnd(rest[end]) && quotedLineEnd == text.npos) {
      quotedLineEnd = end;
    }
    ++end;
  }
  const bool quotedAtEnd = end < rest.size() ? !outside[end] : !outside.back();
  const bool withinLimit =
      end < RECORD_LIMIT || (end == RECORD_LIMIT && (end == rest.size() || IsLineEnd(rest[end])));
  if (quotedAtEnd && quotedLineEnd != text.npos) {
    end = quotedLineEnd;
  } else if (!withinLimit) {
    end = RECORD_LIMIT;
  }
  crlf = rest.substr(end, 2) == "\r\n";
  return rest.substr(0, end);
}

// ';', tab, ',' in that order: the first that occurs exactly three times outside quotes, else
// the most frequent (the earlier one on a tie), else ','.
char Separator(std::string_view line) {
  const std::array<char, 3> candidates = {';', '\t', ','};
  const std::vector<bool> outside = OutsideQuotes(line);
  std::array<std::size_t, 3> counts{};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    for (std::size_t j = 0; j < line.size(); ++j) {
      if (outside[j] && line[j] == candidates[i]) ++counts[i];
    }
    if (counts[i] == 3) return candidates[i];
  }
  const auto most = std::max_element(counts.begin(), counts.end());
  return *most == 0 ? ',' : candidates[most - counts.begin()];
}

// One record from `pos`, which is not at a line end. A quoted field runs to its closing quote
// ("" inside is one quote); whatever follows up to the separator or line end is kept. A record
// ends at a line end outside quotes or at the end, within RECORD_LIMIT bytes from its start.
// A quoted field without a closing quote there leaves the record open, ending at the field's
// first line end (or the end of the text). Any other record longer than that is too long and
// ends at the first line end past the limit.
InputRecord ReadRecord(std::string_view text, char separator, std::size_t& pos) {
  const std::size_t start = pos;
  InputRecord record;
  auto tooLong = [&] {
    record.fields.clear();
    record.tooLong = true;
    pos = start + RECORD_LIMIT;
    while (pos < text.size() && !IsLineEnd(text[pos])) ++pos;
    return record;
  };
  // Whether the byte at pos, the next of the record unless it ends it, is past the limit.
  auto pastLimit = [&](bool endsRecord) {
    return pos - start > RECORD_LIMIT || (pos - start == RECORD_LIMIT && !endsRecord);
  };
  for (;;) {
    std::string& field = record.fields.emplace_back();
    if (pos < text.size() && text[pos] == '"') {
      std::size_t lineEnd = text.npos;
      std::size_t lengthAtLineEnd = 0;
      for (++pos;; ++pos) {
        const bool past =
            pos - start > RECORD_LIMIT || (pos - start == RECORD_LIMIT && pos < text.size());
        if (pos == text.size() || past) {
          if (lineEnd == text.npos && past) return tooLong();
          record.openQuote = true;
          if (lineEnd != text.npos) {
            field.resize(lengthAtLineEnd);
            pos = lineEnd;
          }
          return record;
        }
        if (lineEnd == text.npos && IsLineEnd(text[pos])) {
          lineEnd = pos;
          lengthAtLineEnd = field.size();
        }
        if (text[pos] == '"') {
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            ++pos;
          } else {
            ++pos;
            break;
          }
        }
        field.push_back(text[pos]);
      }
    }
    for (;;) {
      const bool ends = pos == text.size() || IsLineEnd(text[pos]);
      if (pastLimit(ends)) return tooLong();
      if (ends || text[pos] == separator) break;
      field.push_back(text[pos++]);
    }
    if (pos == text.size()) return record;
    const char end = text[pos++];
    if (end == separator) continue;
    if (end == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    return record;
  }
}

Input ReadInput(std::string_view text) {
  Input input;
  if (text.starts_with(BYTE_ORDER_MARK)) {
    input.byteOrderMark = true;
    text.remove_prefix(BYTE_ORDER_MARK.size());
  }
  input.separator = Separator(FirstLine(text, input.crlf));
  for (std::size_t pos = 0;;) {
    while (pos < text.size() && IsLineEnd(text[pos])) ++pos;  // blank lines
    if (pos == text.size()) break;
    input.records.push_back(ReadRecord(text, input.separator, pos));
  }
  return input;
}

using Row = std::vector<std::string>;

// Strict RFC 4180: unquoted fields hold no quote, separator, CR or LF; a quoted field's closing
// quote is followed by the separator or the line end; every row ends with `lineEnd`.
std::vector<Row> ParseOutput(std::string_view text, char separator, std::string_view lineEnd) {
  std::vector<Row> rows;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Row& row = rows.emplace_back();
    for (;;) {
      std::string& field = row.emplace_back();
      if (pos < text.size() && text[pos] == '"') {
        for (++pos;; ++pos) {
          Require(pos < text.size());
          if (text[pos] == '"') {
            if (text.substr(pos, 2) != "\"\"") break;
            ++pos;
          }
          field.push_back(text[pos]);
        }
        ++pos;
      } else {
        while (pos < text.size() && text[pos] != separator && !IsLineEnd(text[pos])) {
          Require(text[pos] != '"');
          field.push_back(text[pos++]);
        }
      }
      if (pos < text.size() && text[pos] == separator) {
        ++pos;
        continue;
      }
      Require(text.substr(pos, lineEnd.size()) == lineEnd);
      pos += lineEnd.size();
      break;
    }
  }
  return rows;
}

bool IsNumber(std::string_view text) { return palvenor::ParseFieldNumber(text).has_value(); }

// A number as a list may hold it: as the window reads it, or with a decimal comma (the comma
// and the point swapped) in a list whose sign is the comma.
bool IsListNumber(std::string_view text) {
  std::string swapped(text);
  for (char& c : swapped) {
    if (c == ',' || c == '.') c = c == ',' ? '.' : ',';
  }
  return IsNumber(text) || IsNumber(swapped);
}

bool IsHeader(const InputRecord& record) {
  return !record.tooLong && std::none_of(record.fields.begin(), record.fields.end(), IsNumber);
}

bool HoldsNul(const InputRecord& record) {
  return std::any_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& field) { return field.find('\0') != field.npos; });
}

// A field naming a coil column: a quantity, '_' and one of its units, in any ASCII case, blanks
// and tabs around it.
bool NamesCoilColumn(std::string_view field, std::size_t* position, bool* metric) {
  constexpr std::array<std::string_view, 12> NAMES = {
      "outer_diameter_mm", "inner_diameter_mm", "width_mm",          "thickness_mm",
      "length_m",          "weight_kg",         "outer_diameter_in", "inner_diameter_in",
      "width_in",          "thickness_in",      "length_ft",         "weight_lb"};
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  for (std::size_t n = 0; n < NAMES.size(); ++n) {
    if (field.size() != NAMES[n].size()) continue;
    bool equal = true;
    for (std::size_t i = 0; i < field.size() && equal; ++i) {
      const char c =
          field[i] >= 'A' && field[i] <= 'Z' ? static_cast<char>(field[i] + 32) : field[i];
      equal = c == NAMES[n][i];
    }
    if (equal) {
      *position = n % 6;
      *metric = n < 6;
      return true;
    }
  }
  return false;
}

// Whether a header names a column in Turkish (its added columns are then named so): the
// batch's own matcher, as the names' rules are tested in tests/batch.
bool HasTurkishName(const InputRecord& header) {
  const bool windows1254 = !std::all_of(header.fields.begin(), header.fields.end(),
                                        [](const std::string& f) { return palvenor::IsUtf8(f); });
  return std::any_of(header.fields.begin(), header.fields.end(), [&](const std::string& f) {
    return palvenor::batch::FindTurkishColumn(f, windows1254).has_value();
  });
}

// Whether a header names coil columns other than the default ones each in its own place, or
// names one in Turkish.
bool IsNamedHeader(const InputRecord& header) {
  if (HasTurkishName(header)) return true;
  bool any = false, inPlace = header.fields.size() == COLUMNS;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    std::size_t position = 0;
    bool metric = false;
    if (!NamesCoilColumn(header.fields[i], &position, &metric)) continue;
    any = true;
    inPlace = inPlace && position == i && metric;
  }
  return any && !inPlace;
}

bool IsRefusedHeader(const InputRecord& header) {
  return header.openQuote || header.fields.size() != COLUMNS || HoldsNul(header);
}

std::string MalformedMessage(const InputRecord& record) {
  if (record.tooLong) return "The row is longer than 1 MiB (1048576 bytes).";
  if (record.openQuote) return "A quoted field has no closing quote.";
  if (record.fields.size() != COLUMNS) {
    return "Expected 4 fields but found " + std::to_string(record.fields.size()) + ".";
  }
  return {};
}

void CheckHeaderRow(const Row& row, const InputRecord* header) {
  for (std::size_t i = 0; i < DEFAULT_HEADER.size(); ++i) {
    Require(row[i] == (header != nullptr && i < COLUMNS ? header->fields[i] : DEFAULT_HEADER[i]));
  }
}

// True when the row was computed.
bool CheckDataRow(const Row& row, const InputRecord& record) {
  const std::size_t extra = record.fields.size() > COLUMNS ? record.fields.size() - COLUMNS : 0;
  Require(row.size() == DEFAULT_HEADER.size() + extra);
  for (std::size_t i = 0; i < COLUMNS; ++i) {
    Require(row[i] == (i < record.fields.size() ? record.fields[i] : std::string()));
  }
  for (std::size_t i = 0; i < extra; ++i) {
    Require(row[DEFAULT_HEADER.size() + i] == record.fields[COLUMNS + i]);
  }
  const bool computed = row[6].empty();
  Require(row[4].empty() != computed && row[5].empty() != computed);
  const std::string malformed = MalformedMessage(record);
  if (!malformed.empty()) Require(row[6] == malformed);
  if (malformed.empty() && HoldsNul(record)) {
    Require(std::string_view(row[6]).ends_with(": The field holds a NUL byte."));
  }
  if (computed) {
    Require(!HoldsNul(record) && std::all_of(row.begin(), row.begin() + COLUMNS, IsListNumber));
    Require(IsListNumber(row[4]) && IsListNumber(row[5]));
  }
  return computed;
}

void CheckOutput(const Input& input, int status, const std::string& output,
                 const std::string& diagnostic) {
  const bool hasHeader = !input.records.empty() && IsHeader(input.records.front());
  if (hasHeader && IsNamedHeader(input.records.front())) {
    if (status == palvenor::batch::USAGE_OR_IO_ERROR) {
      Require(output.empty() && !diagnostic.empty());
      return;
    }
    Require(diagnostic.empty() &&
            (status == palvenor::batch::ALL_COMPUTED || status == palvenor::batch::SOME_REFUSED));
    std::string_view text = output;
    if (input.byteOrderMark) {
      Require(text.starts_with(BYTE_ORDER_MARK));
      text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    const std::vector<Row> rows = ParseOutput(text, input.separator, input.crlf ? "\r\n" : "\n");
    Require(rows.size() == input.records.size());
    const std::vector<std::string>& names = input.records.front().fields;
    Require(rows.front().size() > names.size() &&
            (rows.front().back() == "error" || rows.front().back() == "Hata"));
    Require(std::equal(names.begin(), names.end(), rows.front().begin()));
    return;
  }
  if (hasHeader && IsRefusedHeader(input.records.front())) {
    Require(status == palvenor::batch::USAGE_OR_IO_ERROR && output.empty() && !diagnostic.empty());
    return;
  }
  Require(diagnostic.empty());
  std::string_view text = output;
  // Without a mark of its own, the output may still start with one that a header field holds.
  if (input.byteOrderMark) {
    Require(text.starts_with(BYTE_ORDER_MARK));
    text.remove_prefix(BYTE_ORDER_MARK.size());
  }
  const std::vector<Row> rows = ParseOutput(text, input.separator, input.crlf ? "\r\n" : "\n");
  const std::size_t firstData = hasHeader ? 1 : 0;
  Require(rows.size() == 1 + input.records.size() - firstData);
  Require(rows.front().size() == DEFAULT_HEADER.size());
  CheckHeaderRow(rows.front(), hasHeader ? &input.records.front() : nullptr);
  bool allComputed = true;
  for (std::size_t i = firstData; i < input.records.size(); ++i) {
    allComputed = CheckDataRow(rows[1 + i - firstData], input.records[i]) && allComputed;
  }
  Require(status == (allComputed ? palvenor::batch::ALL_COMPUTED : palvenor::batch::SOME_REFUSED));
}

using palvenor::test::CTrickleSource;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  palvenor::batch::CStringSource whole(text);
  palvenor::batch::CStringSink output;
  std::string diagnostic;
  const palvenor::batch::ExitStatus status = palvenor::batch::RunBatch(whole, output, diagnostic);
  CheckOutput(ReadInput(text), status, output.Text(), diagnostic);

  CTrickleSource trickle(text, 1 + size % 7);
  palvenor::batch::CStringSink trickled;
  std::string trickledDiagnostic;
  Require(palvenor::batch::RunBatch(trickle, trickled, trickledDiagnostic) == status);
  Require(trickled.Text() == output.Text() && trickledDiagnostic == diagnostic);
  return 0;
}
