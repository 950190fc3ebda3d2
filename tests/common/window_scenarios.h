// The window's banner and tab stops as tests/common/scenarios.txt gives them (the shell and the
// page's tests read the same rows).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "palvenor_config.h"
#include "res/resource.h"

namespace palvenor::test {

#include "scenario_window.inc"

// The banner with the maker's details this build was configured with.
inline std::string ExpectedBanner() {
  std::string banner(kBannerTemplate);
  for (const auto& [key, value] :
       {std::pair<std::string_view, std::string_view>{"{name}", PALVENOR_MAKER_NAME},
        {"{web}", PALVENOR_MAKER_WEB},
        {"{email}", PALVENOR_MAKER_EMAIL},
        {"{phone}", PALVENOR_MAKER_PHONE}}) {
    const std::size_t at = banner.find(key);
    if (at != std::string::npos) banner.replace(at, key.size(), value);
  }
  return banner;
}

}  // namespace palvenor::test
