// Whole-file reads and writes for test fixtures, byte for byte.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace palvenor::test {

inline bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

// Nothing for a file that cannot be opened.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace palvenor::test
