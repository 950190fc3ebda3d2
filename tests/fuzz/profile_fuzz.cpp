// The profile reader and writer on arbitrary files. For each input, used whole as the file:
// reading must not crash or hang; after writing [Settings] xpos/ypos, reading must give the
// written values, writing them again must change nothing, and the new file must be the old one
// with only these edits, found by aligning the two files line by line (a line ends at CR LF,
// LF or a lone CR):
//   - the value part (after '=' and its blanks, up to the line end) of the first xpos/ypos
//     line in the first [Settings] section replaced by the new number;
//   - where that key is missing, one whole line "xpos=<n>" / "ypos=<n>" inserted;
//   - where the section is missing, one "[Settings]" line added after all old lines;
//   - the old last line, if unterminated, given a line end when something follows it.
// A new line, and the end given to an unterminated last line, is the line end of the line
// before it (LF when there is none). Every other byte must stay, in order. The alignment is
// written here independently of the writer, from the file format alone.
// A file that begins with a byte-order mark is compared by its text: after a UTF-8 mark, the
// bytes that follow; after a UTF-16 mark (FF FE, FE FF), its UTF-16 decoded here to UTF-8, and
// the file must keep its mark. UTF-16 that is not well formed, and a text with a NUL among its
// first two bytes (UTF-16 without its mark, UTF-32), must be left as they were.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "profile/profile.h"

namespace {

constexpr std::string_view SECTION = "Settings";
constexpr std::array<std::string_view, 2> KEYS = {"xpos", "ypos"};

struct Line {
  std::string_view content;  // without the line end
  std::string_view end;      // "\n", "\r\n", or "" on an unterminated last line

  bool operator==(const Line&) const = default;
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    std::size_t contentEnd = 0;
    while (contentEnd < text.size() && text[contentEnd] != '\r' && text[contentEnd] != '\n')
      ++contentEnd;
    std::size_t lineEnd = contentEnd;
    if (lineEnd < text.size()) {
      lineEnd += text.substr(lineEnd, 2) == "\r\n" ? 2 : 1;
    }
    lines.push_back({text.substr(0, contentEnd), text.substr(contentEnd, lineEnd - contentEnd)});
    text.remove_prefix(lineEnd);
  }
  return lines;
}

// The line end of the line before line `i`, LF before the first.
std::string_view EndBefore(const std::vector<Line>& lines, std::size_t i) {
  return i == 0 ? std::string_view("\n") : lines[i - 1].end;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Section name of a "[name]" line, or nothing.
std::optional<std::string_view> SectionName(std::string_view content) {
  const std::string_view trimmed = Trim(content);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  const std::size_t close = trimmed.find(']');
  return Trim(trimmed.substr(1, (close == std::string_view::npos ? trimmed.size() : close) - 1));
}

// Everything of a key line before its value: the name, '=' and the blanks after it.
std::optional<std::string_view> KeyPrefix(std::string_view content, std::string_view key) {
  const std::string_view trimmed = Trim(content);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos ||
      !SameIgnoringAsciiCase(Trim(content.substr(0, equals)), key))
    return std::nullopt;
  std::size_t valueBegin = equals + 1;
  while (valueBegin < content.size() && IsBlank(content[valueBegin])) ++valueBegin;
  return content.substr(0, valueBegin);
}

// Where the old file keeps each key: the first such line of the first [Settings] section.
struct OldLayout {
  bool hasSection = false;
  std::array<std::optional<std::size_t>, 2> keyLine;
};

OldLayout FindKeys(const std::vector<Line>& lines) {
  OldLayout layout;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string_view> section = SectionName(lines[i].content);
    if (section) {
      if (layout.hasSection) break;
      layout.hasSection = SameIgnoringAsciiCase(*section, SECTION);
      continue;
    }
    for (std::size_t k = 0; k < KEYS.size() && layout.hasSection; ++k) {
      if (!layout.keyLine[k] && KeyPrefix(lines[i].content, KEYS[k])) layout.keyLine[k] = i;
    }
  }
  return layout;
}

