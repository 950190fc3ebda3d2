// The profile's file operations, one implementation per platform (profile_file_posix.cpp,
// profile_file_win32.cpp); what goes into the file is the same everywhere (profile.cpp).
// Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

enum class FileState {
  kMissing,   // nothing at the path (nor at its folder)
  kRead,      // a regular file, read whole
  kUnusable,  // something is there, but no regular file of at most the limit that can be read
};

struct WholeFile {
  FileState state = FileState::kMissing;
  std::string bytes;  // kRead only
};

// The bytes of the regular file at `path` when it has at most `maxBytes` of them. Never opens
// anything that could block (a FIFO, a device) for longer than it takes to look at it.
WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at `path` by `bytes`, never leaving a torn file: they go to a new file
// `<name>.XXXXXX` (six ASCII letters or digits) in the same folder, which is flushed to disk
// and then renamed over the old one. Creates the folder when it is missing. A link is followed
// and the file it names is replaced. The new file keeps the old one's permissions (and on POSIX
// its owner and group). Returns false, leaving the old file and no new one, when the old file
// is read-only or the folder is not writable, or when anything fails.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The user's own configuration folder: $XDG_CONFIG_HOME, else $HOME/.config on POSIX; the
// roaming application data folder on Windows. Empty when the system names none.
std::string UserConfigFolder();

// The names of the regular files (no links, no folders) directly in `folder` that were last
// modified more than `ageSeconds` ago. Empty when the folder cannot be listed.
std::vector<std::string> FilesOlderThan(const std::string& folder, std::int64_t ageSeconds);

// Deletes the file `name` in `folder`; false when it could not.
bool RemoveFileIn(const std::string& folder, const std::string& name);

}  // namespace palvenor
