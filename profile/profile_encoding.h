// How a profile's text is stored. Most profiles are plain bytes (ANSI or UTF-8); a UTF-8
// byte-order mark may stand before them; Notepad's "Unicode" saves UTF-16 with a mark, which the
// old profile functions read and wrote back as UTF-16. The INI rules work on the text alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

enum class TextForm { BYTES, UTF8_MARK, UTF16_LE, UTF16_BE };

struct ProfileText {
  TextForm form = TextForm::BYTES;
  std::string text;  // without the mark; UTF-8 for a UTF-16 file
};

// The text of a profile file's bytes, and its form. Nothing for a file that could not be written
// back byte for byte, or whose text is no profile's: UTF-16 that is not well formed, and text
// with a NUL in its first two bytes (UTF-16 without its mark, or UTF-32).
std::optional<ProfileText> DecodeProfile(std::string_view bytes);

// The bytes of `profile` in its form. Its text is what DecodeProfile gave, edited in ASCII.
std::string EncodeProfile(const ProfileText& profile);

}  // namespace palvenor
