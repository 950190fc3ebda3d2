#include "profile/profile_encoding.h"

#include "numtext/utf.h"

namespace palvenor {
namespace {

constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";
constexpr std::string_view UTF16_LE_MARK = "\xFF\xFE";
constexpr std::string_view UTF16_BE_MARK = "\xFE\xFF";

// Nothing for an odd number of bytes.
std::optional<std::u16string> UnitsOf(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return units;
}

std::string BytesOf(std::u16string_view units, bool bigEndian) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// A profile's first line starts with a section, a comment, a key or a blank, all ASCII; 8-bit
// text holds no NUL. A NUL in the first two bytes of the text is UTF-16 whose mark is missing
// (or UTF-32, with or without its mark, read as UTF-16): such a file is neither read nor
// written, or it would end up in two encodings.
bool IsWiderTextWithoutItsMark(std::string_view text) {
  return text.substr(0, 2).find('\0') != std::string_view::npos;
}

std::optional<ProfileText> Decode(std::string_view bytes) {
  auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (startsWith(UTF8_MARK)) {
    return ProfileText{TextForm::UTF8_MARK, std::string(bytes.substr(UTF8_MARK.size()))};
  }
  if (!startsWith(UTF16_LE_MARK) && !startsWith(UTF16_BE_MARK)) {
    return ProfileText{TextForm::BYTES, std::string(bytes)};
  }
  const bool bigEndian = startsWith(UTF16_BE_MARK);
  const std::optional<std::u16string> units = UnitsOf(bytes.substr(2), bigEndian);
  std::optional<std::string> text = units ? Utf16ToUtf8(*units) : std::nullopt;
  if (!text) return std::nullopt;
  return ProfileText{bigEndian ? TextForm::UTF16_BE : TextForm::UTF16_LE, std::move(*text)};
}

}  // namespace

std::optional<ProfileText> DecodeProfile(std::string_view bytes) {
  std::optional<ProfileText> profile = Decode(bytes);
  if (!profile || IsWiderTextWithoutItsMark(profile->text)) return std::nullopt;
  return profile;
}

std::string EncodeProfile(const ProfileText& profile) {
  // The text came from well-formed UTF-16 and gained only ASCII: nothing is replaced.
  switch (profile.form) {
    case TextForm::UTF8_MARK:
      return std::string(UTF8_MARK) + profile.text;
    case TextForm::UTF16_LE:
      return std::string(UTF16_LE_MARK) + BytesOf(Utf8ToUtf16Replacing(profile.text), false);
    case TextForm::UTF16_BE:
      return std::string(UTF16_BE_MARK) + BytesOf(Utf8ToUtf16Replacing(profile.text), true);
    case TextForm::BYTES:
      break;
  }
  return profile.text;
}

}  // namespace palvenor