// Search over (old line, new line, edits used) for a way to explain the new file.
class CEditCheck {
 public:
  CEditCheck(std::string_view before, std::string_view after, std::array<std::string, 2> values)
      : m_old(SplitLines(before)),
        m_new(SplitLines(after)),
        m_layout(FindKeys(m_old)),
        m_values(std::move(values)) {}

  bool Explains() {
    std::vector<State> work = {{0, 0, 0}};
    std::set<State> seen(work.begin(), work.end());
    while (!work.empty()) {
      const State s = work.back();
      work.pop_back();
      if (std::get<0>(s) == m_old.size() && std::get<1>(s) == m_new.size()) return true;
      for (const State& next : Successors(s)) {
        if (seen.insert(next).second) work.push_back(next);
      }
    }
    return false;
  }

 private:
  using State = std::tuple<std::size_t, std::size_t, unsigned>;  // old line, new line, edits
  static constexpr unsigned KEY_EDITED[2] = {1u, 2u};
  static constexpr unsigned SECTION_ADDED = 4u;

  // New line j is `body` with old line i's end, or with the end of the line before it given
  // to an unterminated last line that something now follows.
  bool Kept(std::size_t i, std::size_t j, std::string_view body) const {
    if (m_new[j].content != body) return false;
    if (m_new[j].end == m_old[i].end) return true;
    return LastLineTerminated(i, j) && m_new[j].end == EndBefore(m_old, i);
  }

  bool LastLineTerminated(std::size_t i, std::size_t j) const {
    return i + 1 == m_old.size() && m_old[i].end.empty() && j + 1 < m_new.size();
  }

  // New line j is wholly new: `content` and the end of the new line before it.
  bool Inserted(std::size_t j, std::string_view content) const {
    return m_new[j] == Line{content, EndBefore(m_new, j)};
  }

  std::string InsertedKey(std::size_t k) const { return std::string(KEYS[k]) + "=" + m_values[k]; }

  std::vector<State> Successors(const State& s) const {
    const auto [i, j, used] = s;
    std::vector<State> next;
    if (j >= m_new.size()) return next;
    if (i < m_old.size() && Kept(i, j, m_old[i].content)) next.emplace_back(i + 1, j + 1, used);
    for (std::size_t k = 0; k < KEYS.size(); ++k) {
      if (used & KEY_EDITED[k]) continue;
      if (m_layout.keyLine[k] == i && i < m_old.size()) {
        const std::string_view prefix = *KeyPrefix(m_old[i].content, KEYS[k]);
        if (Kept(i, j, std::string(prefix) + m_values[k]))
          next.emplace_back(i + 1, j + 1, used | KEY_EDITED[k]);
      }
      if (!m_layout.keyLine[k] && Inserted(j, InsertedKey(k)))
        next.emplace_back(i, j + 1, used | KEY_EDITED[k]);
    }
    if (i == m_old.size() && !m_layout.hasSection && !(used & SECTION_ADDED) &&
        Inserted(j, "[Settings]"))
      next.emplace_back(i, j + 1, used | SECTION_ADDED);
    return next;
  }

  std::vector<Line> m_old;
  std::vector<Line> m_new;
  OldLayout m_layout;
  std::array<std::string, 2> m_values;
};

// A fresh folder for the run, removed with the profile in it when the fuzzer exits.
class CFuzzFolder {
 public:
  CFuzzFolder() {
    // tmpfs when there is one: each write ends in a sync that would slow a disk to a crawl.
    struct stat info {};
    m_folder = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode)
                   ? "/dev/shm/palvenor-fuzz-XXXXXX"
                   : "/tmp/palvenor-fuzz-XXXXXX";
    if (mkdtemp(m_folder.data()) == nullptr) std::abort();
    m_profile = m_folder + "/palvenor.INI";
  }
  ~CFuzzFolder() {
    unlink(m_profile.c_str());
    rmdir(m_folder.c_str());
  }
  const std::string& Profile() const { return m_profile; }

 private:
  std::string m_folder;
  std::string m_profile;
};

