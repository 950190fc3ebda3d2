/*
 * Builds CSV text in one string and passes it to the sink once 64 KiB have gathered, checked after
 * each field and each row. A separator goes before each field but a row's first, so EndRow adds
 * only the line end. Finish must be called last, as nothing else sends out the remainder.
 */
#include "cli/csv_writer.h"

namespace palvenor::cli {
namespace {

constexpr std::size_t kDrainThreshold = std::size_t{1} << 16;

}  // namespace

CsvWriter::CsvWriter(ByteSink& sink, char separator, bool crlf)
    : sink_(sink), separator_(separator), lineEnd_(crlf ? "\r\n" : "\n") {
  buffer_.reserve(2 * kDrainThreshold);
}

void CsvWriter::WriteByteOrderMark() { buffer_.append("\xEF\xBB\xBF"); }

void CsvWriter::Field(std::string_view text) {
  if (rowStarted_) {
    buffer_.push_back(separator_);
  }
  rowStarted_ = true;
  if (!NeedsQuotes(text)) {
    buffer_.append(text);
  } else {
    buffer_.push_back('"');
    for (char c : text) {
      if (c == '"') {
        buffer_.push_back('"');
      }
      buffer_.push_back(c);
    }
    buffer_.push_back('"');
  }
  // A row of a million fields goes out in blocks too.
  if (buffer_.size() >= kDrainThreshold) {
    Drain();
  }
}

// A plain loop: find_first_of calls memchr once per character, which showed in profiles.
bool CsvWriter::NeedsQuotes(std::string_view text) const {
  for (char c : text) {
    if (c == separator_ || c == '"' || c == '\r' || c == '\n') {
      return true;
    }
  }
  return false;
}

void CsvWriter::EndRow() {
  buffer_.append(lineEnd_);
  rowStarted_ = false;
  if (buffer_.size() >= kDrainThreshold) {
    Drain();
  }
}

void CsvWriter::Drain() {
  // After a failed write later blocks are dropped unsent, but the buffer is still emptied, so it
  // cannot grow without end.
  if (good_ && !buffer_.empty()) {
    good_ = sink_.Write(buffer_);
  }
  buffer_.clear();
}

bool CsvWriter::Finish() {
  Drain();
  if (good_) {
    good_ = sink_.Flush();
  }
  return good_;
}

}  // namespace palvenor::cli
