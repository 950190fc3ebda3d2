// The little that differs between Linux and Windows for palvenor-calc: how the command line
// arrives, how a file is opened by name, and the standard streams' mode. Everything else is
// the same code on both.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace palvenor::cli {

// Makes the standard streams carry bytes unchanged (Windows: binary mode, no CR LF
// translation) and a reader that went away an error status rather than a signal (POSIX).
void PrepareStandardStreams();

// The arguments after the program's name, in UTF-8 (Windows: from the UTF-16 command line, so
// that names outside the ANSI code page survive).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Opens the file with the UTF-8 name for reading bytes; nullptr with errno set on failure.
std::FILE* OpenForReading(const std::string& utf8Path);

}  // namespace palvenor::cli
