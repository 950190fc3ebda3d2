// The workbook reader on arbitrary bytes (zip, XML and cells all hostile). For each input it must
// not crash, hang or take memory without bound, and:
//   - every record's number cells read as numbers, and its refused cells lie within it;
//   - the batch's status is 2 exactly when it says why, and otherwise 0 or 1;
//   - reading the same bytes again gives the same records and the same message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/csv_writer.h"
#include "batch/xlsx_reader.h"
#include "numtext/number_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The records as text (fields, their kinds and refusals), and the reader's message.
std::string ReadAll(std::string_view bytes) {
  palvenor::batch::CMemoryBytes memory(bytes);
  palvenor::batch::CXlsxReader reader(memory, "");
  palvenor::batch::CCsvRecord record;
  std::string seen;
  while (reader.ReadRecord(record)) {
    Require(record.FromWorkbook());
    for (std::size_t i = 0; i < record.Size(); ++i) {
      if (record.IsNumberCell(i)) Require(palvenor::ParseFieldNumber(record[i]).has_value());
      seen += record[i];
      seen += record.IsNumberCell(i) ? "#" : "";
      if (const auto refusal = record.CellRefusal(i)) seen += "!" + std::string(*refusal);
      seen += '\x1F';
    }
    seen += record.TooLong() ? "<too long>\n" : "\n";
  }
  return seen + "error: " + reader.Error();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Require(ReadAll(bytes) == ReadAll(bytes));

  palvenor::batch::CMemoryBytes memory(bytes);
  palvenor::batch::CXlsxReader reader(memory, "");
  palvenor::batch::CStringSink sink;
  palvenor::batch::CCsvWriter out(sink, ',', false);
  std::string diagnostic;
  const palvenor::batch::ExitStatus status =
      palvenor::batch::RunBatchRows(reader, ',', out, diagnostic);
  if (status == palvenor::batch::USAGE_OR_IO_ERROR) {
    Require(!diagnostic.empty());
  } else {
    Require(diagnostic.empty() &&
            (status == palvenor::batch::ALL_COMPUTED || status == palvenor::batch::SOME_REFUSED));
  }
  return 0;
}
