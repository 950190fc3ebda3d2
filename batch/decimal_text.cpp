/*
 * Rewrites number texts between a list's decimal sign and the point, and tells which sign or digit
 * grouping a text shows. Both questions are answered by rewriting the text and handing it to
 * ParseFieldNumber, so that function alone decides what a number is. Nothing is kept between
 * calls.
 */
#include "batch/decimal_text.h"

#include <array>

#include "numtext/number_text.h"

namespace palvenor::batch {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Marks spreadsheets put between groups of digits: the point or the comma, blanks, the
// apostrophe, and the no-break spaces in UTF-8 (U+00A0, U+202F) and in Windows-1254 (A0).
constexpr std::array<std::string_view, 7> GROUP_MARKS = {
    ".", ",", " ", "'", "\xC2\xA0", "\xE2\x80\xAF", "\xA0"};

}  // namespace

std::string WindowNumberText(std::string_view text, DecimalSign sign) {
  std::string swapped(text);
  if (sign == DecimalSign::COMMA) {
    for (char& c : swapped) {
      // Both signs change in one pass, as two replacements in turn would merge them: 1.300,5
      // becomes 1,300.5.
      if (c == ',') {
        c = '.';
      } else if (c == '.') {
        c = ',';
      }
    }
  }
  return swapped;
}

std::string ListNumberText(std::string text, DecimalSign sign) {
  if (sign == DecimalSign::COMMA) {
    for (char& c : text) {
      if (c == '.') c = ',';
    }
  }
  return text;
}

std::optional<DecimalSign> ShownDecimalSign(std::string_view text) {
  if (text.find(',') != std::string_view::npos) {
    // A second comma, or a point beside the comma, leaves the sign open. A lone comma decides even
    // in 1,300, which is read as 1.300.
    if (text.find('.') == std::string_view::npos && text.find(',') == text.rfind(',') &&
        ParseFieldNumber(WindowNumberText(text, DecimalSign::COMMA))) {
      return DecimalSign::COMMA;
    }
    return std::nullopt;
  }
  if (text.find('.') != std::string_view::npos && ParseFieldNumber(text)) {
    return DecimalSign::POINT;
  }
  return std::nullopt;
}

bool IsGroupedNumber(std::string_view text, DecimalSign sign) {
  if (ParseFieldNumber(WindowNumberText(text, sign))) return false;
  const std::string_view decimalMark = sign == DecimalSign::COMMA ? "," : ".";
  std::string ungrouped;
  bool removed = false;
  for (std::size_t i = 0; i < text.size();) {
    bool isMark = false;
    // A mark is dropped only between two digits: 1.300,5 in a comma list becomes 1300,5, while two
    // blanks in a row stay in the text.
    if (i > 0 && IsDigit(text[i - 1])) {
      for (std::string_view mark : GROUP_MARKS) {
        if (mark == decimalMark || !text.substr(i).starts_with(mark)) continue;
        const std::size_t next = i + mark.size();
        if (next < text.size() && IsDigit(text[next])) {
          i = next;
          isMark = removed = true;
          break;
        }
      }
    }
    if (!isMark) ungrouped += text[i++];
  }
  return removed && ParseFieldNumber(WindowNumberText(ungrouped, sign)).has_value();
}

std::string_view GroupingMessage(DecimalSign sign) {
  return sign == DecimalSign::COMMA
             ? "Please enter the number without digit grouping and with a decimal comma."
             : "Please enter the number without digit grouping and with a decimal point.";
}

}  // namespace palvenor::batch
