#include "cli/csv_reader.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace palvenor::cli {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t CountOutsideQuotes(std::string_view line, char separator) {
  std::size_t count = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == separator && !quoted) {
      ++count;
    }
  }
  return count;
}

}  // namespace

char DetectSeparator(std::string_view line) {
  constexpr std::array<char, 3> kCandidates = {';', '\t', ','};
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

std::string_view CsvReader::PeekFirstLine(bool& endsWithCrLf) {
  std::size_t length = 0;
  bool quoted = false;
  for (int c; (c = Peek(length)) != EOF; ++length) {
    if (c == '"') {
      quoted = !quoted;
    } else if ((c == '\n' || c == '\r') && !quoted) {
      break;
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

// Reads up to and including the closing quote; false when the input ends first.
bool CsvReader::ReadQuoted(std::string& field) {
  for (;;) {
    if (!Ensure(1)) {
      return false;
    }
    const char* start = buffer_.data() + begin_;
    const void* quote = std::memchr(start, '"', end_ - begin_);
    if (quote == nullptr) {
      field.append(start, end_ - begin_);
      begin_ = end_;
      continue;
    }
    std::size_t length = static_cast<const char*>(quote) - start;
    field.append(start, length);
    begin_ += length + 1;
    if (Peek() != '"') {
      return true;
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
