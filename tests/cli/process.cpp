/*
 * Starts the calculator as a child process and collects its exit code, output texts and peak
 * memory. The standard streams are set up as spawn file actions, carried out in the child in the
 * order they were added. Captured output goes to files rather than pipes, so the child cannot
 * block on a full pipe while the parent only waits. The files are read once the child has ended
 * and then removed. Their paths are the same for each run in one process, so runs there must not
 * overlap.
 */
#include "process.h"

#include "tests/common/file_bytes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace palvenor::test {

namespace {

// The process id keeps test programs running side by side apart: process 4242 asking for "stdout"
// gets /tmp/palvenor_calc_test_4242_stdout.
std::string TempPath(const std::string& name) {
  return "/tmp/palvenor_calc_test_" + std::to_string(getpid()) + "_" + name;
}

// Sets the child's standard output; returns a descriptor the parent must close, or -1.
int ArrangeStdout(posix_spawn_file_actions_t& actions, Stdout kind, const std::string& path) {
  switch (kind) {
    case Stdout::FILE:
      posix_spawn_file_actions_addopen(&actions, 1, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
      return -1;
    case Stdout::DEV_FULL:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      return -1;
    case Stdout::DEV_NULL:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      return -1;
    case Stdout::CLOSED:
      posix_spawn_file_actions_addclose(&actions, 1);
      return -1;
    case Stdout::BROKEN_PIPE: {
      int fds[2];
      if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
      }
      // With the read end closed before the spawn, the child's first write meets a broken pipe
      // (SIGPIPE, or EPIPE if it ignores the signal).
      close(fds[0]);  // nobody will ever read
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
      posix_spawn_file_actions_addclose(&actions, fds[1]);
      // The parent's copy must stay open until the spawn, because the child's dup2 works on the
      // inherited descriptor.
      return fds[1];
    }
  }
  return -1;
}

void ArrangeStdin(posix_spawn_file_actions_t& actions, const Streams& streams) {
  if (streams.stdinPath.empty()) {
    posix_spawn_file_actions_addclose(&actions, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, streams.stdinPath.c_str(), O_RDONLY, 0);
  }
}

void ArrangeStderr(posix_spawn_file_actions_t& actions, const Streams& streams,
                   const std::string& errPath) {
  if (streams.stderrClosed) {
    posix_spawn_file_actions_addclose(&actions, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
}

// Waits for the child, killing it once the deadline has passed.
int WaitWithDeadline(pid_t pid, rusage& usage, bool& timedOut) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(RUN_DEADLINE_SECONDS);
  int status = 0;
  // With WNOHANG, wait4 returns 0 while the child still runs, so the loop polls about every 5 ms.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      timedOut = true;
      // This blocking wait reaps the killed child and fills in its status, which RunCalc then
      // reports as exit code -1.
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

}  // namespace

std::string WriteTempFile(const std::string& name, const std::string& content) {
  std::string path = TempPath(name);
  WriteFileBytes(path, content);
  return path;
}

RunResult RunCalc(const std::vector<std::string>& args, const std::string& stdinPath,
                  Stdout stdoutKind) {
  return RunCalc(args, Streams{stdinPath, stdoutKind});
}

RunResult RunCalc(const std::vector<std::string>& args, const Streams& streams) {
  const std::string outPath = TempPath("stdout");
  const std::string errPath = TempPath("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  ArrangeStdin(actions, streams);
  int parentFd = ArrangeStdout(actions, streams.stdoutKind, outPath);
  ArrangeStderr(actions, streams, errPath);

  std::vector<char*> argv;
  // The array borrows the strings' own buffers, so `args` must outlive the spawn; the null pointer
  // ends the list.
  argv.push_back(const_cast<char*>(PALVENOR_CALC_PATH));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);

  pid_t pid = 0;
  int spawnError = posix_spawn(&pid, PALVENOR_CALC_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (parentFd != -1) {
    close(parentFd);
  }
  if (spawnError != 0) {
    throw std::runtime_error("cannot start " PALVENOR_CALC_PATH);
  }
  RunResult result;
  rusage usage{};
  int status = WaitWithDeadline(pid, usage, result.timedOut);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The other kinds create no file at outPath, so there is nothing to read.
  result.out = streams.stdoutKind == Stdout::FILE ? ReadFileBytes(outPath) : std::string();
  result.err = streams.stderrClosed ? std::string() : ReadFileBytes(errPath);
  result.maxResidentKb = usage.ru_maxrss;
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

}  // namespace palvenor::test
