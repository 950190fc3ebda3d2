// A coil list as palvenor-calc takes it, for the calculation and the tags alike: a file or
// standard input, a CSV text or a workbook told apart by its first bytes, whatever its name.
#pragma once

#include <functional>
#include <string>

#include "batch/byte_stream.h"
#include "batch/row_io.h"
#include "cli/command_line.h"

namespace palvenor::cli {

struct ListInput {
  std::string path;           // empty or "-": standard input
  std::string sheet;          // --sheet; empty: the first
  bool decimalGiven = false;  // --decimal, which a workbook's numbers have no need of
};

// The list's operand (at most one, checked by the caller) and --sheet; a usage error's text, or
// empty.
std::string ReadListInput(const CommandLine& line, ListInput& input);

// What runs on the list, as the kind it turned out to be; each returns the exit status.
struct ListReaders {
  std::function<int(batch::CByteSource& csv)> csv;
  std::function<int(batch::CRecordSource& sheet)> workbook;
};

// Opens the list and runs the reader for its kind. A list that cannot be opened, or that is
// given options its kind does not take, is reported, with exit status 2.
int ReadList(const ListInput& input, const ListReaders& readers);

}  // namespace palvenor::cli
