#include "app/profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/profile_file.h"

namespace palvenor {
namespace {

enum class LineKind { kOther, kSection, kKey };

// One line of the file as offsets into its bytes, so edits can keep everything else.
struct ProfileLine {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;  // before its line end: "\r\n", "\n" or "\r"
  std::size_t end = 0;         // after the line end; equals contentEnd on an unterminated last line
  LineKind kind = LineKind::kOther;
  std::string_view name;       // section or key name, trimmed
  std::size_t valueBegin = 0;  // key lines: first byte of the value after '=' and blanks
};

// Hand-written on purpose: std::tolower follows the locale (Turkish 'i' upper-cases to
// U+0130) and Unicode case folding maps U+017F to 's'; the old reader did neither.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// Only space and tab: other control bytes belong to the name or value they stand in.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t from, std::size_t to) {
  while (from < to && IsBlank(text[from])) {
    ++from;
  }
  return from;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t begin = SkipBlanks(text, 0, text.size());
  std::size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

void ClassifyLine(std::string_view text, ProfileLine& line) {
  const std::string_view content = text.substr(line.begin, line.contentEnd - line.begin);
  const std::string_view trimmed = TrimBlanks(content);
  if (trimmed.empty() || trimmed.front() == ';') {
    return;
  }
  if (trimmed.front() == '[') {
    const std::size_t close = trimmed.find(']');
    line.kind = LineKind::kSection;
    line.name = TrimBlanks(
        trimmed.substr(1, (close == std::string_view::npos ? trimmed.size() : close) - 1));
    return;
  }
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) {
    return;  // a bare word is no key: it is kept, never read or replaced
  }
  line.kind = LineKind::kKey;
  line.name = TrimBlanks(content.substr(0, equals));
  line.valueBegin = SkipBlanks(text, line.begin + equals + 1, line.contentEnd);
}

// CR LF, LF and a lone CR all end a line: a file saved with classic Mac line ends reads like
// any other.
ProfileLine ReadLine(std::string_view text, std::size_t begin) {
  ProfileLine line;
  line.begin = begin;
  const std::size_t lineEnd = text.find_first_of("\r\n", begin);
  if (lineEnd == std::string_view::npos) {
    line.contentEnd = line.end = text.size();
  } else {
    line.contentEnd = lineEnd;
    const bool crLf =
        text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n';
    line.end = lineEnd + (crLf ? 2 : 1);
  }
  ClassifyLine(text, line);
  return line;
}

// The line end just before `lineBegin`, the start of a line; LF before the first line. A new
// line takes the end of the line before it, so a file keeps its own line ends, and a line that
// ends in a lone CR never gets a line starting with LF after it (the two would become one
// CR LF).
std::string_view LineEndBefore(std::string_view text, std::size_t lineBegin) {
  if (lineBegin == 0) return "\n";
  if (text[lineBegin - 1] == '\r') return "\r";
  return lineBegin >= 2 && text[lineBegin - 2] == '\r' ? "\r\n" : "\n";
}

// What one pass over the file finds for [section] key: lines are walked one at a time, so
// a file of a million short lines costs no memory of its own.
struct KeyLookup {
  bool sectionFound = false;
  std::optional<ProfileLine> keyLine;  // the first matching key in the first matching section
  ProfileLine insertAfter;             // the section's last key line, else its section line
};

KeyLookup FindKey(std::string_view text, std::string_view section, std::string_view key) {
  KeyLookup lookup;
  for (std::size_t begin = 0; begin < text.size();) {
    const ProfileLine line = ReadLine(text, begin);
    begin = line.end;
    if (line.kind == LineKind::kSection) {
      if (lookup.sectionFound) {
        break;
      }
      if (EqualsIgnoringAsciiCase(line.name, section)) {
        lookup.sectionFound = true;
        lookup.insertAfter = line;
      }
    } else if (lookup.sectionFound && line.kind == LineKind::kKey) {
      if (EqualsIgnoringAsciiCase(line.name, key)) {
        lookup.keyLine = line;
        break;
      }
      lookup.insertAfter = line;
    }
  }
  return lookup;
}

// Optional sign, then digits accumulated in 32 bits with wrap-around, as the old reader did.
int ParseLeadingInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t total = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    total = total * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (negative) {
    total = 0u - total;
  }
  return static_cast<std::int32_t>(total);  // modular since C++20
}

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Gives an unterminated last line the line end of the line before it, so something can follow.
void TerminateLastLine(std::string& text) {
  if (text.empty() || IsLineEnd(text.back())) return;
  const std::size_t lastEnd = text.find_last_of("\r\n");
  const std::size_t lastLine = lastEnd == std::string::npos ? 0 : lastEnd + 1;
  text += LineEndBefore(text, lastLine);
}

