// The file names Windows keeps for its devices. The rule is plain text handling, so it is built
// and tested on every platform; only the Windows build refuses such names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvenor::cli {

// The device a UTF-8 path's last part names on Windows, in capitals ("NUL", "COM1"), or
// nothing. The names are CON, PRN, AUX, NUL, and COM and LPT followed by a digit or a
// superscript 1, 2 or 3; they name the device in every folder, in any case, with any extension
// and with blanks or colons after the name: nul.csv, C:\data\Com1.txt and "aux .txt" are all
// devices. A literal path (\\?\...) is taken as written, so it names a file.
std::optional<std::string> WindowsDeviceName(std::string_view path);

}  // namespace palvenor::cli
