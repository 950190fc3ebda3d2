#include "cli/csv_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace palvenor::cli {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCandidates = ";\t,";

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

// The one reading of quotes, for the first line's look-ahead (any candidate separator) and for
// records (the detected one): a quote opens a quoted field only at a field's start, the
// record's start or right after a separator, so a stray one in a name (5" pipe) is text;
// inside, "" stands for a quote and a lone one closes; what follows the closing quote up to the
// separator is kept as it stands.
class QuoteScanner {
 public:
  enum class Token {
    kText,          // one byte of a field's text (separators and line ends inside quotes too)
    kQuote,         // an opening or closing quote, no text
    kDoubledQuote,  // "" inside quotes: two bytes, one quote of text
    kSeparator,
    kLineEnd,  // outside quotes: the record ends here
  };

  explicit QuoteScanner(std::string_view separators) : separators_(separators) {}
  bool Quoted() const { return quoted_; }

  // The length of the run of kText bytes at the start of `text` that holds no quote and no
  // line end, stepped over at once: most of a record.
  std::size_t TextRun(std::string_view text) {
    std::size_t length = 0;
    if (quoted_) {
      while (length < text.size() && text[length] != '"' && !IsLineEnd(text[length])) {
        ++length;
      }
      return length;
    }
    const auto plain = [this](char c) {
      return c != '"' && !IsLineEnd(c) && separators_.find(c) == std::string_view::npos;
    };
    if (separators_.size() == 1) {
      const char separator = separators_.front();
      while (length < text.size() && text[length] != separator && text[length] != '"' &&
             !IsLineEnd(text[length])) {
        ++length;
      }
    } else {
      while (length < text.size() && plain(text[length])) {
        ++length;
      }
    }
    if (length > 0) {
      fieldStart_ = false;
    }
    return length;
  }

  // Classifies `c`; `next` is the byte after it (EOF at the end), looked at only when `c` is a
  // quote. Sets `used` to the bytes taken.
  Token Step(int c, int next, std::size_t& used) {
    used = 1;
    if (quoted_) {
      if (c != '"') {
        return Token::kText;
      }
      if (next == '"') {
        used = 2;
        return Token::kDoubledQuote;
      }
      quoted_ = false;
      return Token::kQuote;
    }
    if (IsLineEnd(c)) {
      return Token::kLineEnd;
    }
    if (separators_.find(static_cast<char>(c)) != std::string_view::npos) {
      fieldStart_ = true;
      return Token::kSeparator;
    }
    quoted_ = c == '"' && fieldStart_;
    fieldStart_ = false;
    return quoted_ ? Token::kQuote : Token::kText;
  }

 private:
  std::string_view separators_;
  bool quoted_ = false;
  bool fieldStart_ = true;
};

std::size_t CountOutsideQuotes(std::string_view line, char separator) {
  std::size_t count = 0;
  QuoteScanner scanner(kCandidates);
  for (std::size_t i = 0; i < line.size();) {
    const int c = static_cast<unsigned char>(line[i]);
    const int next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : EOF;
    std::size_t used = 0;
    if (scanner.Step(c, next, used) == QuoteScanner::Token::kSeparator && c == separator) {
      ++count;
    }
    i += used;
  }
  return count;
}

}  // namespace

char DetectSeparator(std::string_view line) {
  std::array<std::size_t, kCandidates.size()> counts{};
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
  m_text.clear();
  m_fieldEnds.clear();
  unterminatedQuote_ = false;
  tooLong_ = false;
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
  for (int c = Peek(); IsLineEnd(c); c = Peek()) {
    begin_ += 1;
  }
}

// Consumes bytes up to the next line end, which it leaves, holding no more than a chunk.
void CsvReader::SkipLine() {
  while (Ensure(1)) {
    const char* start = buffer_.data() + begin_;
    const char* limit = buffer_.data() + end_;
    const char* stop = std::find_if(start, limit, IsLineEnd);
    begin_ += stop - start;
    if (stop != limit) {
      return;
    }
  }
}

