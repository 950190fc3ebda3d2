#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "cli/platform.h"

namespace palvenor::cli {

void PrepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool IsPlatformHelpOption(std::string_view) { return false; }

OpenedFile OpenForReading(const std::string& utf8Path) {
  std::FILE* file = std::fopen(utf8Path.c_str(), "rb");
  if (file == nullptr) {
    return {nullptr, std::strerror(errno)};
  }
  return {file, {}};
}

std::string ProgramFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof path) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

OpenedFile CreateNewFile(const std::string& utf8Path) {
  std::FILE* file = std::fopen(utf8Path.c_str(), "wbx");
  if (file == nullptr) {
    return {nullptr, std::strerror(errno)};
  }
  return {file, {}};
}

std::string ReplaceFile(const std::string& utf8From, const std::string& utf8To) {
  return std::rename(utf8From.c_str(), utf8To.c_str()) == 0 ? std::string() : std::strerror(errno);
}

}  // namespace palvenor::cli
