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
  std::size_t contentEnd = 0;  // before "\n" or "\r\n"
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

ProfileLine ReadLine(std::string_view text, std::size_t begin) {
  ProfileLine line;
  line.begin = begin;
  const std::size_t newline = text.find('\n', begin);
  if (newline == std::string_view::npos) {
    line.contentEnd = line.end = text.size();
  } else {
    line.end = newline + 1;
    line.contentEnd = (newline > begin && text[newline - 1] == '\r') ? newline - 1 : newline;
  }
  ClassifyLine(text, line);
  return line;
}

std::string_view LineEndOf(std::string_view text) {
  const std::size_t newline = text.find('\n');
  return (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r')
             ? std::string_view("\r\n")
             : std::string_view("\n");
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

// Gives an unterminated last line its line end. A lone CR it ended with becomes part of that
// line end, which can change what the line says ("[Settings\r" turns into a section line), so
// callers look the file up again afterwards.
bool TerminateLastLine(std::string& text, std::string_view lineEnd) {
  if (text.empty() || text.back() == '\n') {
    return false;
  }
  text += lineEnd;
  return true;
}

// `lineEnd` is taken from the file before the first edit: terminating a last line that ends
// in a lone CR would otherwise turn a LF file into a CRLF one halfway through the write.
void SetKeyValue(std::string& text, std::string_view section, std::string_view key, int value,
                 std::string_view lineEnd) {
  const std::string number = std::to_string(value);
  const KeyLookup lookup = FindKey(text, section, key);
  if (lookup.keyLine) {
    const ProfileLine& line = *lookup.keyLine;
    text.replace(line.valueBegin, line.contentEnd - line.valueBegin, number);
    return;
  }
  // Anything new goes after the last line when the section is missing or ends the file.
  const bool atEnd = !lookup.sectionFound || lookup.insertAfter.end == text.size();
  if (atEnd && TerminateLastLine(text, lineEnd)) {
    SetKeyValue(text, section, key, value, lineEnd);
    return;
  }
  const std::string keyLine = std::string(key) + '=' + number + std::string(lineEnd);
  if (lookup.sectionFound) {
    text.insert(lookup.insertAfter.end, keyLine);
  } else {
    text += '[' + std::string(section) + ']' + std::string(lineEnd) + keyLine;
  }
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
  const std::string_view bytes(file.bytes);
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
  WholeFile file = ReadWholeFile(path, kMaxProfileBytes);
  if (file.state == FileState::kUnusable) {
    return false;
  }
  const std::string lineEnd(LineEndOf(file.bytes));
  for (const ProfileIntEntry& entry : entries) {
    SetKeyValue(file.bytes, section, entry.key, entry.value, lineEnd);
  }
  // A file the reader would refuse would never be read or saved again.
  if (file.bytes.size() > kMaxProfileBytes) {
    return false;
  }
  return ReplaceFileAtomically(path, file.bytes);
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
