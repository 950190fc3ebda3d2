// Case-blind comparison of the ASCII names the batch calculator and the planner accept (column
// names, units, metals, file name extensions). Not the C library's tolower, whose rules follow the
// user's locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace palvenor {

constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// A file name's extension, say: ".xlsx" ends "List.XLSX".
constexpr bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualIgnoringCase(text.substr(text.size() - end.size()), end);
}

}  // namespace palvenor
