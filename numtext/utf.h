// Unicode text forms: UTF-8, the program's text everywhere, and the UTF-16 of the Windows API
// and of profiles saved as "Unicode". Every check and conversion of the tree's text lives here,
// so all of them agree on what is well formed. Plain C++, every platform.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Well-formed UTF-8: no stray continuation bytes, no truncated, over-long or surrogate
// sequences, nothing above U+10FFFF.
bool IsUtf8(std::string_view text);

// Where the character that starts at `begin` ends: at the next byte that is no UTF-8
// continuation byte (10xxxxxx), or at the end. Steps over any text whole, well formed or not.
std::size_t NextCharacterStart(std::string_view text, std::size_t begin);

// `codePoint` (a Unicode scalar value) appended as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// Nothing when `text` is not well-formed UTF-8: a file name must not silently become another.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
// Each maximal ill-formed part (the longest start of a sequence that could still have been
// well formed, else one byte) becomes U+FFFD, as the Unicode Standard recommends.
std::u16string Utf8ToUtf16Replacing(std::string_view text);

// Nothing when `units` hold an unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(std::u16string_view units);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8Replacing(std::u16string_view units);

}  // namespace palvenor