// Finds where the record at begin_ ends, consuming nothing and looking no further than
// kMaxRecordBytes (and the byte after a quote). With `record`, also splits it into fields, all
// but the last ended.
CsvReader::RecordExtent CsvReader::ScanRecord(std::string_view separators, CsvRecord* record) {
  using Token = QuoteScanner::Token;
  QuoteScanner scanner(separators);
  // The look-ahead keeps no text.
  std::string ignored;
  std::string& text = record != nullptr ? record->m_text : ignored;
  // The open quoted field's first line end, and the record's text length there.
  std::size_t quotedLineEnd = std::string_view::npos;
  std::size_t lengthAtLineEnd = 0;
  // A quote left open ends the record at its field's first line end, when it has one.
  auto openQuoteEnd = [&](std::size_t offset) {
    if (quotedLineEnd == std::string_view::npos) {
      return RecordExtent{offset, RecordEnd::kOpenQuote};
    }
    text.resize(lengthAtLineEnd);
    return RecordExtent{quotedLineEnd, RecordEnd::kOpenQuote};
  };
  for (std::size_t offset = 0; offset <= kMaxRecordBytes;) {
    const int c = Peek(offset);
    if (c == EOF) {
      return scanner.Quoted() ? openQuoteEnd(offset) : RecordExtent{offset, RecordEnd::kComplete};
    }
    if (offset == kMaxRecordBytes && (scanner.Quoted() || !IsLineEnd(c))) {
      break;  // `c` would be one byte too many
    }
    const char* bytes = buffer_.data() + begin_ + offset;
    if (const std::size_t run =
            scanner.TextRun({bytes, std::min(end_ - begin_, kMaxRecordBytes) - offset})) {
      if (record != nullptr) {
        text.append(bytes, run);
      }
      offset += run;
      continue;
    }
    std::size_t used = 0;
    switch (scanner.Step(c, c == '"' ? Peek(offset + 1) : EOF, used)) {
      case Token::kText:
        if (IsLineEnd(c) && quotedLineEnd == std::string_view::npos) {
          quotedLineEnd = offset;
          lengthAtLineEnd = text.size();
        }
        if (record != nullptr) {
          text.push_back(static_cast<char>(c));
        }
        break;
      case Token::kQuote:
        quotedLineEnd = std::string_view::npos;
        break;
      case Token::kDoubledQuote:
        if (record != nullptr) {
          text.push_back('"');
        }
        break;
      case Token::kSeparator:
        if (record != nullptr) {
          record->EndField();
        }
        break;
      case Token::kLineEnd:
        return {offset, RecordEnd::kComplete};
    }
    offset += used;
  }
  // A quoted field that has not yet passed a line end runs over the bound like any text.
  if (scanner.Quoted() && quotedLineEnd != std::string_view::npos) {
    return openQuoteEnd(kMaxRecordBytes);
  }
  return {kMaxRecordBytes, RecordEnd::kTooLong};
}

CsvDialect CsvReader::ReadDialect() {
  CsvDialect dialect;
  if (Ensure(kByteOrderMark.size()) &&
      std::string_view(buffer_.data() + begin_, kByteOrderMark.size()) == kByteOrderMark) {
    begin_ += kByteOrderMark.size();
    dialect.byteOrderMark = true;
  }
  SkipBlankLines();
  const std::size_t length = ScanRecord(kCandidates, nullptr).length;
  dialect.crlf = Peek(length) == '\r' && Peek(length + 1) == '\n';
  dialect.separator = separator_ = DetectSeparator({buffer_.data() + begin_, length});
  return dialect;
}

bool CsvReader::ReadRecord(CsvRecord& record) {
  SkipBlankLines();
  if (Peek() == EOF) {
    return false;
  }
  record.Clear();
  const RecordExtent extent = ScanRecord({&separator_, 1}, &record);
  begin_ += extent.length;
  // The line end is left to SkipBlankLines.
  switch (extent.end) {
    case RecordEnd::kComplete:
      record.EndField();
      break;
    case RecordEnd::kOpenQuote:
      record.EndField();
      record.unterminatedQuote_ = true;
      break;
    case RecordEnd::kTooLong:
      record.Clear();
      record.tooLong_ = true;
      SkipLine();
      break;
  }
  return true;
}

}  // namespace palvenor::cli
