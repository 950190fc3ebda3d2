// A fresh folder for one test, removed with everything in it when the object goes; and the
// same folder named as the user's configuration folder (XDG_CONFIG_HOME) meanwhile.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "tests/common/scoped_environment.h"

namespace palvenor::test {

class CTempDir {
 public:
  CTempDir() {
    std::error_code error;
    std::string name =
        (std::filesystem::temp_directory_path(error) / "palvenor-test-XXXXXX").string();
    if (!error && MakeUniqueFolder(name)) m_path = name;
  }
  ~CTempDir() {
    if (m_path.empty()) return;
    std::error_code error;
    // A test that failed halfway may have left its folder read-only.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_path, error);
  }
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  bool IsValid() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  std::string FilePath(const std::string& name) const { return m_path + '/' + name; }

 private:
  // Replaces the six X at the end of `pattern` and creates that folder, as mkdtemp does.
  static bool MakeUniqueFolder(std::string& pattern) {
#if defined(_WIN32)
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const char* digits = "abcdefghijklmnopqrstuvwxyz0123456789";
      for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i)
        pattern[i] = digits[random() % 36];
      std::error_code error;
      if (std::filesystem::create_directory(pattern, error)) return true;
    }
    return false;
#else
    return mkdtemp(pattern.data()) != nullptr;
#endif
  }

  std::string m_path;
};

class CTempConfigHome : public CTempDir {
 public:
  CTempConfigHome()
      : m_config("XDG_CONFIG_HOME", IsValid() ? std::optional<std::string>(Path()) : std::nullopt) {
  }

 private:
  CScopedEnv m_config;
};

}  // namespace palvenor::test
