// The coils to tag: a coil list computed by the batch calculator, or the pieces and slit coils
// of a plan. Numbers reach the tag as palvenor-calc's CSV writes them.
#pragma once

#include <functional>
#include <string>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/plan_table.h"
#include "plan/request.h"
#include "tags/tag_book.h"

namespace palvenor::tags {

// Told about each refused row and each line shortened or left out: "row 3 (coil C-7): ...".
using TagReport = std::function<void(const std::string& message)>;

// The metal's name when the density is one of METALS', else the density in kg/m³.
std::string MetalText(double density);

// Today's date, YYYY-MM-DD, in local time.
std::string TodayText();

struct ListTagOptions {
  double density = STEEL_DENSITY;
  batch::DecimalChoice decimal = batch::DecimalChoice::FROM_FILE;
  std::string date;  // for the rows without a date column
};

// Computes the list as palvenor-calc does and tags each computed row: its number from a column
// named coil (else its row number), its parent from one named parent, its date from one named
// date; every other column not a coil quantity is carried. A refused row gets no tag and is
// reported. The list's sizes must be in mm, m and kg. Status as palvenor-calc's.
batch::ExitStatus TagCoilList(batch::CByteSource& input, const ListTagOptions& options,
                              CTagBook& book, const TagReport& report, std::string& diagnostic);

// The same for a workbook's sheet, its records already split (its numbers have the point).
batch::ExitStatus TagSheetRows(batch::CRecordSource& sheet, const ListTagOptions& options,
                               CTagBook& book, const TagReport& report, std::string& diagnostic);

// The coils a plan makes from the master numbered `master`: cut pieces master-1, master-2...,
// slit coils master-S1, master-S2... (each of a row's count), the scrap not; each made and
// reported as by TagCoilList. Needs metric units.
batch::ExitStatus TagPlan(const PlanTexts& texts, const batch::ResultTable& table,
                          const std::string& master, double density, const std::string& date,
                          CTagBook& book, const TagReport& report);

// The slit coils of a slitting plan for a book of orders: each used master coil as the table
// names it (M1, or M1#2 for the second of a row's coils) gives M1#2-S1, M1#2-S2..., the
// master its parent and the order each is for as a carried line; the trims not. Sizes as the
// master's row computes them, widths and weights as the table's.
batch::ExitStatus TagSlitBookPlan(const SlitBookAnswer& answer, const batch::ResultTable& table,
                                  const std::string& date, CTagBook& book, const TagReport& report);

}  // namespace palvenor::tags
