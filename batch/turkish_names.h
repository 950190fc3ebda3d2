// The Turkish names of a list's columns: the window's captions and their short forms, as a
// Turkish spreadsheet saves them (UTF-8, or Windows-1254 from an older Excel or LibreOffice).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "batch/coil_row.h"

namespace palvenor::batch {

// The quantity a header field names in Turkish: a caption ("Sac kalınlığı") or its short form
// ("kalınlık"), in any case by the Turkish rules (I/ı, İ/i), blanks and tabs around and between
// words ignored, optionally followed by the metric unit in parentheses ("(mm)") and a colon.
// `windows1254`: the field's bytes are Windows-1254 rather than UTF-8.
std::optional<CoilQuantity> FindTurkishColumn(std::string_view name, bool windows1254);

// The window's caption of the quantity, without its colon, in the list's encoding.
std::string TurkishCaption(CoilQuantity quantity, bool windows1254);

// A Windows-1254 text in UTF-8 (a byte it leaves undefined as U+FFFD).
std::string Windows1254ToUtf8(std::string_view text);

// The error column of a list with a Turkish header.
inline constexpr std::string_view TURKISH_ERROR_NAME = "Hata";

}  // namespace palvenor::batch
