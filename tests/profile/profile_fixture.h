// The profile tests' fixture: a fresh folder per test, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "profile/profile.h"
#include "tests/common/file_bytes.h"
#include "tests/common/temp_dir.h"

namespace palvenor::test {

namespace fs = std::filesystem;

// The names of the regular files in `folder`, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class CProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }

  std::string PathOf(const std::string& name) const { return m_dir.FilePath(name); }

  std::string WriteFixture(const std::string& bytes,
                           const std::string& name = "palvenor.INI") const {
    EXPECT_TRUE(WriteFileBytes(PathOf(name), bytes));
    return PathOf(name);
  }

  static std::string Contents(const std::string& path) {
    return std::ifstream(path, std::ios::binary) ? ReadFileBytes(path) : "<unreadable>";
  }

  CTempDir m_dir;
};

}  // namespace palvenor::test