void SetKeyValue(std::string& text, std::string_view section, std::string_view key, int value) {
  const std::string number = std::to_string(value);
  const KeyLookup lookup = FindKey(text, section, key);
  if (lookup.keyLine) {
    const ProfileLine& line = *lookup.keyLine;
    text.replace(line.valueBegin, line.contentEnd - line.valueBegin, number);
    return;
  }
  // Anything new goes after the last line when the section is missing or ends the file.
  const bool atEnd = !lookup.sectionFound || lookup.insertAfter.end == text.size();
  if (atEnd) TerminateLastLine(text);
  const std::size_t at = atEnd ? text.size() : lookup.insertAfter.end;
  const std::string lineEnd(LineEndBefore(text, at));
  std::string lines = std::string(key) + '=' + number + lineEnd;
  if (!lookup.sectionFound) lines.insert(0, '[' + std::string(section) + ']' + lineEnd);
  text.insert(at, lines);
}

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The temporary name of a save: the profile's name, a dot and six letters or digits.
bool IsSaveLeftoverName(std::string_view name, std::string_view profileName) {
  if (name.size() != profileName.size() + 7 || !name.starts_with(profileName) ||
      name[profileName.size()] != '.') {
    return false;
  }
  for (std::size_t i = profileName.size() + 1; i < name.size(); ++i) {
    if (!IsAsciiLetterOrDigit(name[i])) {
      return false;
    }
  }
  return true;
}

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

struct FolderAndName {
  std::string folder;
  std::string name;
};

FolderAndName SplitPath(const std::string& path) {
  std::size_t last = path.size();
  while (last > 0 && !IsSeparator(path[last - 1])) {
    --last;
  }
  if (last == 0) {
    return {".", path};
  }
  // "/name" lies in the root folder, whose name is its separator.
  const std::size_t folderEnd = last == 1 ? 1 : last - 1;
  return {path.substr(0, folderEnd), path.substr(last)};
}

// How the profile's text is stored. Most profiles are plain bytes (ANSI or UTF-8); a UTF-8
// byte-order mark may stand before them; Notepad's "Unicode" saves UTF-16 with a mark, which the
// old profile functions read and wrote back as UTF-16. The rules above work on the text.
enum class TextForm { kBytes, kUtf8Mark, kUtf16Le, kUtf16Be };

struct ProfileText {
  TextForm form = TextForm::kBytes;
  std::string text;  // without the mark; UTF-8 for a UTF-16 file
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Nothing unless the units are well-formed UTF-16: a file that would not come back byte for
// byte is left alone.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
    if (u < 0xD800 || u > 0xDBFF) {
      AppendUtf8(text, u);
      continue;
    }
    if (i + 2 >= bytes.size()) return std::nullopt;
    const char16_t low = unit(i + 2);
    if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
    AppendUtf8(text, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
    i += 2;
  }
  return text;
}

