// Reads a workbook's (.xlsx) sheet as rows of texts, the fields a CSV row of the same coils
// would give, so that the batch calculator treats both alike. minizip unpacks the parts through
// callbacks (a file or bytes in memory), expat parses them, and the sheet is parsed one row at a
// time, so memory does not grow with the number of rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "batch/csv_reader.h"
#include "batch/row_io.h"

namespace palvenor::batch {

// Limits against hostile workbooks. A part may inflate to MAX_INFLATE_RATIO times its
// compressed size once past RATIO_FREE_BYTES (a sheet of repeated numbers compresses about
// 20:1; a zip bomb 1000:1 and more), and never past MAX_PART_BYTES.
inline constexpr std::uint64_t MAX_INFLATE_RATIO = 200;
inline constexpr std::uint64_t RATIO_FREE_BYTES = std::uint64_t{16} << 20;
inline constexpr std::uint64_t MAX_PART_BYTES = std::uint64_t{4} << 30;
// The shared strings are held whole, as cells refer to them by number: their text and 8 bytes
// of bookkeeping each, at most this much.
inline constexpr std::uint64_t MAX_SHARED_STRINGS_BYTES = std::uint64_t{64} << 20;
// Parts a workbook may hold: a real one has tens.
inline constexpr std::uint64_t MAX_PARTS = 10000;
// A sheet's columns end at XFD.
inline constexpr std::size_t MAX_COLUMNS = 16384;

// What a file's first bytes show it to be.
enum class FileKind {
  ZIP,       // an .xlsx (or an .ods, or any zip)
  COMPOUND,  // a Compound File: an .xls, or an encrypted .xlsx
  OTHER,     // text, such as CSV
};
FileKind SniffFileKind(std::string_view firstBytes);

// Bytes read at any offset: what a zip needs, its directory being at its end.
class CRandomAccess {
 public:
  virtual ~CRandomAccess() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads up to `size` bytes at `offset`; how many were read.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

class CMemoryBytes : public CRandomAccess {
 public:
  explicit CMemoryBytes(std::string_view bytes) : m_bytes(bytes) {}
  std::uint64_t Size() const override { return m_bytes.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;

 private:
  std::string_view m_bytes;
};

// A seekable FILE* it does not own.
class CFileBytes : public CRandomAccess {
 public:
  explicit CFileBytes(std::FILE* file);
  std::uint64_t Size() const override { return m_size; }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;

 private:
  std::FILE* m_file;
  std::uint64_t m_size = 0;
};

// The rows of one sheet: the first, or the one named `sheet`. Number cells give their value's
// text (as stored), text cells their text, a formula its cached value; a date, an error value
// or a formula without a value gives a field that CellRefusal explains. Rows are as wide as
// the first (missing cells are empty fields) or as their last non-empty cell; empty rows are
// skipped. A workbook that cannot be read (not an .xlsx, damaged, hostile) gives no rows and
// Error() says why, naming the format where it is another one.
class CXlsxReader : public CRecordSource {
 public:
  CXlsxReader(CRandomAccess& bytes, std::string_view sheet);
  ~CXlsxReader() override;
  CXlsxReader(const CXlsxReader&) = delete;
  CXlsxReader& operator=(const CXlsxReader&) = delete;

  bool ReadRecord(CCsvRecord& record) override;
  std::string Error() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace palvenor::batch
