#include "cli/csv_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace palvenor::cli {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<char, 3> kCandidates = {';', '\t', ','};

// How far the reader looks ahead for the end of the first line, and for the closing quote of a
// field that has run past a line end: a quote left open by a typo must not pull the rest of the
// input into memory.
constexpr std::size_t kLookAheadLimit = std::size_t{1} << 20;

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

bool IsCandidateSeparator(int c) {
  return std::find(kCandidates.begin(), kCandidates.end(), c) != kCandidates.end();
}

// Follows quotes as ReadRecord honours them, before the separator is known: a quote opens only
// at the start of a field, here the line's start or right after any candidate separator; inside,
// "" stands for a quote and a lone one closes.
class QuoteTracker {
 public:
  bool Quoted() const { return quoted_; }

  // Steps over `c`, followed by `next` (EOF at the end); returns the bytes used.
  std::size_t Step(int c, int next) {
    if (quoted_) {
      if (c == '"' && next == '"') {
        return 2;
      }
      quoted_ = c != '"';
      return 1;
    }
    quoted_ = c == '"' && fieldStart_;
    fieldStart_ = IsCandidateSeparator(c);
    return 1;
  }

 private:
  bool quoted_ = false;
  bool fieldStart_ = true;
};

std::size_t CountOutsideQuotes(std::string_view line, char separator) {
  std::size_t count = 0;
  QuoteTracker quotes;
  for (std::size_t i = 0; i < line.size();) {
    const int c = static_cast<unsigned char>(line[i]);
    if (c == separator && !quotes.Quoted()) {
      ++count;
    }
    const int next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : EOF;
    i += quotes.Step(c, next);
  }
  return count;
}

}  // namespace

char DetectSeparator(std::string_view line) {
  std::array<std::size_t, 3> counts{};
  for (std::size_t i = 0; i < kCandidates.size(); ++i) {
    counts[i] = CountOutsideQuotes(line, kCandidates[i]);
    if (counts[i] == 3) {
      return kCandidates[i];
    }
  }
  char best = ',';  // when no candidate occurs
  std::size_t bestCount = 0;
  for (std::size_t i = 0; i < kCandidates.size(); ++i) {
    if (counts[i] > bestCount) {
      best = kCandidates[i];
      bestCount = counts[i];
    }
  }
  return best;
}

void CsvRecord::Clear() {
  size_ = 0;
  unterminatedQuote_ = false;
}

std::string& CsvRecord::AddField() {
  if (size_ >= kKeptFieldCount) {
    ++size_;
    dropped_.clear();
    return dropped_;
  }
  if (size_ == fields_.size()) {
    fields_.emplace_back();
  }
  std::string& field = fields_[size_++];
  field.clear();
  return field;
}

CsvReader::CsvReader(ByteSource& source) : source_(source), buffer_(kChunkSize) {}

bool CsvReader::Ensure(std::size_t count) {
  while (end_ - begin_ < count) {
    if (exhausted_) {
      return false;
    }
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == buffer_.size()) {
      buffer_.resize(buffer_.size() * 2);  // only a line or field longer than a chunk
    }
    std::size_t got = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
    end_ += got;
    // A terminal reports the end once per Ctrl-D: never ask again after a short read of 0.
    exhausted_ = got == 0;
  }
  return true;
}

int CsvReader::Peek(std::size_t offset) {
  if (!Ensure(offset + 1)) {
    return EOF;
  }
  return static_cast<unsigned char>(buffer_[begin_ + offset]);
}

void CsvReader::SkipBlankLines() {
  for (int c = Peek(); c == '\n' || c == '\r'; c = Peek()) {
    begin_ += 1;
  }
}

// The first record's extent, or npos when a quote stays open to the end of the input or its end
// lies beyond the look-ahead limit.
std::size_t CsvReader::FirstRecordLength() {
  QuoteTracker quotes;
  std::size_t length = 0;
  while (length < kLookAheadLimit) {
    const int c = Peek(length);
    if (c == EOF) {
      return quotes.Quoted() ? std::string_view::npos : length;
    }
    if (IsLineEnd(c) && !quotes.Quoted()) {
      return length;
    }
    length += quotes.Step(c, Peek(length + 1));
  }
  return std::string_view::npos;
}

std::string_view CsvReader::PeekFirstLine(bool& endsWithCrLf) {
  std::size_t length = FirstRecordLength();
  if (length == std::string_view::npos) {
    length = 0;
    while (Peek(length) != EOF && !IsLineEnd(Peek(length))) {
      ++length;
    }
  }
  endsWithCrLf = Peek(length) == '\r' && Peek(length + 1) == '\n';
  return {buffer_.data() + begin_, length};
}

