// A streaming CSV reader (RFC 4180 quoting) that holds one record at a time, so memory does
// not grow with the number of rows. Written here rather than taken from a library because the
// batch calculator needs byte-exact fields (no trimming, no type guessing) and separator
// detection from the first line, and Debian ships no small C++ CSV library that does both.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/byte_stream.h"

namespace palvenor::cli {

// The most bytes one record may hold, line ends inside quoted fields included, its own line end
// not: the reader holds a record whole, and a text without line ends (a binary file, /dev/zero)
// must not take all memory.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

// What the first line of a text says about the rest of it.
struct CsvDialect {
  char separator = ',';
  bool byteOrderMark = false;  // the text began with a UTF-8 byte-order mark
  // The first line ended with CR LF (rather than LF or CR alone); false when its end lies
  // beyond kMaxRecordBytes.
  bool crlf = false;
};

// The separator of a line: ';', tab or ',', whichever splits it (outside quotes) into exactly
// four fields, in that order of preference; otherwise the most frequent; ',' when none occurs.
// A quote opens only at the line's start or right after one of the three, as a stray one in a
// name (5" pipe) is text.
char DetectSeparator(std::string_view line);

// Keeps the texts of its first kKeptFieldCount fields and only counts the rest, so that a line
// of ten million separators costs a count, not ten million strings.
class CsvRecord {
 public:
  static constexpr std::size_t kKeptFieldCount = 16;

  std::size_t Size() const { return size_; }
  std::size_t KeptSize() const { return size_ < kKeptFieldCount ? size_ : kKeptFieldCount; }
  // index < KeptSize()
  std::string_view operator[](std::size_t index) const { return fields_[index]; }
  // A quoted field found no closing quote: before the end of the input, or within
  // kMaxRecordBytes from the record's start. The record then ends at the field's first line end
  // (if it has one), so that the next line is read as the next record.
  bool UnterminatedQuote() const { return unterminatedQuote_; }
  // The record ran past kMaxRecordBytes. It then has no fields, and it ends at the first line
  // end after that many bytes, quoted or not.
  bool TooLong() const { return tooLong_; }

 private:
  friend class CsvReader;
  void Clear();
  std::string& AddField();

  // Strings are kept from record to record so that their storage is reused.
  std::vector<std::string> fields_;
  std::string dropped_;  // the text of a field beyond the kept ones, while it is read
  std::size_t size_ = 0;
  bool unterminatedQuote_ = false;
  bool tooLong_ = false;
};

class CsvReader {
 public:
  explicit CsvReader(ByteSource& source);

  // Consumes a byte-order mark and blank lines, and looks ahead at the first record without
  // consuming it, as ReadRecord would read it but with any of the candidate separators; the
  // separator is detected from that record's text (its first kMaxRecordBytes when longer).
  // Call once, before the first ReadRecord.
  CsvDialect ReadDialect();

  // Reads the next record, skipping blank lines. False at the end of the input. Outside
  // quotes, CR LF, LF and a lone CR (old Mac spreadsheets) each end a record.
  bool ReadRecord(CsvRecord& record);

 private:
  enum class RecordEnd { kComplete, kOpenQuote, kTooLong };
  struct RecordExtent {
    std::size_t length;  // bytes from begin_, without the line end
    RecordEnd end;
  };

  bool Ensure(std::size_t count);  // at least `count` unread bytes buffered, unless at the end
  int Peek(std::size_t offset = 0);
  void SkipBlankLines();
  void SkipLine();
  RecordExtent ScanRecord(std::string_view separators, CsvRecord* record);

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last buffered byte
  bool exhausted_ = false;
  char separator_ = ',';
};

}  // namespace palvenor::cli
