#include "app/profile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace palvenor {
namespace {

enum class LineKind { kOther, kSection, kKey };

// One line of the file as offsets into its bytes, so edits can keep everything else.
struct ProfileLine {
  qsizetype begin = 0;
  qsizetype contentEnd = 0;  // before "\n" or "\r\n"
  qsizetype end = 0;         // after the line end; equals contentEnd on an unterminated last line
  LineKind kind = LineKind::kOther;
  QByteArrayView name;       // section or key name, trimmed
  qsizetype valueBegin = 0;  // key lines: first byte of the value after '=' and blanks
};

// Hand-written on purpose: std::tolower and QString's case folding follow the locale or
// Unicode (Turkish 'i' upper-cases to U+0130, U+017F folds to 's'); the old reader did not.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// Only space and tab: other control bytes belong to the name or value they stand in.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

qsizetype SkipBlanks(QByteArrayView text, qsizetype from, qsizetype to) {
  while (from < to && IsBlank(text[from])) {
    ++from;
  }
  return from;
}

QByteArrayView TrimBlanks(QByteArrayView text) {
  qsizetype begin = SkipBlanks(text, 0, text.size());
  qsizetype end = text.size();
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.sliced(begin, end - begin);
}

void ClassifyLine(QByteArrayView text, ProfileLine& line) {
  QByteArrayView content = text.sliced(line.begin, line.contentEnd - line.begin);
  QByteArrayView trimmed = TrimBlanks(content);
  if (trimmed.isEmpty() || trimmed.front() == ';') {
    return;
  }
  if (trimmed.front() == '[') {
    qsizetype close = trimmed.indexOf(']');
    line.kind = LineKind::kSection;
    line.name = TrimBlanks(trimmed.sliced(1, (close < 0 ? trimmed.size() : close) - 1));
    return;
  }
  qsizetype equals = content.indexOf('=');
  if (equals < 0) {
    return;  // a bare word is no key: it is kept, never read or replaced
  }
  line.kind = LineKind::kKey;
  line.name = TrimBlanks(content.first(equals));
  line.valueBegin = SkipBlanks(text, line.begin + equals + 1, line.contentEnd);
}

ProfileLine ReadLine(QByteArrayView text, qsizetype begin) {
  ProfileLine line;
  line.begin = begin;
  qsizetype newline = text.indexOf('\n', begin);
  if (newline < 0) {
    line.contentEnd = line.end = text.size();
  } else {
    line.end = newline + 1;
    line.contentEnd = (newline > begin && text[newline - 1] == '\r') ? newline - 1 : newline;
  }
  ClassifyLine(text, line);
  return line;
}

QByteArray LineEndOf(QByteArrayView text) {
  qsizetype newline = text.indexOf('\n');
  return (newline > 0 && text[newline - 1] == '\r') ? QByteArray("\r\n") : QByteArray("\n");
}

// What one pass over the file finds for [section] key: lines are walked one at a time, so
// a file of a million short lines costs no memory of its own.
struct KeyLookup {
  bool sectionFound = false;
  std::optional<ProfileLine> keyLine;  // the first matching key in the first matching section
  ProfileLine insertAfter;             // the section's last key line, else its section line
};

KeyLookup FindKey(QByteArrayView text, QByteArrayView section, QByteArrayView key) {
  KeyLookup lookup;
  for (qsizetype begin = 0; begin < text.size();) {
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
int ParseLeadingInt(QByteArrayView text) {
  qsizetype i = 0;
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

QByteArrayView Unquoted(QByteArrayView value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.sliced(1, value.size() - 2);
  }
  return value;
}

enum class FileState { kMissing, kRead, kUnusable };

struct ProfileFile {
  FileState state = FileState::kMissing;
  QByteArray bytes;
};

ProfileFile ReadProfileFile(const QString& path) {
  QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) {
    return {FileState::kMissing, {}};
  }
  // Only regular files: opening a FIFO would block, a device might never end.
  QFile file(path);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    return {FileState::kUnusable, {}};
  }
  // Sized from the file, not the limit: reading a 30-byte profile must not cost a 1 MiB
  // buffer. A file that grew since shows one byte more, and is then read on to the limit.
  const qint64 size = file.size();
  if (size > kMaxProfileBytes) {
    return {FileState::kUnusable, {}};
  }
  QByteArray bytes = file.read(size + 1);
  if (bytes.size() > size) {
    bytes += file.read(kMaxProfileBytes + 1 - bytes.size());
  }
  if (bytes.size() > kMaxProfileBytes || file.error() != QFileDevice::NoError) {
    return {FileState::kUnusable, {}};
  }
  return {FileState::kRead, bytes};
}

// Gives an unterminated last line its line end. A lone CR it ended with becomes part of that
// line end, which can change what the line says ("[Settings\r" turns into a section line), so
// callers look the file up again afterwards.
bool TerminateLastLine(QByteArray& text, QByteArrayView lineEnd) {
  if (text.isEmpty() || text.endsWith('\n')) {
    return false;
  }
  text += lineEnd;
  return true;
}

// `lineEnd` is taken from the file before the first edit: terminating a last line that ends
// in a lone CR would otherwise turn a LF file into a CRLF one halfway through the write.
void SetKeyValue(QByteArray& text, QByteArrayView section, QByteArrayView key, int value,
                 QByteArrayView lineEnd) {
  const QByteArray number = QByteArray::number(value);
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
  const QByteArray keyLine = key.toByteArray() + '=' + number + lineEnd.toByteArray();
  if (lookup.sectionFound) {
    text.insert(lookup.insertAfter.end, keyLine);
  } else {
    text += '[' + section.toByteArray() + ']' + lineEnd.toByteArray() + keyLine;
  }
}

// The new file is created by whoever saves; root saving a user's profile would leave a file
// the user can neither read nor save. So it takes the old file's owner and group before it
// replaces it, and when it cannot, nothing is replaced.
bool TakeOwnerOf(const QString& path, int newFile) {
  struct stat old {};
  struct stat created {};
  if (stat(QFile::encodeName(path).constData(), &old) != 0) {
    return true;  // no old file: the saver's own file is right
  }
  if (fstat(newFile, &created) != 0) {
    return false;
  }
  if (old.st_uid == created.st_uid && old.st_gid == created.st_gid) {
    return true;
  }
  return fchown(newFile, old.st_uid, old.st_gid) == 0;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes) {
  // QSaveFile itself refuses a read-only file and a read-only folder, and keeps the old file's
  // permissions.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  if (file.write(bytes) != bytes.size() || !TakeOwnerOf(path, file.handle())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// QSaveFile's temporary name: the target's name, a dot and six letters or digits.
bool IsSaveLeftoverName(const QString& name, const QString& profileName) {
  if (name.size() != profileName.size() + 7 || !name.startsWith(profileName) ||
      name[profileName.size()] != QLatin1Char('.')) {
    return false;
  }
  for (qsizetype i = profileName.size() + 1; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

QString ProfilePath(const QString& profileFileName) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (folder.isEmpty()) {
    return {};
  }
  return folder + QLatin1Char('/') + profileFileName;
}

int GetProfileInt(const QString& path, const QString& section, const QString& key,
                  int defaultValue) {
  const ProfileFile file = ReadProfileFile(path);
  if (file.state != FileState::kRead) {
    return defaultValue;
  }
  const QByteArrayView bytes(file.bytes);
  const KeyLookup lookup = FindKey(bytes, section.toUtf8(), key.toUtf8());
  if (!lookup.keyLine) {
    return defaultValue;
  }
  const ProfileLine& line = *lookup.keyLine;
  const QByteArrayView value =
      Unquoted(TrimBlanks(bytes.sliced(line.valueBegin, line.contentEnd - line.valueBegin)));
  return value.isEmpty() ? defaultValue : ParseLeadingInt(value);
}

bool WriteProfileInts(const QString& path, const QString& section,
                      const QList<ProfileIntEntry>& entries) {
  ProfileFile file = ReadProfileFile(path);
  if (path.isEmpty() || file.state == FileState::kUnusable) {
    return false;
  }
  const QByteArray sectionName = section.toUtf8();
  const QByteArray lineEnd = LineEndOf(file.bytes);
  for (const ProfileIntEntry& entry : entries) {
    SetKeyValue(file.bytes, sectionName, entry.key.toUtf8(), entry.value, lineEnd);
  }
  // A file the reader would refuse would never be read or saved again.
  if (file.bytes.size() > kMaxProfileBytes) {
    return false;
  }
  return ReplaceFile(path, file.bytes);
}

int RemoveStaleSaveLeftovers(const QString& path) {
  if (path.isEmpty()) {
    return 0;
  }
  const QFileInfo profile(path);
  const QString profileName = profile.fileName();
  const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleSaveLeftoverSeconds);
  int removed = 0;
  // Regular files only: no links (their targets are not ours to judge), no FIFOs or devices.
  const QFileInfoList candidates =
      QDir(profile.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& entry : candidates) {
    if (IsSaveLeftoverName(entry.fileName(), profileName) &&
        entry.lastModified().toUTC() < staleBefore && QFile::remove(entry.filePath())) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace palvenor
