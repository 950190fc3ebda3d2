// A streaming CSV reader (RFC 4180 quoting) that holds one record at a time, so memory does
// not grow with the number of rows. Written here rather than taken from a library because the
// batch calculator needs byte-exact fields (no trimming, no type guessing) and separator
// detection from the first line, and Debian ships no small C++ CSV library that does both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/byte_stream.h"
#include "batch/row_io.h"

namespace palvenor::batch {

// The most bytes one record may hold, line ends inside quoted fields included, its own line end
// not: the reader holds a record whole, and a text without line ends (a binary file, /dev/zero)
// must not take all memory.
inline constexpr std::size_t MAX_RECORD_BYTES = std::size_t{1} << 20;

// What the first line of a text says about the rest of it.
struct CsvDialect {
  char separator = ',';
  bool byteOrderMark = false;  // the text began with a UTF-8 byte-order mark
  // The first line ended with CR LF (rather than LF or CR alone); false when its end lies
  // beyond MAX_RECORD_BYTES.
  bool crlf = false;
};

// The separator of a line: ';', tab or ',', whichever splits it (outside quotes) into exactly
// four fields, in that order of preference; otherwise the most frequent, the earlier in that
// order on a tie; ',' when none occurs.
// A quote opens only at the line's start or right after one of the three, as a stray one in a
// name (5" pipe) is text.
char DetectSeparator(std::string_view line);

// One record's fields, their texts kept one after another in a single string, so that a line of
// a million separators costs a million offsets, not a million strings.
class CCsvRecord {
 public:
  std::size_t Size() const { return m_fieldEnds.size(); }
  // index < Size()
  std::string_view operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : m_fieldEnds[index - 1];
    return std::string_view(m_text).substr(begin, m_fieldEnds[index] - begin);
  }
  // A quoted field found no closing quote: before the end of the input, or within
  // MAX_RECORD_BYTES from the record's start. The record then ends at the field's first line end
  // (if it has one), so that the next line is read as the next record.
  bool UnterminatedQuote() const { return m_unterminatedQuote; }
  // The record ran past MAX_RECORD_BYTES. It then has no fields, and it ends at the first line
  // end after that many bytes, quoted or not.
  bool TooLong() const { return m_tooLong; }
  // A workbook's row only (a CSV field is neither): whether the field was a number cell, so
  // that it is echoed as a number; and why a cell cannot be read as a field (a date, an error
  // value, a formula without its value), which refuses the row where the coil needs it.
  bool FromWorkbook() const { return m_fromWorkbook; }
  bool IsNumberCell(std::size_t index) const {
    return index < m_numberCells.size() && m_numberCells[index];
  }
  std::optional<std::string_view> CellRefusal(std::size_t index) const {
    for (const auto& [field, refusal] : m_cellRefusals) {
      if (field == index) return std::string_view(refusal);
    }
    return std::nullopt;
  }

 private:
  friend class CCsvReader;
  friend class CXlsxReader;
  // A record holds at most MAX_RECORD_BYTES of text, so its offsets fit in 32 bits.
  using Offset = std::uint32_t;
  static_assert(MAX_RECORD_BYTES <= UINT32_MAX);

  // The most fields a record can have: one more than its separators.
  static constexpr std::size_t MAX_FIELDS = MAX_RECORD_BYTES + 1;
  // Past this many fields, room for the most is reserved at once: growing step by step would
  // hold the old offsets and their copy together, twice the memory of a row of separators.
  static constexpr std::size_t FIELDS_BEFORE_FULL_RESERVE = 4096;

  void Clear();
  // Ends the field being read (the text since the last end) and starts the next.
  void EndField() {
    if (m_fieldEnds.size() == FIELDS_BEFORE_FULL_RESERVE) {
      m_fieldEnds.reserve(MAX_FIELDS);
    }
    m_fieldEnds.push_back(static_cast<Offset>(m_text.size()));
  }

  // Storage is kept from record to record so that it is reused.
  std::string m_text;
  std::vector<Offset> m_fieldEnds;
  bool m_unterminatedQuote = false;
  bool m_tooLong = false;
  bool m_fromWorkbook = false;
  std::vector<bool> m_numberCells;
  std::vector<std::pair<std::size_t, std::string>> m_cellRefusals;
};

class CCsvReader : public CRecordSource {
 public:
  explicit CCsvReader(CByteSource& source);

  // Consumes a byte-order mark and blank lines, and looks ahead at the first record without
  // consuming it, as ReadRecord would read it but with any of the candidate separators; the
  // separator is detected from that record's text (its first MAX_RECORD_BYTES when longer).
  // Call once, before the first ReadRecord.
  CsvDialect ReadDialect();

  // Reads the next record, skipping blank lines. False at the end of the input. Outside
  // quotes, CR LF, LF and a lone CR (old Mac spreadsheets) each end a record.
  bool ReadRecord(CCsvRecord& record) override;
  std::string Error() const override { return m_source.Error(); }

 private:
  enum class RecordEnd { COMPLETE, OPEN_QUOTE, TOO_LONG };
  struct RecordExtent {
    std::size_t length;  // bytes from m_begin, without the line end
    RecordEnd end;
  };

  bool Ensure(std::size_t count);  // at least `count` unread bytes buffered, unless at the end
  int Peek(std::size_t offset = 0);
  void SkipBlankLines();
  void SkipLine();
  RecordExtent ScanRecord(std::string_view separators, CCsvRecord* record);

  CByteSource& m_source;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;  // first unread byte
  std::size_t m_end = 0;    // one past the last buffered byte
  bool m_exhausted = false;
  char m_separator = ',';
};

}  // namespace palvenor::batch
