/*
 * Turns non-empty fields into number or text cells of one open sheet and keeps a width for each
 * column. Field reads a NUMBER text with ReadShownNumber and hands the outcome to Impl's
 * WriteNumber or WriteText, which write at the current row and column; EndRow moves on to the next
 * row. The first failure stays in Impl::error, and from then on fields are ignored and Finish
 * refuses. Finish comes last and once: it sets the column widths, then closes the workbook.
 */
#include "batch/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "batch/double_text.h"
#include "batch/turkish_names.h"
#include "numtext/utf.h"

namespace palvenor::batch {
namespace {

constexpr int SPREADSHEET_DIGITS = 15;
constexpr std::size_t MIN_WIDTH = 8, MAX_WIDTH = 80;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters as a column's width counts them: UTF-8 lead bytes.
std::size_t ShownLength(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // A byte of the form 10xxxxxx continues a character, so a "ş" stored in two bytes counts once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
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
  // Refuses "", "-", ".5" and "007", but lets "0" and "0,5" through.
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
  // Anything left over means the text is more than a number: "1.234,5" stops at its comma and "12
  // mm" at its space, so both stay text.
  if (i != plain.size()) return std::nullopt;
  const std::optional<double> read = ReadDoubleText(plain);
  if (!read || !std::isfinite(*read)) return std::nullopt;
  const double value = *read;
  if (exponent) return ShownNumber{value, std::nullopt};
  if (point == std::string::npos) {
    // A longer whole number (an order number) would show rounded: it stays text.
    if (wholeEnd - wholeBegin > SPREADSHEET_DIGITS) return std::nullopt;
    return ShownNumber{value, 0};
  }
  const int written = static_cast<int>(mantissaEnd - point - 1);
  // Significant digits before the point, or zeros after it before the first significant one.
  int allowed = SPREADSHEET_DIGITS;
  if (plain[wholeBegin] != '0') {
    allowed -= static_cast<int>(wholeEnd - wholeBegin);
  } else {
    // Leading zeros use up none of the 15 digits: 0.00123 may show 15 + 2 = 17 decimals and so
    // keeps its 5. In 0.000 the search finds no digit and gives npos, which min turns into the
    // mantissa's end.
    const std::size_t significant = plain.find_first_not_of('0', point + 1);
    allowed += static_cast<int>(std::min(significant, mantissaEnd) - point - 1);
  }
  // 1234567890123.456 has 13 digits before its point, so 2 of its 3 decimals show. With more than
  // 15 there, allowed is negative; max keeps clamp's upper bound from falling below its lower one,
  // which would be undefined.
  return ShownNumber{value, std::clamp(written, 0, std::max(allowed, 0))};
}

struct CXlsxWriter::Impl {
  std::string path;
  lxw_workbook* workbook = nullptr;
  // Belongs to the workbook, as the formats do, and is gone once the workbook is closed or freed.
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
  std::map<int, lxw_format*> decimalFormats;
  std::vector<std::size_t> widths;
  unsigned row = 0, column = 0;
  std::string error;

  lxw_format* DecimalFormat(int decimals) {
    // A reference into the map: a new key starts as nullptr and is filled in below, so cells with
    // the same number of decimals share one format.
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
    // A number in the header is bold and gets no decimals format; below it, nullptr leaves the
    // cell in General.
    lxw_format* format = row == 0          ? bold
                         : number.decimals ? DecimalFormat(*number.decimals)
                                           : nullptr;
    const lxw_error status = worksheet_write_number(sheet, row, column, number.value, format);
    if (status != LXW_NO_ERROR) {
      Fail(std::string("cannot write the workbook ") + path + ": " + lxw_strerror(status));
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
  // In this mode a finished row cannot be written to again, which holds here because Field and
  // EndRow only move forward. The column widths can still wait for Finish, as the library writes
  // them on closing.
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE;
  impl.workbook = workbook_new_opt(impl.path.c_str(), &options);
  if (impl.workbook != nullptr) {
    impl.sheet = workbook_add_worksheet(impl.workbook, std::string(sheetName).c_str());
  }
  // One test covers both failures, since without a workbook the sheet stays null too. A workbook
  // that did open is left to the destructor.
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
  // Still set if Finish was not called or refused; freeing it drops the rows without writing the
  // workbook to path.
  if (impl.workbook != nullptr) lxw_workbook_free(impl.workbook);
}

void CXlsxWriter::Field(std::string_view text, CellKind kind) {
  Impl& impl = *m_impl;
  if (!impl.error.empty()) return;
  // Both count from 0, so a column of 16,384 is already one past the last.
  if (impl.row >= LXW_ROW_MAX || impl.column >= LXW_COL_MAX) {
    impl.Fail(
        "the result has more rows or columns than a workbook's sheet holds (1,048,576 "
        "rows, 16,384 columns): write CSV");
    return;
  }
  if (impl.column >= impl.widths.size()) impl.widths.resize(impl.column + 1, MIN_WIDTH);
  std::size_t& width = impl.widths[impl.column];
  // 3 characters give a width of 8, 20 give 22 and 100 give 80.
  width = std::max(width, std::min(ShownLength(text) + 2, MAX_WIDTH));
  // An empty field writes no cell but still takes up its column, so the next one lands under its
  // own header.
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
  // workbook_close frees the workbook even when it fails, so the pointer is cleared before the
  // status is looked at; otherwise the destructor would free it a second time.
  impl.workbook = nullptr;
  if (status != LXW_NO_ERROR) {
    impl.Fail("cannot write the workbook " + impl.path + ": " + lxw_strerror(status));
    return false;
  }
  return true;
}

bool CXlsxWriter::Good() const { return m_impl->error.empty(); }

std::string CXlsxWriter::Error() const { return m_impl->error; }

}  // namespace palvenor::batch