const std::string& ProfileFile() {
  static const CFuzzFolder FOLDER;
  return FOLDER.Profile();
}

void Store(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) std::abort();
}

std::string Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) std::abort();
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Two values from the first bytes; the ninth byte shifts them so short numbers come up too.
std::array<int, 2> ValuesFrom(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 9> head{};
  std::memcpy(head.data(), data, std::min(size, head.size()));
  std::array<int, 2> values{};
  for (std::size_t k = 0; k < 2; ++k) {
    std::int32_t raw;
    std::memcpy(&raw, head.data() + 4 * k, sizeof raw);
    values[k] = raw >> (head[8] & 31);
  }
  return values;
}

// The file's text as the model compares it, and the mark it must keep; nothing for UTF-16 that
// is not well formed (an odd byte count, an unpaired surrogate).
struct FileText {
  std::string mark;
  std::string text;
};

void PutUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  static constexpr std::uint8_t LEAD[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(LEAD[length] | (c >> (6 * (length - 1))));
  for (int k = length - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

std::optional<FileText> TextOf(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    return FileText{std::string(bytes.substr(0, 3)), std::string(bytes.substr(3))};
  }
  const bool little = bytes.substr(0, 2) == "\xFF\xFE";
  if (!little && bytes.substr(0, 2) != "\xFE\xFF") return FileText{"", std::string(bytes)};
  const std::string_view units = bytes.substr(2);
  if (units.size() % 2 != 0) return std::nullopt;
  FileText file{std::string(bytes.substr(0, 2)), ""};
  std::uint32_t high = 0;  // a pending high surrogate
  for (std::size_t i = 0; i < units.size(); i += 2) {
    const auto a = static_cast<std::uint8_t>(units[i]);
    const auto b = static_cast<std::uint8_t>(units[i + 1]);
    const std::uint32_t u = little ? (b << 8 | a) : (a << 8 | b);
    if (high != 0) {
      if (u < 0xDC00 || u > 0xDFFF) return std::nullopt;
      PutUtf8(file.text, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
      high = 0;
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      high = u;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return std::nullopt;
    } else {
      PutUtf8(file.text, u);
    }
  }
  if (high != 0) return std::nullopt;
  return file;
}

std::optional<FileText> ProfileTextOf(std::string_view bytes) {
  std::optional<FileText> file = TextOf(bytes);
  if (file && file->text.substr(0, 2).find('\0') != std::string::npos) return std::nullopt;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;  // far below MAX_PROFILE_BYTES; bigger files are not rewritten
  const std::string& path = ProfileFile();
  const std::string before(reinterpret_cast<const char*>(data), size);
  Store(path, before);
  palvenor::GetProfileInt(path, "Settings", "xpos", 0);
  palvenor::GetProfileInt(path, "Settings", "ypos", 0);

  const std::array<int, 2> values = ValuesFrom(data, size);
  const std::optional<FileText> old = ProfileTextOf(before);
  const bool written =
      palvenor::WriteProfileInts(path, "Settings", {{"xpos", values[0]}, {"ypos", values[1]}});
  if (!old) {
    if (written || Load(path) != before) std::abort();
    return 0;
  }
  if (!written) std::abort();
  const std::string after = Load(path);
  const std::optional<FileText> updated = ProfileTextOf(after);
  if (!updated || updated->mark != old->mark) std::abort();
  for (std::size_t k = 0; k < 2; ++k) {
    // A default no write could produce here, so a missed key cannot pass for the value.
    const int unlike = ~values[k];
    if (palvenor::GetProfileInt(path, "Settings", KEYS[k], unlike) != values[k]) std::abort();
  }
  CEditCheck check(old->text, updated->text,
                   {std::to_string(values[0]), std::to_string(values[1])});
  if (!check.Explains()) std::abort();

  if (!palvenor::WriteProfileInts(path, "Settings", {{"xpos", values[0]}, {"ypos", values[1]}}) ||
      Load(path) != after)
    std::abort();
  return 0;
}
