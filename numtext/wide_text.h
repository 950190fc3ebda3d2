// UTF-8, the program's text everywhere, to and from the UTF-16 of the Windows wide API, whose
// wchar_t is a UTF-16 unit. Only the Windows build has it; the conversions are numtext/utf's,
// the same the rest of the tree uses and tests on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// Bytes that are not UTF-8 become U+FFFD.
std::wstring Widen(std::string_view utf8);
// Nothing when the bytes are not UTF-8: a file name must not silently become another.
std::optional<std::wstring> WidenExactly(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view utf16);

}  // namespace palvenor
