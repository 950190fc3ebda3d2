#include <cerrno>
#include <csignal>
#include <cstring>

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

}  // namespace palvenor::cli
