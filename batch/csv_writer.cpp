/*
 * Builds CSV rows in a memory buffer and passes them to the sink in blocks. Field puts a separator
 * before every field but a row's first, and EndRow resets that. Sink failures are remembered
 * rather than returned at once, so callers learn of them from Finish, which must come last to send
 * the remainder.
 */
#include "batch/csv_writer.h"

namespace palvenor::batch {
namespace {

constexpr std::size_t DRAIN_THRESHOLD = std::size_t{1} << 16;

}  // namespace

CCsvWriter::CCsvWriter(CByteSink& sink, char separator, bool crlf)
    : m_sink(sink), m_separator(separator), m_lineEnd(crlf ? "\r\n" : "\n") {
  m_buffer.reserve(2 * DRAIN_THRESHOLD);
}

void CCsvWriter::WriteByteOrderMark() { m_buffer.append("\xEF\xBB\xBF"); }

void CCsvWriter::Field(std::string_view text, CellKind /*kind*/) {
  if (m_rowStarted) {
    m_buffer.push_back(m_separator);
  }
  m_rowStarted = true;
  // Quotes are doubled inside a quoted field: 5" pipe is written as "5"" pipe".
  if (!NeedsQuotes(text)) {
    m_buffer.append(text);
  } else {
    m_buffer.push_back('"');
    for (char c : text) {
      if (c == '"') {
        m_buffer.push_back('"');
      }
      m_buffer.push_back(c);
    }
    m_buffer.push_back('"');
  }
  // A row of a million fields goes out in blocks too.
  if (m_buffer.size() >= DRAIN_THRESHOLD) {
    Drain();
  }
}

// A plain loop: find_first_of calls memchr once per character, which showed in profiles.
bool CCsvWriter::NeedsQuotes(std::string_view text) const {
  for (char c : text) {
    if (c == m_separator || c == '"' || c == '\r' || c == '\n') {
      return true;
    }
  }
  return false;
}

void CCsvWriter::EndRow() {
  m_buffer.append(m_lineEnd);
  m_rowStarted = false;
  if (m_buffer.size() >= DRAIN_THRESHOLD) {
    Drain();
  }
}

void CCsvWriter::Drain() {
  if (m_good && !m_buffer.empty()) {
    m_good = m_sink.Write(m_buffer);
  }
  // Cleared even after a failure, so the buffer does not keep growing while the caller goes on
  // writing rows.
  m_buffer.clear();
}

bool CCsvWriter::Finish() {
  Drain();
  if (m_good) {
    m_good = m_sink.Flush();
  }
  return m_good;
}

}  // namespace palvenor::batch
