// Writes CSV rows into a large buffer that goes to the sink in big blocks.
#pragma once

#include <string>
#include <string_view>

#include "cli/byte_stream.h"

namespace palvenor::cli {

class CsvWriter {
 public:
  CsvWriter(ByteSink& sink, char separator, bool crlf);

  void WriteByteOrderMark();
  // Adds one field to the current row, quoted when it holds the separator, a quote, CR or LF.
  void Field(std::string_view text);
  void EndRow();
  // Hands everything buffered to the sink and flushes it. False once any write has failed.
  bool Finish();
  // False once a write has failed; writing on is then pointless.
  bool Good() const { return good_; }

 private:
  bool NeedsQuotes(std::string_view text) const;
  void Drain();

  ByteSink& sink_;
  char separator_;
  std::string_view lineEnd_;
  std::string buffer_;
  bool rowStarted_ = false;
  bool good_ = true;
};

}  // namespace palvenor::cli
