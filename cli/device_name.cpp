/*
 * Decides whether a path's last part names a Windows device by cutting the path down to a bare
 * name and comparing it, in capitals, with short tables. The cuts run in a fixed order: folder or
 * drive, then extension, then trailing blanks and colons.
 */
#include "cli/device_name.h"

#include <array>

namespace palvenor::cli {
namespace {

constexpr std::array<std::string_view, 4> PLAIN_DEVICES = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> NUMBERED_DEVICES = {"COM", "LPT"};
// Superscript one, two and three in UTF-8 count as digits here too.
constexpr std::array<std::string_view, 13> DEVICE_NUMBERS = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

bool IsDevice(std::string_view upperName) {
  for (std::string_view device : PLAIN_DEVICES) {
    if (upperName == device) {
      return true;
    }
  }
  for (std::string_view prefix : NUMBERED_DEVICES) {
    if (upperName.starts_with(prefix)) {
      for (std::string_view number : DEVICE_NUMBERS) {
        // The whole rest after the prefix must be one number: COM1 matches, while COM and COM10 do
        // not.
        if (upperName.substr(prefix.size()) == number) {
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> WindowsDeviceName(std::string_view path) {
  if (path.starts_with("\\\\?\\")) {
    return std::nullopt;
  }
  // The last part: after the last slash or backslash, or after a drive's colon (C:nul).
  std::size_t start = path.find_last_of("\\/");
  if (start != std::string_view::npos) {
    ++start;
  } else {
    start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  }
  std::string_view name = path.substr(start);
  // Cuts at the first dot, so nul.tar.gz leaves nul. The trim must follow this cut: "aux .txt"
  // becomes "aux " and only then "aux".
  name = name.substr(0, name.find('.'));
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) {
    name.remove_suffix(1);
  }
  std::string upper = UpperAscii(name);
  if (!IsDevice(upper)) {
    return std::nullopt;
  }
  return upper;
}

}  // namespace palvenor::cli
