// Writes rows as a workbook (.xlsx) of one sheet with libxlsxwriter in its constant-memory mode:
// a row goes to disk as it is finished, so memory does not grow with the number of rows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "batch/row_io.h"

namespace palvenor::batch {

// A number field's text read as a spreadsheet shows it: its value, and the decimals that show
// its digits, at most 15 significant ones as a spreadsheet keeps (none: a text with an
// exponent, shown in General). '.' or ',' is the decimal sign; nothing for any other text.
struct ShownNumber {
  double value;
  std::optional<int> decimals;
};
std::optional<ShownNumber> ReadShownNumber(std::string_view text);

// The first row is the header: bold, and frozen so that it stays in view. A NUMBER field that
// reads as a number is a number cell showing its text's digits, its value stored in a text
// that reads back as the same double; any other field is a text cell (a Windows-1254 text in
// UTF-8). Columns are as wide as their longest text.
class CXlsxWriter : public CRowSink {
 public:
  // Writes to `path` (replaced) on Finish; without it, nothing is left there.
  CXlsxWriter(std::string path, std::string_view sheetName);
  ~CXlsxWriter() override;
  CXlsxWriter(const CXlsxWriter&) = delete;
  CXlsxWriter& operator=(const CXlsxWriter&) = delete;

  void Field(std::string_view text, CellKind kind = CellKind::TEXT) override;
  void EndRow() override;
  bool Finish() override;
  bool Good() const override;
  std::string Error() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace palvenor::batch
