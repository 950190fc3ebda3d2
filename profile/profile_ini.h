// The INI rules on a profile's text (8-bit or UTF-8, its byte-order mark taken off): lines,
// sections, keys and values, as GetProfileInt and WriteProfileInts (profile.h) describe them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// The value of the first `key` in the first `section` (names matching ignoring ASCII case),
// without the blanks around it and without matching quotes; nothing when there is no such key.
std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key);

// The optional sign and the digits that begin `value`, accumulated modulo 2^32 as the old
// 32-bit reader did; 0 without digits.
int ParseProfileInt(std::string_view value);

// Sets `key` in `section` to `value`, changing no other byte: the value of an existing key is
// replaced, a missing key goes after the section's last key line, a missing section at the end;
// a new line ends as the line before it does.
void SetProfileValue(std::string& text, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace palvenor
