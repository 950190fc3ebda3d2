// A book of orders in and its slitting plan out, as tables: the CSV files palvenor-calc reads,
// and the plan's rows it writes and the page shows. Knows neither files nor the command line.
#pragma once

#include <string>

#include "batch/byte_stream.h"
#include "batch/plan_table.h"
#include "batch/row_io.h"
#include "plan/request.h"

namespace palvenor::batch {

// A CSV text's first record as the column names and the others as rows (the separator taken
// from the first line, as a coil list's). False with a diagnostic when a record is too long or
// a quote is left open.
bool ReadBookTable(CByteSource& input, BookTable& table, std::string& diagnostic);

// The same from a workbook's sheet, its records already split.
bool ReadBookSheet(CRecordSource& sheet, BookTable& table, std::string& diagnostic);

// master, order, width_mm, count, weight_kg, error: per used master, one row per order slit
// from it (the count of its slit coils, the weight of one) and one whose order is "trim" (the
// trim's width and weight, no count). A master row with a count above 1 names each of its
// coils id#1, id#2, ... A refused book is one row of empty fields and `refusalError`.
ResultTable TabulateSlitBook(const SlitBookAnswer& answer, const std::string& refusalError);

// Where a refusal points, as palvenor-calc names it: "--orders, row 3 (O3)", "--knives", ...
std::string BookRefusalPlace(const SlitBookAnswer& answer);

// One line: scrap kg and % of the masters used, masters used, the linear bound, the proven
// bound and the gap, and the time.
std::string SlitBookSummary(const SlitBookAnswer& answer);

}  // namespace palvenor::batch
