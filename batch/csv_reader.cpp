#include "batch/csv_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace palvenor::batch {
namespace {

constexpr std::size_t CHUNK_SIZE = std::size_t{1} << 16;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view CANDIDATES = ";\t,";

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

// The one reading of quotes, for the first line's look-ahead (any candidate separator) and for
// records (the detected one): a quote opens a quoted field only at a field's start, the
// record's start or right after a separator, so a stray one in a name (5" pipe) is text;
// inside, "" stands for a quote and a lone one closes; what follows the closing quote up to the
// separator is kept as it stands.
class CQuoteScanner {
 public:
  enum class Token {
    TEXT,           // one byte of a field's text (separators and line ends inside quotes too)
    QUOTE,          // an opening or closing quote, no text
    DOUBLED_QUOTE,  // "" inside quotes: two bytes, one quote of text
    SEPARATOR,
    LINE_END,  // outside quotes: the record ends here
  };

  explicit CQuoteScanner(std::string_view separators) : m_separators(separators) {}
  bool Quoted() const { return m_quoted; }

  // The length of the run of TEXT bytes at the start of `text` that holds no quote and no
  // line end, stepped over at once: most of a record.
  std::size_t TextRun(std::string_view text) {
    std::size_t length = 0;
    if (m_quoted) {
      while (length < text.size() && text[length] != '"' && !IsLineEnd(text[length])) {
        ++length;
      }
      return length;
    }
    const auto plain = [this](char c) {
      return c != '"' && !IsLineEnd(c) && m_separators.find(c) == std::string_view::npos;
    };
    if (m_separators.size() == 1) {
      const char separator = m_separators.front();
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
      m_fieldStart = false;
    }
    return length;
  }

  // Classifies `c`; `next` is the byte after it (EOF at the end), looked at only when `c` is a
  // quote. Sets `used` to the bytes taken.
  Token Step(int c, int next, std::size_t& used) {
    used = 1;
    if (m_quoted) {
      if (c != '"') {
        return Token::TEXT;
      }
      if (next == '"') {
        used = 2;
        return Token::DOUBLED_QUOTE;
      }
      m_quoted = false;
      return Token::QUOTE;
    }
    if (IsLineEnd(c)) {
      return Token::LINE_END;
    }
    if (m_separators.find(static_cast<char>(c)) != std::string_view::npos) {
      m_fieldStart = true;
      return Token::SEPARATOR;
    }
    m_quoted = c == '"' && m_fieldStart;
    m_fieldStart = false;
    return m_quoted ? Token::QUOTE : Token::TEXT;
  }

 private:
  std::string_view m_separators;
  bool m_quoted = false;
  bool m_fieldStart = true;
};

std::size_t CountOutsideQuotes(std::string_view line, char separator) {
  std::size_t count = 0;
  CQuoteScanner scanner(CANDIDATES);
  for (std::size_t i = 0; i < line.size();) {
    const int c = static_cast<unsigned char>(line[i]);
    const int next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : EOF;
    std::size_t used = 0;
    if (scanner.Step(c, next, used) == CQuoteScanner::Token::SEPARATOR && c == separator) {
      ++count;
    }
    i += used;
  }
  return count;
}

}  // namespace

char DetectSeparator(std::string_view line) {
  std::array<std::size_t, CANDIDATES.size()> counts{};
  for (std::size_t i = 0; i < CANDIDATES.size(); ++i) {
    counts[i] = CountOutsideQuotes(line, CANDIDATES[i]);
    if (counts[i] == 3) {
      return CANDIDATES[i];
    }
  }
  char best = ',';  // when no candidate occurs
  std::size_t bestCount = 0;
  for (std::size_t i = 0; i < CANDIDATES.size(); ++i) {
    if (counts[i] > bestCount) {
      best = CANDIDATES[i];
      bestCount = counts[i];
    }
  }
  return best;
}

void CCsvRecord::Clear() {
  m_text.clear();
  m_fieldEnds.clear();
  m_unterminatedQuote = false;
  m_tooLong = false;
  m_fromWorkbook = false;
  m_numberCells.clear();
  m_cellRefusals.clear();
}

CCsvReader::CCsvReader(CByteSource& source) : m_source(source), m_buffer(CHUNK_SIZE) {}

bool CCsvReader::Ensure(std::size_t count) {
  while (m_end - m_begin < count) {
    if (m_exhausted) {
      return false;
    }
    if (m_begin > 0) {
      std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
      m_end -= m_begin;
      m_begin = 0;
    }
    if (m_end == m_buffer.size()) {
      m_buffer.resize(m_buffer.size() * 2);  // only a line or field longer than a chunk
    }
    std::size_t got = m_source.Read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    m_end += got;
    // A terminal reports the end once per Ctrl-D: never ask again after a short read of 0.
    m_exhausted = got == 0;
  }
  return true;
}

int CCsvReader::Peek(std::size_t offset) {
  if (!Ensure(offset + 1)) {
    return EOF;
  }
  return static_cast<unsigned char>(m_buffer[m_begin + offset]);
}

