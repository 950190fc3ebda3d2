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
  const char specials[] = {separator_, '"', '\r', '\n'};
  if (text.find_first_of(std::string_view(specials, sizeof specials)) == std::string_view::npos) {
    buffer_.append(text);
    return;
  }
  buffer_.push_back('"');
  for (char c : text) {
    if (c == '"') {
      buffer_.push_back('"');
    }
    buffer_.push_back(c);
  }
  buffer_.push_back('"');
}

void CsvWriter::EndRow() {
  buffer_.append(lineEnd_);
  rowStarted_ = false;
  if (buffer_.size() >= kDrainThreshold) {
    Drain();
  }
}

void CsvWriter::Drain() {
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
