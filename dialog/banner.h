// The caption banner: the maker's name, the program's title and the maker's contact details,
// scrolled one character to the left on every tick of the window's banner timer.
#pragma once

#include <string>
#include <string_view>

namespace palvenor {

// "   " name "  " title "  " web "  " e-mail "  " "Tel.:" telephone "  "; the maker's details
// are build-time settings (palvenor_config.h). The five blanks around the seam keep the
// end apart from the start while it scrolls.
// Built on first use, not at static initialisation.
const std::string& BannerText();  // UTF-8

// One scrolling step: the caption without its first character, then that character.
// A character is one Unicode code point of the UTF-8 text, so Ç, ğ or an emoji moves whole.
// An empty or one-character caption comes back unchanged.
std::string RotateBanner(std::string_view caption);

}  // namespace palvenor
