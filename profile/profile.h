// The program's private profile: a small INI file read and written with the rules of the old
// private-profile functions, so a file a user edited by hand reads the way it always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// Files larger than this are not profiles we wrote or a person edited: they read as missing
// and are never rewritten, so a huge or garbage file cannot stall start-up or shutdown.
// Writing keeps to the same limit: a save whose result would be larger is not made, so a file
// one save has written is always one the next start reads.
inline constexpr std::size_t MAX_PROFILE_BYTES = 1024 * 1024;

// A save writes a temporary file next to the profile and renames it over the profile. One
// killed in between leaves `<profile>.XXXXXX` (six letters or digits) behind. Such a file older
// than this is no other instance's save under way (a save takes milliseconds) but a leftover.
inline constexpr std::int64_t STALE_SAVE_LEFTOVER_SECONDS = 10 * 60;

// All paths and names are UTF-8.

// <user configuration folder>/<profileFileName>: $XDG_CONFIG_HOME, else ~/.config; on Windows
// the roaming application data folder. Empty when the system names no configuration folder.
std::string ProfilePath(const std::string& profileFileName);

// The integer under [section] key=... in the file at `path`.
// - Section and key names match ignoring ASCII case only (never the user's locale); blanks
//   around names and values are ignored; a value in matching quotes loses its quotes.
// - The first matching section and, in it, the first matching key count.
// - The value is an optional sign and the digits that follow; reading stops at the first
//   other character ("12abc" is 12, "abc" is 0). Like the old 32-bit reader the digits
//   accumulate modulo 2^32, so "4294967297" reads as 1 and "2147483648" as -2147483648.
// - A line ends at CR LF, LF or a lone CR.
// - A file may begin with a UTF-8 byte-order mark, or be UTF-16 (little- or big-endian) with
//   its mark, as Notepad saves "Unicode": the text counts, not the mark.
// - A missing or unreadable file, a directory, a file over MAX_PROFILE_BYTES, UTF-16 that is
//   not well formed, text with a NUL in its first two bytes (UTF-16 without its mark, UTF-32),
//   a missing section or key, or an empty value give `defaultValue`.
int GetProfileInt(const std::string& path, std::string_view section, std::string_view key,
                  int defaultValue);

struct ProfileIntEntry {
  std::string key;
  int value;
};

// Sets each key of [section] to its value, printed as "%d", in one atomic replace of the file.
// Every other byte stays as it was: other sections and keys, comments, blank lines, line ends.
// A key that exists keeps its name and the blanks around '='; only its value changes.
// A missing key goes after the section's last key line, a missing section at the end of
// the file, a missing file (and its folder) is created. A new line ends as the line before it
// does (CR LF, LF or CR), and so does an unterminated last line that something now follows;
// the first line of a file ends in LF. The file keeps its form: a byte-order mark stays, and a
// UTF-16 file is written back as UTF-16 of the same byte order.
// The new file keeps the old one's permissions, owner and group: a profile saved once by
// root stays its user's. A link is followed: the file it names is replaced.
// Returns false, leaving the file untouched, when it cannot be read whole (unreadable, not
// a regular file, over MAX_PROFILE_BYTES, UTF-16 that is not well formed or without its mark),
// when the result would be over MAX_PROFILE_BYTES, or when it cannot be replaced (read-only
// file or folder, an owner or group the new file cannot be given).
bool WriteProfileInts(const std::string& path, std::string_view section,
                      const std::vector<ProfileIntEntry>& entries);

// Deletes the leftovers of killed saves of the profile at `path`: regular files named
// `<profile>.XXXXXX` older than STALE_SAVE_LEFTOVER_SECONDS. Younger ones may be another running
// instance's save and are kept; so is anything else in the folder. Returns how many went.
int RemoveStaleSaveLeftovers(const std::string& path);

}  // namespace palvenor
