/*
 * Meets the platform interface with plain C library calls, reporting failures as strerror's text
 * for errno.
 */
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/platform.h"

namespace palvenor::cli {

// Writing to a closed pipe then fails with EPIPE instead of ending the process.
void PrepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  // Needs argc to be at least 1.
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

OpenedFile CreateNewFile(const std::string& utf8Path) {
  // The "x" makes fopen fail with EEXIST rather than empty an existing file.
  std::FILE* file = std::fopen(utf8Path.c_str(), "wbx");
  if (file == nullptr) {
    return {nullptr, std::strerror(errno)};
  }
  return {file, {}};
}

std::string ReplaceFile(const std::string& utf8From, const std::string& utf8To) {
  // rename replaces an existing target in one step, but only within one file system.
  return std::rename(utf8From.c_str(), utf8To.c_str()) == 0 ? std::string() : std::strerror(errno);
}

}  // namespace palvenor::cli
