// Root reads and writes regardless of permission bits, and CI runs the tests as root: checks of
// what a user cannot do run in a child process that has become the user "nobody".
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace palvenor::test {

// Collects what went wrong as text: in a child process GoogleTest's assertions would be lost.
class CComplaints {
 public:
  void Expect(bool holds, const std::string& what) {
    if (!holds) m_text += what + "\n";
  }
  std::string Text() const { return m_text; }

 private:
  std::string m_text;
};

inline void HandTo(const passwd& user, const std::string& path) {
  if (lchown(path.c_str(), user.pw_uid, user.pw_gid) != 0) ADD_FAILURE() << "chown " << path;
}

// As root, `body` runs in a child that has become "nobody", after `folder` and what is directly
// in it have been handed to that user; otherwise it runs here. Returns the body's complaints;
// empty when everything held.
inline std::string RunWithoutRoot(const std::string& folder,
                                  const std::function<std::string()>& body) {
  if (geteuid() != 0) return body();
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return "running as root and there is no user 'nobody' to become";
  HandTo(*nobody, folder);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    HandTo(*nobody, entry.path().string());
  int channel[2];
  if (pipe(channel) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const bool dropped =
        setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
    const std::string complaints = dropped ? body() : "could not become 'nobody'\n";
    const ssize_t written = write(channel[1], complaints.data(), complaints.size());
    _exit(written == static_cast<ssize_t>(complaints.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string complaints;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) complaints.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) complaints += "the unprivileged child died\n";
  return complaints;
}

}  // namespace palvenor::test