// The text came from Utf16ToUtf8 and gained only ASCII: it is well-formed UTF-8.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string bytes;
  auto put = [&](char16_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    if (c < 0x10000) {
      put(static_cast<char16_t>(c));
    } else {
      put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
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

std::optional<ProfileText> DecodeProfile(std::string_view bytes) {
  auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  std::optional<ProfileText> profile;
  if (startsWith(kUtf8Mark)) {
    profile = ProfileText{TextForm::kUtf8Mark, std::string(bytes.substr(kUtf8Mark.size()))};
  } else if (startsWith(kUtf16LeMark) || startsWith(kUtf16BeMark)) {
    const bool bigEndian = startsWith(kUtf16BeMark);
    std::optional<std::string> text = Utf16ToUtf8(bytes.substr(2), bigEndian);
    if (!text) return std::nullopt;
    profile = ProfileText{bigEndian ? TextForm::kUtf16Be : TextForm::kUtf16Le, std::move(*text)};
  } else {
    profile = ProfileText{TextForm::kBytes, std::string(bytes)};
  }
  if (IsWiderTextWithoutItsMark(profile->text)) return std::nullopt;
  return profile;
}

std::string EncodeProfile(const ProfileText& profile) {
  switch (profile.form) {
    case TextForm::kUtf8Mark:
      return std::string(kUtf8Mark) + profile.text;
    case TextForm::kUtf16Le:
      return std::string(kUtf16LeMark) + Utf8ToUtf16(profile.text, false);
    case TextForm::kUtf16Be:
      return std::string(kUtf16BeMark) + Utf8ToUtf16(profile.text, true);
    case TextForm::kBytes:
      break;
  }
  return profile.text;
}

}  // namespace

std::string ProfilePath(const std::string& profileFileName) {
  const std::string folder = UserConfigFolder();
  if (folder.empty()) {
    return {};
  }
  return folder + kPathSeparator + profileFileName;
}

int GetProfileInt(const std::string& path, std::string_view section, std::string_view key,
                  int defaultValue) {
  if (path.empty()) {
    return defaultValue;
  }
  const WholeFile file = ReadWholeFile(path, kMaxProfileBytes);
  if (file.state != FileState::kRead) {
    return defaultValue;
  }
  const std::optional<ProfileText> profile = DecodeProfile(file.bytes);
  if (!profile) {
    return defaultValue;
  }
  const std::string_view bytes(profile->text);
  const KeyLookup lookup = FindKey(bytes, section, key);
  if (!lookup.keyLine) {
    return defaultValue;
  }
  const ProfileLine& line = *lookup.keyLine;
  const std::string_view value =
      Unquoted(TrimBlanks(bytes.substr(line.valueBegin, line.contentEnd - line.valueBegin)));
  return value.empty() ? defaultValue : ParseLeadingInt(value);
}

bool WriteProfileInts(const std::string& path, std::string_view section,
                      const std::vector<ProfileIntEntry>& entries) {
  if (path.empty()) {
    return false;
  }
  const WholeFile file = ReadWholeFile(path, kMaxProfileBytes);
  if (file.state == FileState::kUnusable) {
    return false;
  }
  std::optional<ProfileText> profile = DecodeProfile(file.bytes);
  if (!profile) {
    return false;
  }
  for (const ProfileIntEntry& entry : entries) {
    SetKeyValue(profile->text, section, entry.key, entry.value);
  }
  const std::string bytes = EncodeProfile(*profile);
  // A file the reader would refuse would never be read or saved again.
  if (bytes.size() > kMaxProfileBytes) {
    return false;
  }
  return ReplaceFileAtomically(path, bytes);
}

int RemoveStaleSaveLeftovers(const std::string& path) {
  if (path.empty()) {
    return 0;
  }
  const FolderAndName profile = SplitPath(path);
  int removed = 0;
  for (const std::string& name : FilesOlderThan(profile.folder, kStaleSaveLeftoverSeconds)) {
    if (IsSaveLeftoverName(name, profile.name) && RemoveFileIn(profile.folder, name)) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace palvenor
