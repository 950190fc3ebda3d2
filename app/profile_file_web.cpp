// The profile's file operations in a browser tab: there is no configuration folder, so no
// profile. A remembered window position would mean nothing in a page anyway, and nothing is
// kept between visits that the page cannot honour.
#include "app/profile_file.h"

namespace palvenor {

WholeFile ReadWholeFile(const std::string&, std::size_t) { return {}; }

bool ReplaceFileAtomically(const std::string&, std::string_view) { return false; }

std::string UserConfigFolder() { return {}; }

std::vector<std::string> FilesOlderThan(const std::string&, std::int64_t) { return {}; }

bool RemoveFileIn(const std::string&, const std::string&) { return false; }

}  // namespace palvenor
