// Guards that put the C locale and environment variables back when a test ends, however it
// ends: a failed assertion returns early, and a leaked tr_TR locale or XDG_CONFIG_HOME would
// change what later tests in the same program see.
#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace palvenor::test {

class CScopedLocale {
 public:
  // Sets LC_ALL to `name`; Active() tells whether the system has that locale.
  explicit CScopedLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr)) {
    m_active = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~CScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
  CScopedLocale(const CScopedLocale&) = delete;
  CScopedLocale& operator=(const CScopedLocale&) = delete;

  bool Active() const { return m_active; }

 private:
  std::string m_previous;
  bool m_active = false;
};

class CScopedEnv {
 public:
  // Sets `name` to `value`, or unsets it for std::nullopt.
  CScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* previous = std::getenv(name)) m_previous = previous;
    Put(value);
  }
  ~CScopedEnv() { Put(m_previous); }
  CScopedEnv(const CScopedEnv&) = delete;
  CScopedEnv& operator=(const CScopedEnv&) = delete;

 private:
  void Put(const std::optional<std::string>& value) {
#if defined(_WIN32)
    // An empty value removes the variable there.
    _putenv_s(m_name.c_str(), value ? value->c_str() : "");
#else
    if (value) {
      setenv(m_name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(m_name.c_str());
    }
#endif
  }

  std::string m_name;
  std::optional<std::string> m_previous;
};

}  // namespace palvenor::test
