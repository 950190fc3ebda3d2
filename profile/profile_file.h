// The profile's file layer. Its rules are written once (profile_file.cpp): where a path's folder
// is, the name of a save's temporary file and the sweep of those a killed save left, the read
// capped at a size. Each platform gives only its system calls, in one file that CMake picks:
// profile_file_posix.cpp, profile_file_win32.cpp, profile_file_web.cpp. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// ---- The shared rules (profile_file.cpp) -----------------------------------------------------

enum class FileState {
  MISSING,   // nothing at the path (nor at its folder)
  READ,      // a regular file, read whole
  UNUSABLE,  // something is there, but no regular file of at most the limit that can be read
};

struct WholeFile {
  FileState state = FileState::MISSING;
  std::string bytes;  // READ only
};

// The bytes of the regular file at `path` when it has at most `maxBytes` of them. Never opens
// anything that could block (a FIFO, a device) for longer than it takes to look at it. A file
// that grows while it is read is read one byte past the limit at most.
WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes);

struct FolderAndName {
  std::string folder;
  std::string name;
};

// The folder a path lies in and its last name, split at the last of PATH_SEPARATORS: "." for a
// bare name; a root folder ("/", "\", "C:\") keeps its separator.
FolderAndName SplitPath(const std::string& path);

// `name` in `folder`, joined by the platform's separator unless the folder ends in one.
std::string JoinPath(const std::string& folder, const std::string& name);

// Creates each missing folder on the way to `folder`; false when it is no folder afterwards.
bool MakeFolders(const std::string& folder);

// A save writes `<profile>.XXXXXX` (six ASCII letters or digits) next to the profile and renames
// it over the profile: the suffix, drawn from `random`.
std::string DrawTemporarySuffix(std::mt19937_64& random);
// A generator for those suffixes, seeded so that two processes saving at once draw apart.
std::mt19937_64 TemporaryNameDrawer();
// How many names a save draws before it gives up: each taken name is another save's.
inline constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

enum class CreateOutcome { CREATED, NAME_TAKEN, FAILED };

// Draws temporary names for `target` into `name` until `create(name)` makes that file; false
// when it fails for another reason than a taken name, or every name drawn was taken. `Path`
// is the platform's path string (UTF-8, or the wide API's UTF-16).
template <typename Path, typename Create>
bool CreateUnderTemporaryName(const Path& target, Path& name, Create create) {
  std::mt19937_64 random = TemporaryNameDrawer();
  for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
    const std::string suffix = DrawTemporarySuffix(random);
    name = target + Path(suffix.begin(), suffix.end());
    const CreateOutcome outcome = create(name);
    if (outcome != CreateOutcome::NAME_TAKEN) return outcome == CreateOutcome::CREATED;
  }
  return false;
}

// Whether `name` is one of those temporary files of the profile named `profileName`.
bool IsSaveLeftoverName(std::string_view name, std::string_view profileName);

// Deletes what killed saves of the profile at `path` left: regular files with a temporary name
// of it, last changed more than `ageSeconds` ago. Returns how many went.
int RemoveSaveLeftovers(const std::string& path, std::int64_t ageSeconds);

// ---- The platform's system calls (one file per platform) ------------------------------------

// The platform's path separators; the first is the one it writes.
extern const std::string_view PATH_SEPARATORS;

// A file open for reading; closed when destroyed.
class CReadableFile {
 public:
  virtual ~CReadableFile() = default;
  // Its size when it was opened.
  virtual std::uint64_t Size() const = 0;
  // Reads up to `size` bytes into `buffer`: how many came, 0 at its end, -1 on an error.
  virtual std::int64_t Read(char* buffer, std::size_t size) = 0;
};

struct OpenedProfileFile {
  FileState state = FileState::MISSING;  // READ: `file` is open; UNUSABLE: no regular file
  std::unique_ptr<CReadableFile> file;
};

// Opens the regular file at `path` for reading; anything else there (a folder, a FIFO, a
// device) is UNUSABLE, and is never waited for.
OpenedProfileFile OpenRegularFile(const std::string& path);

bool IsFolder(const std::string& path);
// Creates the folder `path` (its parent exists or the call fails); failing does no harm.
void MakeFolder(const std::string& path);

// Replaces the file at `path` by `bytes`, never leaving a torn file: they go to a new file with
// a temporary name (see DrawTemporarySuffix) in the same folder, which is flushed to disk and
// then renamed over the old one. Creates the folder when it is missing. A link is followed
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

// Deletes the file at `path`; false when it could not.
bool RemoveFile(const std::string& path);

}  // namespace palvenor