void CCsvReader::SkipBlankLines() {
  for (int c = Peek(); IsLineEnd(c); c = Peek()) {
    m_begin += 1;
  }
}

// Consumes bytes up to the next line end, which it leaves, holding no more than a chunk.
void CCsvReader::SkipLine() {
  while (Ensure(1)) {
    const char* start = m_buffer.data() + m_begin;
    const char* limit = m_buffer.data() + m_end;
    const char* stop = std::find_if(start, limit, IsLineEnd);
    m_begin += stop - start;
    if (stop != limit) {
      return;
    }
  }
}

// Finds where the record at m_begin ends, consuming nothing and looking no further than
// MAX_RECORD_BYTES (and the byte after a quote). With `record`, also splits it into fields, all
// but the last ended.
CCsvReader::RecordExtent CCsvReader::ScanRecord(std::string_view separators, CCsvRecord* record) {
  using Token = CQuoteScanner::Token;
  CQuoteScanner scanner(separators);
  // The look-ahead keeps no text.
  std::string ignored;
  std::string& text = record != nullptr ? record->m_text : ignored;
  // The open quoted field's first line end, and the record's text length there.
  std::size_t quotedLineEnd = std::string_view::npos;
  std::size_t lengthAtLineEnd = 0;
  // A quote left open ends the record at its field's first line end, when it has one.
  auto openQuoteEnd = [&](std::size_t offset) {
    if (quotedLineEnd == std::string_view::npos) {
      return RecordExtent{offset, RecordEnd::OPEN_QUOTE};
    }
    text.resize(lengthAtLineEnd);
    return RecordExtent{quotedLineEnd, RecordEnd::OPEN_QUOTE};
  };
  for (std::size_t offset = 0; offset <= MAX_RECORD_BYTES;) {
    const int c = Peek(offset);
    if (c == EOF) {
      return scanner.Quoted() ? openQuoteEnd(offset) : RecordExtent{offset, RecordEnd::COMPLETE};
    }
    if (offset == MAX_RECORD_BYTES && (scanner.Quoted() || !IsLineEnd(c))) {
      break;  // `c` would be one byte too many
    }
    const char* bytes = m_buffer.data() + m_begin + offset;
    if (const std::size_t run =
            scanner.TextRun({bytes, std::min(m_end - m_begin, MAX_RECORD_BYTES) - offset})) {
      if (record != nullptr) {
        text.append(bytes, run);
      }
      offset += run;
      continue;
    }
    std::size_t used = 0;
    switch (scanner.Step(c, c == '"' ? Peek(offset + 1) : EOF, used)) {
      case Token::TEXT:
        if (IsLineEnd(c) && quotedLineEnd == std::string_view::npos) {
          quotedLineEnd = offset;
          lengthAtLineEnd = text.size();
        }
        if (record != nullptr) {
          text.push_back(static_cast<char>(c));
        }
        break;
      case Token::QUOTE:
        quotedLineEnd = std::string_view::npos;
        break;
      case Token::DOUBLED_QUOTE:
        if (record != nullptr) {
          text.push_back('"');
        }
        break;
      case Token::SEPARATOR:
        if (record != nullptr) {
          record->EndField();
        }
        break;
      case Token::LINE_END:
        return {offset, RecordEnd::COMPLETE};
    }
    offset += used;
  }
  // A quoted field that has not yet passed a line end runs over the bound like any text.
  if (scanner.Quoted() && quotedLineEnd != std::string_view::npos) {
    return openQuoteEnd(MAX_RECORD_BYTES);
  }
  return {MAX_RECORD_BYTES, RecordEnd::TOO_LONG};
}

CsvDialect CCsvReader::ReadDialect() {
  CsvDialect dialect;
  if (Ensure(BYTE_ORDER_MARK.size()) &&
      std::string_view(m_buffer.data() + m_begin, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
    m_begin += BYTE_ORDER_MARK.size();
    dialect.byteOrderMark = true;
  }
  SkipBlankLines();
  const std::size_t length = ScanRecord(CANDIDATES, nullptr).length;
  dialect.crlf = Peek(length) == '\r' && Peek(length + 1) == '\n';
  dialect.separator = m_separator = DetectSeparator({m_buffer.data() + m_begin, length});
  return dialect;
}

bool CCsvReader::ReadRecord(CCsvRecord& record) {
  SkipBlankLines();
  if (Peek() == EOF) {
    return false;
  }
  record.Clear();
  const RecordExtent extent = ScanRecord({&m_separator, 1}, &record);
  m_begin += extent.length;
  // The line end is left to SkipBlankLines.
  switch (extent.end) {
    case RecordEnd::COMPLETE:
      record.EndField();
      break;
    case RecordEnd::OPEN_QUOTE:
      record.EndField();
      record.m_unterminatedQuote = true;
      break;
    case RecordEnd::TOO_LONG:
      record.Clear();
      record.m_tooLong = true;
      SkipLine();
      break;
  }
  return true;
}

}  // namespace palvenor::batch
