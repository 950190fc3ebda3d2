// The profile's files on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>
#include <utility>

#include "app/profile_file.h"

namespace palvenor {
namespace {

// Closes the descriptor however the function that opened it returns.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  // Closes now, reporting what close reports: a write's error may only show here.
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
  }

 private:
  int m_fd;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each missing folder on the way; false when the last one is no folder afterwards.
bool MakeFolders(const std::string& folder) {
  if (IsFolder(folder)) return true;
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    mkdir(folder.substr(0, slash).c_str(), 0777);  // failures show in the check below
  }
  mkdir(folder.c_str(), 0777);
  return IsFolder(folder);
}

// The file a chain of links ends at, even when that file does not exist yet; a linked profile
// stays linked, and its folder keeps the saves' temporary files on the same file system.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit on nested links
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) break;
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : FolderOf(path) + '/' + target;
  }
  return path;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Not mkstemp: it makes the file 0600, and a new profile should get the user's umask like any
// file they create. Same name form: the leftover sweep depends on it.
int CreateTemporaryNextTo(const std::string& target, std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + '.';
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The new file is created by whoever saves; root saving a user's profile would leave a file
// the user can neither read nor save. So it takes the old file's owner, group and mode before
// it replaces it, and when it cannot, nothing is replaced.
bool TakeOwnerAndModeOf(const struct stat& old, int newFile) {
  struct stat created {};
  if (fstat(newFile, &created) != 0) return false;
  if ((old.st_uid != created.st_uid || old.st_gid != created.st_gid) &&
      fchown(newFile, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  return fchmod(newFile, old.st_mode & 0777) == 0;
}

// The rename is only durable once the folder is on disk too.
void SyncFolder(const std::string& folder) {
  Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) fsync(fd.get());
}

std::int64_t Nanoseconds(const timespec& t) {
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  // Non-blocking, so a FIFO opens at once; it is refused below like anything but a file.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    struct stat info {};
    return {stat(path.c_str(), &info) == 0 ? FileState::kUnusable : FileState::kMissing, {}};
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    return {FileState::kUnusable, {}};
  }
  // Sized from the file, not the limit: reading a 30-byte profile must not cost a 1 MiB
  // buffer. A file that grew since is read on, one byte past the limit at most.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
  char buffer[16384];
  while (bytes.size() <= maxBytes) {
    const std::size_t wanted = std::min(sizeof buffer, maxBytes + 1 - bytes.size());
    const ssize_t got = read(fd.get(), buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {FileState::kUnusable, {}};
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  if (bytes.size() > maxBytes) return {FileState::kUnusable, {}};
  return {FileState::kRead, std::move(bytes)};
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty() || !MakeFolders(FolderOf(path))) return false;
  const std::string target = FollowLinks(path);
  struct stat old {};
  const bool replacing = stat(target.c_str(), &old) == 0;
  // A rename replaces even a read-only file; its user made it so to keep it as it is.
  if (replacing && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) return false;
  std::string temporary;
  Descriptor fd(CreateTemporaryNextTo(target, temporary));
  if (!fd.valid()) return false;
  bool written = (!replacing || TakeOwnerAndModeOf(old, fd.get())) && WriteAll(fd.get(), bytes) &&
                 fsync(fd.get()) == 0;
  written = fd.Close() && written;
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

std::string UserConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config != '\0') return config;
  // Without a home, the root folder stands for it.
  const char* homeVariable = std::getenv("HOME");
  std::string home = homeVariable != nullptr ? homeVariable : "";
  while (!home.empty() && home.back() == '/') home.pop_back();
  return home + "/.config";
}

std::vector<std::string> FilesOlderThan(const std::string& folder, std::int64_t ageSeconds) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return names;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t before = Nanoseconds(now) - ageSeconds * 1000000000;
  while (const dirent* entry = readdir(listing)) {
    struct stat info {};
    // No links: their targets are not ours to judge; no FIFOs, devices or folders.
    if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && Nanoseconds(info.st_mtim) < before) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(listing);
  return names;
}

bool RemoveFileIn(const std::string& folder, const std::string& name) {
  return unlink((folder + '/' + name).c_str()) == 0;
}

}  // namespace palvenor
