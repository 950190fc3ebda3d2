// The profile's system calls on Windows: the wide-character API, paths turned from UTF-8 into
// UTF-16 here and nowhere else.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "numtext/wide_text.h"
#include "profile/profile_file.h"

namespace palvenor {

const std::string_view PATH_SEPARATORS = "\\/";

namespace {

// Closes the handle however the function that opened it returns.
class CHandle {
 public:
  explicit CHandle(HANDLE handle) : m_handle(handle) {}
  ~CHandle() {
    if (Valid()) CloseHandle(m_handle);
  }
  CHandle(const CHandle&) = delete;
  CHandle& operator=(const CHandle&) = delete;

  HANDLE Get() const { return m_handle; }
  bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
  // Hands the handle over to whoever closes it next.
  HANDLE Release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
  // Closes now, reporting what closing reports.
  bool Close() {
    const HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE m_handle;
};

class CWin32ReadableFile : public CReadableFile {
 public:
  CWin32ReadableFile(HANDLE file, std::uint64_t size) : m_file(file), m_size(size) {}
  std::uint64_t Size() const override { return m_size; }
  std::int64_t Read(char* buffer, std::size_t size) override {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    DWORD got = 0;
    if (!ReadFile(m_file.Get(), buffer, wanted, &got, nullptr)) return -1;
    return got;
  }

 private:
  CHandle m_file;
  std::uint64_t m_size;
};

// The file a link (symbolic link, junction on the way) ends at: the file it names is replaced
// and the link stays, as on POSIX.
std::wstring FollowLinks(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  CHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return path;
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file.Get(), target.data(),
                                           static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
  if (length >= target.size()) {
    target.resize(length + 1);
    length = GetFinalPathNameByHandleW(file.Get(), target.data(), static_cast<DWORD>(target.size()),
                                       FILE_NAME_NORMALIZED);
  }
  if (length == 0 || length >= target.size()) return path;
  target.resize(length);
  return target;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// In the target's folder, so the replace is a rename within one volume.
HANDLE CreateTemporaryNextTo(const std::wstring& target, std::wstring& name) {
  HANDLE file = INVALID_HANDLE_VALUE;
  CreateUnderTemporaryName(target, name, [&file](const std::wstring& candidate) {
    file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file != INVALID_HANDLE_VALUE) return CreateOutcome::CREATED;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateOutcome::NAME_TAKEN
                                                                       : CreateOutcome::FAILED;
  });
  return file;
}

// ReplaceFileW keeps what the old file had beyond its bytes (security descriptor, attributes,
// creation time): the counterpart of keeping the owner on POSIX. It can fail where a plain
// rename works (a file system without its support) and, without a backup name, may leave the
// old file gone and the new one unrenamed; the rename then completes the replace either way.
bool MoveIntoPlace(const std::wstring& temporary, const std::wstring& target, bool replacing) {
  if (replacing && ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return true;
  }
  return MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::uint64_t Ticks(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

}  // namespace

OpenedProfileFile OpenRegularFile(const std::string& path) {
  const std::optional<std::wstring> wide = WidenExactly(path);
  if (!wide || wide->empty()) return {};
  // Shared for deleting too: a save of another instance may replace the file meanwhile.
  CHandle file(CreateFileW(wide->c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    // A folder cannot be opened this way at all: it exists, so it is unusable, not missing.
    const bool exists = GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
    return {exists ? FileState::UNUSABLE : FileState::MISSING, {}};
  }
  // Only files on a disk: a device (CON, NUL, COM1) or a pipe might never end.
  BY_HANDLE_FILE_INFORMATION info{};
  LARGE_INTEGER size{};
  if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
    return {FileState::UNUSABLE, {}};
  }
  return {FileState::READ, std::make_unique<CWin32ReadableFile>(
                               file.Release(), static_cast<std::uint64_t>(size.QuadPart))};
}

bool IsFolder(const std::string& path) {
  const std::optional<std::wstring> wide = WidenExactly(path);
  if (!wide) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeFolder(const std::string& path) {
  if (const std::optional<std::wstring> wide = WidenExactly(path)) {
    CreateDirectoryW(wide->c_str(), nullptr);
  }
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::optional<std::wstring> wide = WidenExactly(path);
  if (!wide || wide->empty() || !MakeFolders(SplitPath(path).folder)) return false;
  const std::wstring target = FollowLinks(*wide);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
  // A read-only profile was made so by its user to keep it as it is.
  if (replacing && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                                  FILE_ATTRIBUTE_DEVICE)) != 0) {
    return false;
  }
  std::wstring temporary;
  CHandle file(CreateTemporaryNextTo(target, temporary));
  if (!file.Valid()) return false;
  bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get()) != 0;
  written = file.Close() && written;
  if (!written || !MoveIntoPlace(temporary, target, replacing)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

// %APPDATA%, which Windows sets at logon to the user's roaming application-data folder. Read from
// the environment, as the other platforms read theirs: asking the shell (SHGetKnownFolderPath)
// loads shell32 and the libraries it pulls in, a third of the window's memory at start-up.
std::string UserConfigFolder() {
  const DWORD needed = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (needed == 0) return {};
  std::wstring folder(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", folder.data(), needed);
  if (length == 0 || length >= needed) return {};
  folder.resize(length);
  return Narrow(folder);
}

std::vector<std::string> FilesOlderThan(const std::string& folder, std::int64_t ageSeconds) {
  std::vector<std::string> names;
  const std::optional<std::wstring> wide = WidenExactly(JoinPath(folder, "*"));
  if (folder.empty() || !wide) return names;
  WIN32_FIND_DATAW entry{};
  const HANDLE listing =
      FindFirstFileExW(wide->c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) return names;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t age = static_cast<std::uint64_t>(std::max<std::int64_t>(ageSeconds, 0));
  const std::uint64_t nowTicks = Ticks(now);
  const std::uint64_t ageTicks = age * 10000000;  // FILETIME counts 100 ns
  do {
    // No links: their targets are not ours to judge; no folders or devices.
    constexpr DWORD NOT_A_FILE =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((entry.dwFileAttributes & NOT_A_FILE) == 0 && nowTicks >= ageTicks &&
        Ticks(entry.ftLastWriteTime) < nowTicks - ageTicks) {
      names.push_back(Narrow(entry.cFileName));
    }
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
  return names;
}

bool RemoveFile(const std::string& path) {
  const std::optional<std::wstring> wide = WidenExactly(path);
  return wide && DeleteFileW(wide->c_str()) != 0;
}

}  // namespace palvenor
