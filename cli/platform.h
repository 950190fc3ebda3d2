// The little that differs between Linux and Windows for palvenor-calc: how the command line
// arrives, how a file is opened by name, the standard streams' mode and the help option's
// spelling. Each platform has its own file (platform_posix.cpp, platform_win32.cpp); everything
// else is the same code on both.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor::cli {

// Makes the standard streams carry bytes unchanged (Windows: binary mode, no CR LF
// translation) and a reader that went away an error status rather than a signal (POSIX).
void PrepareStandardStreams();

// The arguments after the program's name, in UTF-8 (Windows: from the UTF-16 command line, so
// that names outside the ANSI code page survive).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Whether `arg` asks for help the platform's own way, besides -h and --help (Windows: /?).
bool IsPlatformHelpOption(std::string_view arg);

// A file opened for reading, or why not.
struct OpenedFile {
  std::FILE* file = nullptr;  // owned by the caller; nullptr when `error` says why
  std::string error;
};

// Opens the file with the UTF-8 name for reading bytes. A name that means a device rather than
// a file (Windows: nul.csv, CON) is refused, not opened.
OpenedFile OpenForReading(const std::string& utf8Path);

// Creates the file with the UTF-8 name for writing bytes; refused when it exists already.
OpenedFile CreateNewFile(const std::string& utf8Path);

// Puts the file `from` in the place of `to`, replacing it; an empty text, or why not.
std::string ReplaceFile(const std::string& utf8From, const std::string& utf8To);

}  // namespace palvenor::cli
