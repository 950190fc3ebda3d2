// Writes CSV rows into a large buffer that goes to the sink in big blocks.
#pragma once

#include <string>
#include <string_view>

#include "batch/byte_stream.h"
#include "batch/row_io.h"

namespace palvenor::batch {

class CCsvWriter : public CRowSink {
 public:
  CCsvWriter(CByteSink& sink, char separator, bool crlf);

  void WriteByteOrderMark();
  // Adds one field to the current row, quoted when it holds the separator, a quote, CR or LF.
  void Field(std::string_view text, CellKind kind = CellKind::TEXT) override;
  void EndRow() override;
  // Hands everything buffered to the sink and flushes it. False once any write has failed.
  bool Finish() override;
  // False once a write has failed; writing on is then pointless.
  bool Good() const override { return m_good; }
  std::string Error() const override { return m_sink.Error(); }

 private:
  bool NeedsQuotes(std::string_view text) const;
  void Drain();

  CByteSink& m_sink;
  char m_separator;
  std::string_view m_lineEnd;
  std::string m_buffer;
  bool m_rowStarted = false;
  bool m_good = true;
};

}  // namespace palvenor::batch
