/*
 * Copies units between std::wstring and the std::u16string that numtext/utf works on, because
 * wchar_t and char16_t are distinct types even when equal in size.
 */
#include "numtext/wide_text.h"

#include "numtext/utf.h"

namespace palvenor {

// The unit-by-unit copies below rely on this size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide API's units are UTF-16");

std::wstring Widen(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16Replacing(utf8);
  return std::wstring(units.begin(), units.end());
}

std::optional<std::wstring> WidenExactly(std::string_view utf8) {
  const std::optional<std::u16string> units = Utf8ToUtf16(utf8);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

std::string Narrow(std::wstring_view utf16) {
  return Utf16ToUtf8Replacing(std::u16string(utf16.begin(), utf16.end()));
}

}  // namespace palvenor
