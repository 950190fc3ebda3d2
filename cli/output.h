// Where palvenor-calc's results go: standard output or a file (-o), as CSV or as a workbook
// (--format, or a name ending in .xlsx). A file is written beside its place and put there only
// when the run did not fail, so that a failed run leaves an existing file as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/row_io.h"
#include "cli/command_line.h"

namespace palvenor::cli {

struct OutputChoice {
  std::string path;  // empty: standard output
  bool workbook = false;
};

// From -o/--output and --format; a usage error's text, or empty.
std::string ReadOutputChoice(const CommandLine& line, OutputChoice& choice);

// What a run writes to: CSV's bytes, or a workbook's rows; one of the two is set.
struct Output {
  batch::CByteSink* bytes = nullptr;
  batch::CRowSink* rows = nullptr;
};

using WriteFunction = std::function<batch::ExitStatus(const Output&, std::string&)>;

// Runs `write` into the chosen output and returns its status; for USAGE_OR_IO_ERROR,
// `diagnostic` says what went wrong and no file was put in place.
batch::ExitStatus WriteOutput(const OutputChoice& choice, std::string_view sheetName,
                              const WriteFunction& write, std::string& diagnostic);

// Runs `write` with rows whatever the output: CSV's bytes through a CSV writer.
batch::ExitStatus WriteRows(const Output& output,
                            const std::function<batch::ExitStatus(batch::CRowSink&)>& write);

// Whether the file with the UTF-8 name holds a byte at least. libxlsxwriter and libharu open
// their files by narrow names: where such a name does not reach the file made for them (Windows
// before 10 1903, a name outside the ANSI code page), they write elsewhere and it stays empty,
// which must fail the run rather than be put in place.
bool HoldsBytes(const std::string& utf8Path);

}  // namespace palvenor::cli
