/*
 * Gives the program its binary or signal-proof standard streams, its UTF-8 arguments and its files
 * opened by UTF-8 name, with _WIN32 choosing at compile time between two sets of the same
 * functions.
 */
#include "cli/platform.h"

#if defined(_WIN32)
// windows.h first: shellapi.h relies on its types.
#include <windows.h>
// Then the rest.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include "numtext/wide_text.h"

#include <string_view>
#else
#include <csignal>
#endif

namespace palvenor::cli {

#if defined(_WIN32)
void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> Utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  // Starts at 1 to skip the program's name; a failed split leaves wide null and gives an empty
  // list.
  for (int i = 1; wide != nullptr && i < count; ++i) {
    args.push_back(Narrow(wide[i]));
  }
  // CommandLineToArgvW returns one block for the array and its strings, so a single LocalFree
  // releases both.
  LocalFree(wide);
  return args;
}

std::FILE* OpenForReading(const std::string& utf8Path) {
  return _wfopen(Widen(utf8Path).c_str(), L"rb");
}

#else

void PrepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::FILE* OpenForReading(const std::string& utf8Path) {
  return std::fopen(utf8Path.c_str(), "rb");
}

#endif

}  // namespace palvenor::cli
