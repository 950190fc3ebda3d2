/*
 * Opens a list, reads up to eight bytes to learn its kind and hands it to the caller's CSV or
 * workbook reader. Those bytes must not be lost on a stream that cannot go back: a CSV source
 * serves them again first, and a piped workbook is copied to a temporary file behind them.
 * ReadList closes a file it opened only after the reader has returned, and leaves standard input
 * open.
 */
#include "cli/list_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "batch/xlsx_reader.h"
#include "cli/messages.h"
#include "cli/platform.h"
#include "numtext/ascii_case.h"

namespace palvenor::cli {
namespace {

struct OpenList {
  std::string name;  // for messages
  std::FILE* file;
};

// A CSV text whose first bytes were already read to tell it from a workbook.
class CPrefixedSource : public batch::CByteSource {
 public:
  CPrefixedSource(std::string prefix, const OpenList& list)
      : m_prefix(std::move(prefix)), m_rest(list.file, list.name) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // The prefix goes out by itself, so a call may return less than was asked: with 8 bytes held
    // and 4096 wanted, the first call gives 8 and the next one reads the file.
    if (m_used < m_prefix.size()) {
      const std::size_t count = std::min(size, m_prefix.size() - m_used);
      std::memcpy(buffer, m_prefix.data() + m_used, count);
      m_used += count;
      return count;
    }
    return m_rest.Read(buffer, size);
  }
  std::string Error() const override { return m_rest.Error(); }

 private:
  std::string m_prefix;
  std::size_t m_used = 0;
  batch::CFileSource m_rest;
};

int ReadWorkbook(const ListInput& input, batch::CRandomAccess& bytes, const ListReaders& readers) {
  if (input.decimalGiven) {
    return UsageError("--decimal applies to a CSV list: a workbook's numbers are numbers");
  }
  batch::CXlsxReader reader(bytes, input.sheet);
  return readers.workbook(reader);
}

// Standard input is not seekable, and a zip's directory is at its end: a workbook there is
// first copied to a temporary file.
int ReadPipedWorkbook(const ListInput& input, const OpenList& list, const std::string& head,
                      const ListReaders& readers) {
  std::FILE* copy = std::tmpfile();
  if (copy == nullptr)
    return Fail("cannot keep the workbook from " + list.name + ": no temporary file");
  // The head is written first, because those bytes have already left the pipe.
  bool good = std::fwrite(head.data(), 1, head.size(), copy) == head.size();
  char buffer[1 << 16];
  for (std::size_t read; good && (read = std::fread(buffer, 1, sizeof buffer, list.file)) > 0;) {
    good = std::fwrite(buffer, 1, read, copy) == read;
  }
  // fread gives 0 at the end and on an error alike, so ferror tells them apart. The flush brings
  // out a late write error before the copy is read.
  if (!good || std::ferror(list.file) || std::fflush(copy) != 0) {
    std::fclose(copy);
    return Fail("cannot keep the workbook from " + list.name);
  }
  batch::CFileBytes bytes(copy);
  const int status = ReadWorkbook(input, bytes, readers);
  std::fclose(copy);
  return status;
}

// A workbook (zip or Compound File) by its first bytes, whatever its name; anything else is
// read as CSV, but for a file named .xlsx.
int ReadOpenList(const ListInput& input, const OpenList& list, const ListReaders& readers) {
  // A seek by nothing leaves the position alone and fails on a pipe.
  const bool seekable = std::fseek(list.file, 0, SEEK_CUR) == 0;
  std::string head(8, '\0');
  // Shrinks to what was read, so a short or empty file gets no padding bytes.
  head.resize(std::fread(head.data(), 1, head.size(), list.file));
  if (batch::SniffFileKind(head) != batch::FileKind::OTHER) {
    if (!seekable) return ReadPipedWorkbook(input, list, head, readers);
    batch::CFileBytes bytes(list.file);
    return ReadWorkbook(input, bytes, readers);
  }
  if (!input.sheet.empty())
    return UsageError("--sheet applies to a workbook, and " + list.name + " is none");
  if (EndsWithIgnoringCase(list.name, ".xlsx")) {
    return Fail(list.name + " is not an .xlsx workbook (it is not a zip file)");
  }
  CPrefixedSource source(head, list);
  return readers.csv(source);
}

}  // namespace

std::string ReadListInput(const CommandLine& line, ListInput& input) {
  input.path = line.operands.empty() ? std::string("-") : line.operands[0];
  input.decimalGiven = line.Has(OptionId::DECIMAL);
  if (!line.Has(OptionId::SHEET)) return {};
  input.sheet = line.Value(OptionId::SHEET);
  // An empty name is refused because an empty sheet in ListInput means the first one.
  return input.sheet.empty() ? "--sheet: expected a sheet's name" : std::string();
}

int ReadList(const ListInput& input, const ListReaders& readers) {
  if (input.path.empty() || input.path == "-") {
    return ReadOpenList(input, {"standard input", stdin}, readers);
  }
  const OpenedFile opened = OpenForReading(input.path);
  if (opened.file == nullptr) return Fail("cannot open " + input.path + ": " + opened.error);
  const int status = ReadOpenList(input, {input.path, opened.file}, readers);
  std::fclose(opened.file);
  return status;
}

}  // namespace palvenor::cli
