// The profile's file rules, the same on every platform; the system calls they make are each
// platform's (profile_file.h).
#include "profile/profile_file.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace palvenor {
namespace {

constexpr std::string_view TEMPORARY_LETTERS =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t TEMPORARY_LETTER_COUNT = 6;

bool IsSeparator(char c) { return PATH_SEPARATORS.find(c) != std::string_view::npos; }

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  const OpenedProfileFile opened = OpenRegularFile(path);
  if (opened.state != FileState::READ) return {opened.state, {}};
  if (opened.file->Size() > maxBytes) return {FileState::UNUSABLE, {}};
  // Sized from the file, not the limit: reading a 30-byte profile must not cost a 1 MiB
  // buffer. A file that grew since is read on, one byte past the limit at most.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(opened.file->Size()) + 1);
  char buffer[16384];
  while (bytes.size() <= maxBytes) {
    const std::size_t wanted = std::min(sizeof buffer, maxBytes + 1 - bytes.size());
    const std::int64_t got = opened.file->Read(buffer, wanted);
    if (got < 0) return {FileState::UNUSABLE, {}};
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  if (bytes.size() > maxBytes) return {FileState::UNUSABLE, {}};
  return {FileState::READ, std::move(bytes)};
}

FolderAndName SplitPath(const std::string& path) {
  std::size_t last = path.size();
  while (last > 0 && !IsSeparator(path[last - 1])) --last;
  if (last == 0) return {".", path};
  // "/name" and "C:\name" lie in a root folder, whose name keeps its separator. (On POSIX,
  // "a:/name" then lies in "a:/", which is the folder "a:" all the same.)
  const bool root = last == 1 || (last == 3 && path[1] == ':');
  return {path.substr(0, root ? last : last - 1), path.substr(last)};
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && IsSeparator(folder.back())) return folder + name;
  return folder + PATH_SEPARATORS.front() + name;
}

bool MakeFolders(const std::string& folder) {
  if (IsFolder(folder)) return true;
  // Each folder on the way, from the top; creating a drive ("C:") or a server's share fails and
  // does no harm, and so does creating one that exists.
  for (std::size_t i = 1; i < folder.size(); ++i) {
    if (IsSeparator(folder[i]) && !IsSeparator(folder[i - 1])) MakeFolder(folder.substr(0, i));
  }
  MakeFolder(folder);
  return IsFolder(folder);
}

std::string DrawTemporarySuffix(std::mt19937_64& random) {
  std::uniform_int_distribution<std::size_t> pick(0, TEMPORARY_LETTERS.size() - 1);
  std::string suffix = ".";
  for (std::size_t i = 0; i < TEMPORARY_LETTER_COUNT; ++i)
    suffix += TEMPORARY_LETTERS[pick(random)];
  return suffix;
}

// Not every C++ library draws std::random_device from the system (older mingw-w64 gave the same
// numbers in every process), so the clock and where this process's stack lies are mixed in; a
// name that is taken anyway is simply drawn again.
std::mt19937_64 TemporaryNameDrawer() {
  std::random_device device;
  const auto now = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const int onTheStack = 0;
  const auto stack = static_cast<std::uint64_t>(std::hash<const int*>{}(&onTheStack));
  std::seed_seq seed{device(),
                     device(),
                     static_cast<unsigned>(now),
                     static_cast<unsigned>(now >> 32),
                     static_cast<unsigned>(stack),
                     static_cast<unsigned>(stack >> 32)};
  return std::mt19937_64(seed);
}

bool IsSaveLeftoverName(std::string_view name, std::string_view profileName) {
  if (name.size() != profileName.size() + 1 + TEMPORARY_LETTER_COUNT ||
      !name.starts_with(profileName) || name[profileName.size()] != '.') {
    return false;
  }
  return std::all_of(name.begin() + profileName.size() + 1, name.end(),
                     [](char c) { return TEMPORARY_LETTERS.find(c) != std::string_view::npos; });
}

int RemoveSaveLeftovers(const std::string& path, std::int64_t ageSeconds) {
  if (path.empty()) return 0;
  const FolderAndName profile = SplitPath(path);
  int removed = 0;
  for (const std::string& name : FilesOlderThan(profile.folder, ageSeconds)) {
    if (IsSaveLeftoverName(name, profile.name) && RemoveFile(JoinPath(profile.folder, name))) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace palvenor
