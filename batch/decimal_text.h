// Numbers of a list saved with a decimal comma (a Turkish or German spreadsheet's CSV). The
// window reads only the point, so a comma number is read as the same text with the point,
// and a result is the window's text with its point turned into a comma.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor::batch {

enum class DecimalSign { POINT, COMMA };

// How a list's decimal sign is chosen: from the file, or outright (--decimal).
enum class DecimalChoice { FROM_FILE, POINT, COMMA };

// The text the window would read for `text`: with a comma sign, the comma and the point swap
// places, so that the one decimal comma reads as the point and a point stays refused.
std::string WindowNumberText(std::string_view text, DecimalSign sign);

// A window number text (results: FormatFieldNumber and the like) in the list's convention.
std::string ListNumberText(std::string text, DecimalSign sign);

// The sign a field shows: a number whose one comma is its decimal sign, or a number with a
// point; nothing when it shows neither (whole numbers, words, blanks).
std::optional<DecimalSign> ShownDecimalSign(std::string_view text);

// A number written with digit grouping (1.300,5 or 1 300, or a point in a comma list): not a
// number as it stands, but one without the marks between its digits. Refused, never guessed.
bool IsGroupedNumber(std::string_view text, DecimalSign sign);

// The refusal of a grouped number, saying which decimal sign the list reads.
std::string_view GroupingMessage(DecimalSign sign);

}  // namespace palvenor::batch
