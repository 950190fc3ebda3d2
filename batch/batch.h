// The batch calculator: coils as CSV rows in, the same rows with length, weight and a refusal
// message out. Checks and digits are the calculator window's own. With named columns a row
// may give a length or a weight instead of the outer diameter, in millimetres or inches.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "batch/byte_stream.h"
#include "batch/coil_row.h"
#include "batch/decimal_text.h"
#include "batch/plan_table.h"
#include "batch/row_io.h"
#include "numtext/input_limits.h"
#include "plan/metal.h"

namespace palvenor::batch {

enum ExitStatus : int {
  ALL_COMPUTED = 0,
  SOME_REFUSED = 1,
  USAGE_OR_IO_ERROR = 2,
};

// Column names of the four inputs when the input has no header line.
inline constexpr std::array<std::string_view, INPUT_FIELD_COUNT> DEFAULT_COLUMN_NAMES = {
    "outer_diameter_mm", "inner_diameter_mm", "width_mm", "thickness_mm"};

// How many rows of a run were computed and how many refused (the page shows them).
struct BatchCounts {
  unsigned long long computed = 0;
  unsigned long long refused = 0;
};

// Reads CSV coils from `input` and writes the result CSV to `output`, one row per record.
// Returns the exit status; for USAGE_OR_IO_ERROR `diagnostic` says what went wrong. With
// `counts`, also counts the rows written. The density (kg/m³, already checked) weighs every
// row. Numbers are read and results written with the decimal sign `decimal` chooses; from the
// file, a ';' or tab list takes the sign the first of its first data rows to show one shows
// (a comma, where that row shows both), else the comma under a Turkish header, else the point.
ExitStatus RunBatch(CByteSource& input, CByteSink& output, std::string& diagnostic,
                    BatchCounts* counts = nullptr, double density = STEEL_DENSITY,
                    DecimalChoice decimal = DecimalChoice::FROM_FILE);

// The same, written as rows (a workbook).
ExitStatus RunBatch(CByteSource& input, CRowSink& out, std::string& diagnostic,
                    BatchCounts* counts = nullptr, double density = STEEL_DENSITY,
                    DecimalChoice decimal = DecimalChoice::FROM_FILE);

// The same for records already split, from a CSV text or a workbook's sheet, written to `out`.
// `separator` is the list's (',' for a workbook): a ';' or tab list may show a decimal comma.
ExitStatus RunBatchRows(CRecordSource& input, char separator, CRowSink& out,
                        std::string& diagnostic, BatchCounts* counts = nullptr,
                        double density = STEEL_DENSITY,
                        DecimalChoice decimal = DecimalChoice::FROM_FILE);

// One coil from four texts (D, d, G, t), written as a result CSV with the default header.
ExitStatus RunSingleCoil(const std::array<std::string_view, INPUT_FIELD_COUNT>& texts,
                         CByteSink& output, std::string& diagnostic,
                         double density = STEEL_DENSITY);
ExitStatus RunSingleCoil(const std::array<std::string_view, INPUT_FIELD_COUNT>& texts,
                         CRowSink& out, std::string& diagnostic, double density = STEEL_DENSITY);

// One coil from its quantities' texts (CoilQuantity order) giving `given` (outer diameter,
// length or weight), written as a result CSV: the six columns in the settings' units, then
// error.
ExitStatus RunNamedCoil(const std::array<std::string_view, COIL_QUANTITY_COUNT>& texts,
                        CoilQuantity given, const CoilSettings& settings, CByteSink& output,
                        std::string& diagnostic);
ExitStatus RunNamedCoil(const std::array<std::string_view, COIL_QUANTITY_COUNT>& texts,
                        CoilQuantity given, const CoilSettings& settings, CRowSink& out,
                        std::string& diagnostic);

// A plan's table as CSV; a refused request as one row of empty fields and `refusalError`.
ExitStatus WriteResultTable(const ResultTable& table, std::string_view refusalError,
                            CByteSink& output, std::string& diagnostic);
ExitStatus WriteResultTable(const ResultTable& table, std::string_view refusalError, CRowSink& out,
                            std::string& diagnostic);

}  // namespace palvenor::batch
