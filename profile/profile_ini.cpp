// A profile's lines with the old private-profile functions' rules: sections, keys, values,
// comments and line ends. A pass over the text finds a key; an edit changes the bytes it must.
#include "profile/profile_ini.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {
namespace {

enum class LineKind { OTHER, SECTION, KEY };

// One line of the file as offsets into its bytes, so edits can keep everything else.
struct ProfileLine {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;  // before its line end: "\r\n", "\n" or "\r"
  std::size_t end = 0;         // after the line end; equals contentEnd on an unterminated last line
  LineKind kind = LineKind::OTHER;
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
    line.kind = LineKind::SECTION;
    line.name = TrimBlanks(
        trimmed.substr(1, (close == std::string_view::npos ? trimmed.size() : close) - 1));
    return;
  }
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) {
    return;  // a bare word is no key: it is kept, never read or replaced
  }
  line.kind = LineKind::KEY;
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
    if (line.kind == LineKind::SECTION) {
      if (lookup.sectionFound) {
        break;
      }
      if (EqualsIgnoringAsciiCase(line.name, section)) {
        lookup.sectionFound = true;
        lookup.insertAfter = line;
      }
    } else if (lookup.sectionFound && line.kind == LineKind::KEY) {
      if (EqualsIgnoringAsciiCase(line.name, key)) {
        lookup.keyLine = line;
        break;
      }
      lookup.insertAfter = line;
    }
  }
  return lookup;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Gives an unterminated last line the line end of the line before it, so something can follow.
void TerminateLastLine(std::string& text) {
  if (text.empty() || IsLineEnd(text.back())) return;
  const std::size_t lastEnd = text.find_last_of("\r\n");
  const std::size_t lastLine = lastEnd == std::string::npos ? 0 : lastEnd + 1;
  text += LineEndBefore(text, lastLine);
}

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  const KeyLookup lookup = FindKey(text, section, key);
  if (!lookup.keyLine) return std::nullopt;
  const ProfileLine& line = *lookup.keyLine;
  return Unquoted(TrimBlanks(text.substr(line.valueBegin, line.contentEnd - line.valueBegin)));
}

// Optional sign, then digits accumulated in 32 bits with wrap-around, as the old reader did.
int ParseProfileInt(std::string_view text) {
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

void SetProfileValue(std::string& text, std::string_view section, std::string_view key,
                     std::string_view value) {
  const KeyLookup lookup = FindKey(text, section, key);
  if (lookup.keyLine) {
    const ProfileLine& line = *lookup.keyLine;
    text.replace(line.valueBegin, line.contentEnd - line.valueBegin, value);
    return;
  }
  // Anything new goes after the last line when the section is missing or ends the file.
  const bool atEnd = !lookup.sectionFound || lookup.insertAfter.end == text.size();
  if (atEnd) TerminateLastLine(text);
  const std::size_t at = atEnd ? text.size() : lookup.insertAfter.end;
  const std::string lineEnd(LineEndBefore(text, at));
  std::string lines = std::string(key) + '=' + std::string(value) + lineEnd;
  if (!lookup.sectionFound) lines.insert(0, '[' + std::string(section) + ']' + lineEnd);
  text.insert(at, lines);
}

}  // namespace palvenor
