/*
 * Carries a run's results to standard output or a file, as CSV bytes or workbook rows, around a
 * callback that produces them. ReadOutputChoice settles place and format first; WriteOutput then
 * opens the destination, hands the callback an Output with one member set, and acts on the status
 * it returns. Results for a named file go to a CPendingFile, which is closed before Keep renames
 * it over the destination. A workbook goes through such a file even when it is meant for standard
 * output.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "batch/csv_writer.h"
#include "batch/xlsx_writer.h"
#include "cli/platform.h"
#include "numtext/ascii_case.h"

namespace palvenor::cli {
namespace {

using batch::ExitStatus;
using batch::USAGE_OR_IO_ERROR;

bool HasWorkbookName(std::string_view path) { return EndsWithIgnoringCase(path, ".xlsx"); }

// A new file beside `destination` (the same folder, so that putting it in place is a rename),
// removed unless kept.
class CPendingFile {
 public:
  // Draws up to 100 random names. CreateNewFile refuses a name that exists, so another is tried
  // only for EEXIST; a missing folder, for example, would fail the same way each time.
  explicit CPendingFile(const std::string& destination) {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_file == nullptr; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
      m_path = destination + suffix;
      OpenedFile opened = CreateNewFile(m_path);
      m_file = opened.file;
      m_error = opened.error;
      if (m_file == nullptr && errno != EEXIST) break;
    }
    // Without a file of its own the object must forget the last name tried, or the destructor
    // would remove somebody else's file.
    if (m_file == nullptr) m_path.clear();
  }
  ~CPendingFile() {
    Close();
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  CPendingFile(const CPendingFile&) = delete;
  CPendingFile& operator=(const CPendingFile&) = delete;

  bool IsOpen() const { return m_file != nullptr; }
  const std::string& Error() const { return m_error; }
  std::FILE* File() const { return m_file; }
  const std::string& Path() const { return m_path; }
  // False when the bytes could not all be written.
  bool Close() {
    // A file already closed counts as success, so the destructor may call this again. fclose
    // writes out what is still buffered, so a full disk may show only here.
    if (m_file == nullptr) return true;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed;
  }
  // Puts the file in place of `destination`; an empty text, or why not.
  std::string Keep(const std::string& destination) {
    // On failure m_path stays set and the destructor removes the file; on success it is cleared,
    // as the name no longer belongs to this object.
    std::string error = ReplaceFile(m_path, destination);
    if (error.empty()) m_path.clear();
    return error;
  }

 private:
  std::FILE* m_file = nullptr;
  std::string m_path;
  std::string m_error;
};

// A workbook written to a pending file; to standard output it is then copied there.
ExitStatus WriteWorkbook(const OutputChoice& choice, std::string_view sheetName,
                         const WriteFunction& write, std::string& diagnostic) {
  // If the temporary folder cannot be found, the path is empty and the workbook's pending file
  // lands in the current folder.
  std::error_code ignored;
  const std::string place =
      choice.path.empty()
          ? (std::filesystem::temp_directory_path(ignored) / "palvenor-calc.xlsx").string()
          : choice.path;
  CPendingFile pending(place);
  if (!pending.IsOpen()) {
    diagnostic = "cannot write " + place + ": " + pending.Error();
    return USAGE_OR_IO_ERROR;
  }
  // The workbook writer takes a path, not a handle; the empty file stays behind to hold the name.
  pending.Close();
  ExitStatus status;
  {
    // The inner block destroys the writer before the file is checked, renamed or read back.
    batch::CXlsxWriter workbook(pending.Path(), sheetName);
    status = write(Output{nullptr, &workbook}, diagnostic);
  }
  if (status == USAGE_OR_IO_ERROR) return status;
  if (!HoldsBytes(pending.Path())) {
    diagnostic = "cannot write " + place + ": the workbook did not reach it";
    return USAGE_OR_IO_ERROR;
  }
  if (!choice.path.empty()) {
    const std::string error = pending.Keep(choice.path);
    if (!error.empty()) {
      diagnostic = "cannot write " + choice.path + ": " + error;
      return USAGE_OR_IO_ERROR;
    }
    return status;
  }
  const OpenedFile written = OpenForReading(pending.Path());
  batch::CFileSink out(stdout, "standard output");
  bool good = written.file != nullptr;
  char buffer[1 << 16];
  // Copies in pieces of 64 KiB: 150000 bytes go out as 65536, 65536 and 18928, and the next read
  // returns 0 and ends the loop.
  for (std::size_t read; good && (read = std::fread(buffer, 1, sizeof buffer, written.file)) > 0;) {
    good = out.Write(std::string_view(buffer, read));
  }
  if (written.file != nullptr) std::fclose(written.file);
  if (!good || !out.Flush()) {
    diagnostic = written.file == nullptr ? "cannot read back " + pending.Path() : out.Error();
    return USAGE_OR_IO_ERROR;
  }
  return status;
}

}  // namespace

bool HoldsBytes(const std::string& utf8Path) {
  // One byte read is enough to tell; a file that cannot be opened counts as holding none.
  const OpenedFile opened = OpenForReading(utf8Path);
  if (opened.file == nullptr) return false;
  const bool any = std::fgetc(opened.file) != EOF;
  std::fclose(opened.file);
  return any;
}

std::string ReadOutputChoice(const CommandLine& line, OutputChoice& choice) {
  if (line.Has(OptionId::OUTPUT)) {
    choice.path = line.Value(OptionId::OUTPUT);
    // An empty name is refused before "-" is turned into one, since an empty path stands for
    // standard output from here on.
    if (choice.path.empty()) return "--output: expected a file name";
    if (choice.path == "-") choice.path.clear();
  }
  choice.workbook = HasWorkbookName(choice.path);
  if (line.Has(OptionId::FORMAT)) {
    const std::string& format = line.Value(OptionId::FORMAT);
    if (format != "csv" && format != "xlsx") {
      return "--format: expected csv or xlsx, not '" + format + "'";
    }
    // --format outranks the name: "-o a.xlsx --format csv" writes CSV into a.xlsx.
    choice.workbook = format == "xlsx";
  }
  return {};
}

ExitStatus WriteOutput(const OutputChoice& choice, std::string_view sheetName,
                       const WriteFunction& write, std::string& diagnostic) {
  if (choice.workbook) return WriteWorkbook(choice, sheetName, write, diagnostic);
  if (choice.path.empty()) {
    // Nothing is held back here: rows written before a failure have already gone out.
    batch::CFileSink out(stdout, "standard output");
    return write(Output{&out, nullptr}, diagnostic);
  }
  CPendingFile pending(choice.path);
  if (!pending.IsOpen()) {
    diagnostic = "cannot write " + choice.path + ": " + pending.Error();
    return USAGE_OR_IO_ERROR;
  }
  ExitStatus status;
  {
    // The sink uses the pending file's handle, so its block ends before Close.
    batch::CFileSink out(pending.File(), choice.path);
    status = write(Output{&out, nullptr}, diagnostic);
  }
  // Only this status drops the file; with any other, the results are put in place and the status
  // is passed on.
  if (status == USAGE_OR_IO_ERROR) return status;
  if (!pending.Close()) {
    diagnostic = "cannot write " + choice.path + ": " + std::strerror(errno);
    return USAGE_OR_IO_ERROR;
  }
  const std::string error = pending.Keep(choice.path);
  if (!error.empty()) {
    diagnostic = "cannot write " + choice.path + ": " + error;
    return USAGE_OR_IO_ERROR;
  }
  return status;
}

ExitStatus WriteRows(const Output& output,
                     const std::function<ExitStatus(batch::CRowSink&)>& write) {
  if (output.rows != nullptr) return write(*output.rows);
  // Needs output.bytes to be set whenever output.rows is not.
  batch::CCsvWriter csv(*output.bytes, ',', false);
  return write(csv);
}

}  // namespace palvenor::cli
