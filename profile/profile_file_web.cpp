// The profile's system calls in a browser tab: there is no configuration folder, so no
// profile. A remembered window position would mean nothing in a page anyway, and nothing is
// kept between visits that the page cannot honour.
#include "profile/profile_file.h"

namespace palvenor {

const std::string_view PATH_SEPARATORS = "/";

OpenedProfileFile OpenRegularFile(const std::string&) { return {}; }

bool IsFolder(const std::string&) { return false; }

void MakeFolder(const std::string&) {}

bool ReplaceFileAtomically(const std::string&, std::string_view) { return false; }

std::string UserConfigFolder() { return {}; }

std::vector<std::string> FilesOlderThan(const std::string&, std::int64_t) { return {}; }

bool RemoveFile(const std::string&) { return false; }

}  // namespace palvenor
