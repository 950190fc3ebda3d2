// The profile's system calls on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

#include "profile/environment.h"
#include "profile/profile_file.h"

namespace palvenor {

const std::string_view PATH_SEPARATORS = "/";

namespace {

// Closes the descriptor however the function that opened it returns.
class CDescriptor {
 public:
  explicit CDescriptor(int fd) : m_fd(fd) {}
  ~CDescriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  CDescriptor(const CDescriptor&) = delete;
  CDescriptor& operator=(const CDescriptor&) = delete;

  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  // Hands the descriptor over to whoever closes it next.
  int Release() { return std::exchange(m_fd, -1); }
  // Closes now, reporting what close reports: a write's error may only show here.
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
  }

 private:
  int m_fd;
};

class CPosixReadableFile : public CReadableFile {
 public:
  CPosixReadableFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
  std::uint64_t Size() const override { return m_size; }
  std::int64_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = read(m_fd.Get(), buffer, size);
      if (got >= 0 || errno != EINTR) return got;
    }
  }

 private:
  CDescriptor m_fd;
  std::uint64_t m_size;
};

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
    path = target.front() == '/' ? target : JoinPath(SplitPath(path).folder, target);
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
// file they create.
int CreateTemporaryNextTo(const std::string& target, std::string& name) {
  int fd = -1;
  CreateUnderTemporaryName(target, name, [&fd](const std::string& candidate) {
    fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return CreateOutcome::CREATED;
    return errno == EEXIST ? CreateOutcome::NAME_TAKEN : CreateOutcome::FAILED;
  });
  return fd;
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
  CDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) fsync(fd.Get());
}

std::int64_t Nanoseconds(const timespec& t) {
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace

OpenedProfileFile OpenRegularFile(const std::string& path) {
  // Non-blocking, so a FIFO opens at once; it is refused below like anything but a file.
  CDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!fd.Valid()) {
    return {stat(path.c_str(), &info) == 0 ? FileState::UNUSABLE : FileState::MISSING, {}};
  }
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return {FileState::UNUSABLE, {}};
  return {FileState::READ, std::make_unique<CPosixReadableFile>(
                               fd.Release(), static_cast<std::uint64_t>(info.st_size))};
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0777); }

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty() || !MakeFolders(SplitPath(path).folder)) return false;
  const std::string target = FollowLinks(path);
  struct stat old {};
  const bool replacing = stat(target.c_str(), &old) == 0;
  // A rename replaces even a read-only file; its user made it so to keep it as it is.
  if (replacing && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) return false;
  std::string temporary;
  CDescriptor fd(CreateTemporaryNextTo(target, temporary));
  if (!fd.Valid()) return false;
  bool written = (!replacing || TakeOwnerAndModeOf(old, fd.Get())) && WriteAll(fd.Get(), bytes) &&
                 fsync(fd.Get()) == 0;
  written = fd.Close() && written;
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(SplitPath(target).folder);
  return true;
}

std::string UserConfigFolder() {
  const std::optional<std::string> config = EnvironmentValue("XDG_CONFIG_HOME");
  if (config && !config->empty()) return *config;
  // Without a home, the root folder stands for it.
  std::string home = EnvironmentValue("HOME").value_or("");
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

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace palvenor
