// The profile's functions: the file layer (profile_file.h) reads and replaces the file, its form
// (profile_encoding.h) gives the text, and the INI rules (profile_ini.h) work on that text.
#include "profile/profile.h"

#include <optional>
#include <string>
#include <string_view>

#include "profile/profile_encoding.h"
#include "profile/profile_file.h"
#include "profile/profile_ini.h"

namespace palvenor {

std::string ProfilePath(const std::string& profileFileName) {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : JoinPath(folder, profileFileName);
}

int GetProfileInt(const std::string& path, std::string_view section, std::string_view key,
                  int defaultValue) {
  if (path.empty()) return defaultValue;
  const WholeFile file = ReadWholeFile(path, MAX_PROFILE_BYTES);
  if (file.state != FileState::READ) return defaultValue;
  const std::optional<ProfileText> profile = DecodeProfile(file.bytes);
  if (!profile) return defaultValue;
  const std::optional<std::string_view> value = FindProfileValue(profile->text, section, key);
  return value && !value->empty() ? ParseProfileInt(*value) : defaultValue;
}

bool WriteProfileInts(const std::string& path, std::string_view section,
                      const std::vector<ProfileIntEntry>& entries) {
  if (path.empty()) return false;
  const WholeFile file = ReadWholeFile(path, MAX_PROFILE_BYTES);
  if (file.state == FileState::UNUSABLE) return false;
  std::optional<ProfileText> profile = DecodeProfile(file.bytes);
  if (!profile) return false;
  for (const ProfileIntEntry& entry : entries) {
    SetProfileValue(profile->text, section, entry.key, std::to_string(entry.value));
  }
  const std::string bytes = EncodeProfile(*profile);
  // A file the reader would refuse would never be read or saved again.
  if (bytes.size() > MAX_PROFILE_BYTES) return false;
  return ReplaceFileAtomically(path, bytes);
}

int RemoveStaleSaveLeftovers(const std::string& path) {
  return RemoveSaveLeftovers(path, STALE_SAVE_LEFTOVER_SECONDS);
}

}  // namespace palvenor
