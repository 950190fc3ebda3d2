#include "batch/xlsx_writer.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "batch/double_text.h"
#include "batch/turkish_names.h"
#include "numtext/utf.h"

namespace palvenor::batch {
namespace {

constexpr int SPREADSHEET_DIGITS = 15;
constexpr std::size_t MIN_WIDTH = 8, MAX_WIDTH = 80;
constexpr std::size_t COPY_CHUNK = std::size_t{1} << 16;
// libxlsxwriter's name for the one sheet's part.
constexpr const char* SHEET_PART = "xl/worksheets/sheet1.xml";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters as a column's width counts them: UTF-8 lead bytes.
std::size_t ShownLength(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string CellName(unsigned row, unsigned column) {
  std::string letters;
  for (unsigned c = column + 1; c > 0; c = (c - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  }
  return letters + std::to_string(row + 1);
}

// The shortest text that reads back as `value`.
std::string ShortestText(double value) { return ShortestDoubleText(value); }

// libxlsxwriter prints numbers with "%.16G", which for some doubles needs a 17th digit to read
// back the same: those cells are noted and their values rewritten after it is done. A value
// read from a text of at most 16 digits needs no check: the 16 digits nearest to it are no
// farther from it than that text, so they read back as it too.
bool PrintsExactly(const ShownNumber& number) {
  constexpr int PRINTED_DIGITS = 16;
  if (number.digits <= PRINTED_DIGITS) return true;
  const double value = number.value;
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%.16G", value);
  return std::strtod(text.data(), nullptr) == value;
}

// Copies a zip entry by entry, the sheet's values noted in `fixes` ("<cell> <value>" lines, in
// the sheet's order) put in place of what libxlsxwriter printed.
class CSheetFixer {
 public:
  explicit CSheetFixer(std::FILE* fixes) : m_fixes(fixes) { NextFix(); }

  // Feeds inflated sheet text; `write` takes what is ready.
  template <class Write>
  void Feed(std::string_view bytes, const Write& write) {
    m_pending.append(bytes);
    std::size_t done = 0;
    while (m_haveFix) {
      const std::size_t at = m_pending.find(m_needle, done);
      if (at == std::string::npos) break;
      const std::size_t value = m_pending.find("<v>", at);
      const std::size_t end = value == std::string::npos ? value : m_pending.find("</v>", value);
      if (end == std::string::npos) {
        write(std::string_view(m_pending).substr(done, at - done));
        m_pending.erase(0, at);
        return;
      }
      write(std::string_view(m_pending).substr(done, value + 3 - done));
      write(m_value);
      done = end;
      NextFix();
    }
    // Keep what could be the start of the next cell's name.
    const std::size_t keep = m_haveFix ? std::min(m_pending.size() - done, m_needle.size()) : 0;
    write(std::string_view(m_pending).substr(done, m_pending.size() - done - keep));
    m_pending.erase(0, m_pending.size() - keep);
  }
  template <class Write>
  void End(const Write& write) {
    write(m_pending);
    m_pending.clear();
  }
  bool AllApplied() const { return !m_haveFix; }

 private:
  void NextFix() {
    std::array<char, 64> line{};
    m_haveFix = std::fgets(line.data(), line.size(), m_fixes) != nullptr;
    if (!m_haveFix) return;
    std::string_view text(line.data());
    if (text.ends_with('\n')) text.remove_suffix(1);
    const std::size_t space = text.find(' ');
    m_needle = "<c r=\"" + std::string(text.substr(0, space)) + "\"";
    m_value = std::string(text.substr(space + 1));
  }

  std::FILE* m_fixes;
  bool m_haveFix = false;
  std::string m_needle, m_value, m_pending;
};

bool CopyRaw(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
             const zip_fileinfo& zipInfo, std::vector<char>& buffer) {
  int method = 0, level = 0;
  if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK) return false;
  bool ok = zipOpenNewFileInZip2_64(out, name, &zipInfo, nullptr, 0, nullptr, 0, nullptr, method,
                                    level, 1, info.uncompressed_size >= 0xFFFFFFFFu) == ZIP_OK;
  for (int read; ok && (read = unzReadCurrentFile(in, buffer.data(), buffer.size())) != 0;) {
    ok = read > 0 && zipWriteInFileInZip(out, buffer.data(), static_cast<unsigned>(read)) == ZIP_OK;
  }
  ok = zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK && ok;
  return unzCloseCurrentFile(in) == UNZ_OK && ok;
}

bool CopyFixed(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
               const zip_fileinfo& zipInfo, std::vector<char>& buffer, std::FILE* fixes) {
  if (unzOpenCurrentFile(in) != UNZ_OK) return false;
  // Deflated at the fastest level: this pass comes on top of libxlsxwriter's own.
  bool ok = zipOpenNewFileInZip64(out, name, &zipInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_BEST_SPEED, info.uncompressed_size >= 0xFFFFFFFFu) == ZIP_OK;
  CSheetFixer fixer(fixes);
  const auto write = [&](std::string_view bytes) {
    ok = ok &&
         (bytes.empty() ||
          zipWriteInFileInZip(out, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK);
  };
  for (int read; ok && (read = unzReadCurrentFile(in, buffer.data(), buffer.size())) != 0;) {
    ok = read > 0;
    if (ok) fixer.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(read)), write);
  }
  fixer.End(write);
  ok = zipCloseFileInZip(out) == ZIP_OK && ok && fixer.AllApplied();
  return unzCloseCurrentFile(in) == UNZ_OK && ok;
}

// Writes `path` again as `fixed`, the sheet's values fixed.
bool RewriteWithFixes(const std::string& path, const std::string& fixed, std::FILE* fixes) {
  unzFile in = unzOpen64(path.c_str());
  if (in == nullptr) return false;
  zipFile out = zipOpen64(fixed.c_str(), 0);
  bool ok = out != nullptr;
  std::vector<char> buffer(COPY_CHUNK);
  for (int status = unzGoToFirstFile(in); ok && status == UNZ_OK; status = unzGoToNextFile(in)) {
    std::array<char, 512> name{};
    unz_file_info64 info{};
    ok = unzGetCurrentFileInfo64(in, &info, name.data(), name.size() - 1, nullptr, 0, nullptr, 0) ==
         UNZ_OK;
    zip_fileinfo zipInfo{};
    zipInfo.dosDate = info.dosDate;
    zipInfo.internal_fa = info.internal_fa;
    zipInfo.external_fa = info.external_fa;
    if (ok && std::string_view(name.data()) == SHEET_PART) {
      ok = CopyFixed(in, out, name.data(), info, zipInfo, buffer, fixes);
    } else if (ok) {
      ok = CopyRaw(in, out, name.data(), info, zipInfo, buffer);
    }
  }
  if (out != nullptr) ok = zipClose(out, nullptr) == ZIP_OK && ok;
  unzClose(in);
  return ok;
}

}  // namespace

std::optional<ShownNumber> ReadShownNumber(std::string_view text) {
  // -?(0|[1-9][0-9]*)([.,][0-9]+)?([eE][-+]?[0-9]+)?: a text a number cell shows as it stands
  // (no leading zero, plus sign or bare point, which it would drop).
  std::string plain(text);
  std::size_t i = plain.starts_with('-') ? 1 : 0;
  const std::size_t wholeBegin = i;
  while (i < plain.size() && IsDigit(plain[i])) ++i;
  const std::size_t wholeEnd = i;
  if (wholeEnd == wholeBegin || (plain[wholeBegin] == '0' && wholeEnd - wholeBegin > 1)) {
    return std::nullopt;
  }
  std::size_t point = std::string::npos;
  if (i < plain.size() && (plain[i] == '.' || plain[i] == ',')) {
    plain[i] = '.';
    point = i++;
    const std::size_t fraction = i;
    while (i < plain.size() && IsDigit(plain[i])) ++i;
    if (i == fraction) return std::nullopt;
  }
  const std::size_t mantissaEnd = i;
  const bool exponent = i < plain.size() && (plain[i] == 'e' || plain[i] == 'E');
  if (exponent) {
    i += i + 1 < plain.size() && (plain[i + 1] == '-' || plain[i + 1] == '+') ? 2 : 1;
    const std::size_t digitsBegin = i;
    while (i < plain.size() && IsDigit(plain[i])) ++i;
    if (i == digitsBegin) return std::nullopt;
  }
  if (i != plain.size()) return std::nullopt;
  const std::optional<double> read = ReadDoubleText(plain);
  if (!read || !std::isfinite(*read)) return std::nullopt;
  const double value = *read;
  int digits = 0;
  for (std::size_t k = wholeBegin; k < mantissaEnd; ++k) {
    if (IsDigit(plain[k]) && (digits > 0 || plain[k] != '0')) ++digits;
  }
  if (exponent) return ShownNumber{value, std::nullopt, digits};
  if (point == std::string::npos) {
    // A longer whole number (an order number) would show rounded: it stays text.
    if (digits > SPREADSHEET_DIGITS) return std::nullopt;
    return ShownNumber{value, 0, digits};
  }
  const int written = static_cast<int>(mantissaEnd - point - 1);
  // Significant digits before the point, or zeros after it before the first significant one.
  int allowed = SPREADSHEET_DIGITS;
  if (plain[wholeBegin] != '0') {
    allowed -= static_cast<int>(wholeEnd - wholeBegin);
  } else {
    const std::size_t significant = plain.find_first_not_of('0', point + 1);
    allowed += static_cast<int>(std::min(significant, mantissaEnd) - point - 1);
  }
  return ShownNumber{value, std::clamp(written, 0, std::max(allowed, 0)), digits};
}

struct CXlsxWriter::Impl {
  std::string path;
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
  std::map<int, lxw_format*> decimalFormats;
  std::vector<std::size_t> widths;
  std::FILE* fixes = nullptr;
  bool anyFix = false;
  unsigned row = 0, column = 0;
  std::string error;

