// The process environment as optional text: unset and empty stay apart.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace palvenor {

inline std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace palvenor
