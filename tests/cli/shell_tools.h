// The outside tools the tag tests read palvenor-calc's files with (pdftoppm, zbarimg, ...).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace palvenor::test {

// What `command` prints on standard output (empty when it cannot start).
inline std::string Shell(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace palvenor::test