  lxw_format* DecimalFormat(int decimals) {
    lxw_format*& format = decimalFormats[decimals];
    if (format == nullptr) {
      format = workbook_add_format(workbook);
      const std::string code = decimals == 0 ? "0" : "0." + std::string(decimals, '0');
      format_set_num_format(format, code.c_str());
    }
    return format;
  }

  void Fail(std::string message) {
    if (error.empty()) error = std::move(message);
  }

  void WriteNumber(const ShownNumber& number) {
    lxw_format* format = row == 0          ? bold
                         : number.decimals ? DecimalFormat(*number.decimals)
                                           : nullptr;
    const lxw_error status = worksheet_write_number(sheet, row, column, number.value, format);
    if (status != LXW_NO_ERROR) {
      Fail(std::string("cannot write the workbook ") + path + ": " + lxw_strerror(status));
      return;
    }
    if (!PrintsExactly(number)) {
      if (fixes == nullptr) fixes = std::tmpfile();
      anyFix = true;
      if (fixes == nullptr || std::fprintf(fixes, "%s %s\n", CellName(row, column).c_str(),
                                           ShortestText(number.value).c_str()) < 0) {
        Fail("cannot write the workbook " + path + ": no room for a temporary file");
      }
    }
  }

  void WriteText(std::string_view text) {
    const std::string utf8 = IsUtf8(text) ? std::string(text) : Windows1254ToUtf8(text);
    const lxw_error status =
        worksheet_write_string(sheet, row, column, utf8.c_str(), row == 0 ? bold : nullptr);
    if (status == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
      Fail("row " + std::to_string(row + 1) +
           " has a field longer than a workbook's cell holds (32,767 characters): write CSV");
    } else if (status != LXW_NO_ERROR) {
      Fail(std::string("cannot write the workbook ") + path + ": " + lxw_strerror(status));
    }
  }
};

CXlsxWriter::CXlsxWriter(std::string path, std::string_view sheetName)
    : m_impl(std::make_unique<Impl>()) {
  Impl& impl = *m_impl;
  impl.path = std::move(path);
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE;
  impl.workbook = workbook_new_opt(impl.path.c_str(), &options);
  if (impl.workbook != nullptr) {
    impl.sheet = workbook_add_worksheet(impl.workbook, std::string(sheetName).c_str());
  }
  if (impl.sheet == nullptr) {
    impl.Fail("cannot write the workbook " + impl.path);
    return;
  }
  impl.bold = workbook_add_format(impl.workbook);
  format_set_bold(impl.bold);
  worksheet_freeze_panes(impl.sheet, 1, 0);
}

CXlsxWriter::~CXlsxWriter() {
  Impl& impl = *m_impl;
  if (impl.workbook != nullptr) lxw_workbook_free(impl.workbook);
  if (impl.fixes != nullptr) std::fclose(impl.fixes);
}

void CXlsxWriter::Field(std::string_view text, CellKind kind) {
  Impl& impl = *m_impl;
  if (!impl.error.empty()) return;
  if (impl.row >= LXW_ROW_MAX || impl.column >= LXW_COL_MAX) {
    impl.Fail(
        "the result has more rows or columns than a workbook's sheet holds (1,048,576 "
        "rows, 16,384 columns): write CSV");
    return;
  }
  if (impl.column >= impl.widths.size()) impl.widths.resize(impl.column + 1, MIN_WIDTH);
  std::size_t& width = impl.widths[impl.column];
  width = std::max(width, std::min(ShownLength(text) + 2, MAX_WIDTH));
  if (!text.empty()) {
    const std::optional<ShownNumber> number =
        kind == CellKind::NUMBER ? ReadShownNumber(text) : std::nullopt;
    if (number) {
      impl.WriteNumber(*number);
    } else {
      impl.WriteText(text);
    }
  }
  ++impl.column;
}

void CXlsxWriter::EndRow() {
  ++m_impl->row;
  m_impl->column = 0;
}

bool CXlsxWriter::Finish() {
  Impl& impl = *m_impl;
  if (!impl.error.empty() || impl.workbook == nullptr) return false;
  for (std::size_t c = 0; c < impl.widths.size(); ++c) {
    worksheet_set_column(impl.sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                         static_cast<double>(impl.widths[c]), nullptr);
  }
  const lxw_error status = workbook_close(impl.workbook);
  impl.workbook = nullptr;
  if (status != LXW_NO_ERROR) {
    impl.Fail("cannot write the workbook " + impl.path + ": " + lxw_strerror(status));
    return false;
  }
  if (impl.anyFix) {
    const std::string fixed = impl.path + ".digits";
    std::rewind(impl.fixes);
    std::error_code ignored;
    if (std::fflush(impl.fixes) != 0 || !RewriteWithFixes(impl.path, fixed, impl.fixes)) {
      std::filesystem::remove(fixed, ignored);
      impl.Fail("cannot write the workbook " + impl.path + " (its numbers' last digits)");
      return false;
    }
    std::filesystem::rename(fixed, impl.path, ignored);
    if (ignored) {
      impl.Fail("cannot write the workbook " + impl.path + ": " + ignored.message());
      return false;
    }
  }
  return true;
}

bool CXlsxWriter::Good() const { return m_impl->error.empty(); }

std::string CXlsxWriter::Error() const { return m_impl->error; }

}  // namespace palvenor::batch