CsvDialect CsvReader::ReadDialect() {
  CsvDialect dialect;
  if (Ensure(kByteOrderMark.size()) &&
      std::string_view(buffer_.data() + begin_, kByteOrderMark.size()) == kByteOrderMark) {
    begin_ += kByteOrderMark.size();
    dialect.byteOrderMark = true;
  }
  SkipBlankLines();
  std::string_view line = PeekFirstLine(dialect.crlf);
  dialect.separator = separator_ = DetectSeparator(line);
  return dialect;
}

bool CsvReader::ReadRecord(CsvRecord& record) {
  SkipBlankLines();
  if (Peek() == EOF) {
    return false;
  }
  record.Clear();
  for (;;) {
    std::string& field = record.AddField();
    if (Peek() == '"') {
      begin_ += 1;
      if (!ReadQuoted(field)) {
        record.unterminatedQuote_ = true;
        return true;
      }
    }
    if (ReadUnquoted(field) == FieldEnd::kRecord) {
      return true;
    }
  }
}

// Reads up to and including the closing quote. False when there is none: at the end of the input,
// or when it does not come within the look-ahead limit from the field's first line end, where
// the record then ends.
bool CsvReader::ReadQuoted(std::string& field) {
  switch (ReadQuotedOnLine(field)) {
    case QuotedEnd::kClosed:
      return true;
    case QuotedEnd::kInputEnd:
      return false;
    case QuotedEnd::kLineEnd:
      break;
  }
  if (!ClosingQuoteWithinReach()) {
    return false;
  }
  ReadToClosingQuote(field);
  return true;
}

// Reads a quoted field's text up to its closing quote, which it consumes, or up to a line end,
// which it leaves unread.
CsvReader::QuotedEnd CsvReader::ReadQuotedOnLine(std::string& field) {
  for (;;) {
    if (!Ensure(1)) {
      return QuotedEnd::kInputEnd;
    }
    const char* start = buffer_.data() + begin_;
    const char* limit = buffer_.data() + end_;
    const char* stop = std::find_if(start, limit, [](char c) { return c == '"' || IsLineEnd(c); });
    field.append(start, stop);
    begin_ += stop - start;
    if (stop == limit) {
      continue;
    }
    if (*stop != '"') {
      return QuotedEnd::kLineEnd;
    }
    begin_ += 1;
    if (Peek() != '"') {
      return QuotedEnd::kClosed;
    }
    field.push_back('"');
    begin_ += 1;
  }
}

// Looks for the closing quote from the line end at begin_, without consuming anything.
bool CsvReader::ClosingQuoteWithinReach() {
  for (std::size_t offset = 0; offset < kLookAheadLimit; ++offset) {
    const int c = Peek(offset);
    if (c == EOF) {
      return false;
    }
    if (c == '"') {
      if (Peek(offset + 1) != '"') {
        return true;
      }
      ++offset;
    }
  }
  return false;
}

// Reads up to and including a closing quote known to be buffered.
void CsvReader::ReadToClosingQuote(std::string& field) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* quote = std::memchr(start, '"', end_ - begin_);
    std::size_t length = static_cast<const char*>(quote) - start;
    field.append(start, length);
    begin_ += length + 1;
    if (Peek() != '"') {
      return;
    }
    field.push_back('"');
    begin_ += 1;
  }
}

// Reads the rest of a field (after a closing quote, what follows is kept as it stands) and
// consumes what ends it.
CsvReader::FieldEnd CsvReader::ReadUnquoted(std::string& field) {
  for (;;) {
    if (!Ensure(1)) {
      return FieldEnd::kRecord;
    }
    const char* start = buffer_.data() + begin_;
    const char* stop = start;
    const char* limit = buffer_.data() + end_;
    while (stop != limit && *stop != separator_ && *stop != '\n' && *stop != '\r') {
      ++stop;
    }
    field.append(start, stop - start);
    begin_ += stop - start;
    if (stop == limit) {
      continue;
    }
    char c = *stop;
    begin_ += 1;
    if (c == separator_) {
      return FieldEnd::kSeparator;
    }
    if (c == '\r' && Peek() == '\n') {
      begin_ += 1;
    }
    return FieldEnd::kRecord;
  }
}

}  // namespace palvenor::cli
