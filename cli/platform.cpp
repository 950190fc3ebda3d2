#include "cli/platform.h"

#if defined(_WIN32)
// windows.h first: shellapi.h relies on its types.
#include <windows.h>
// Then the rest.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <string_view>
#else
#include <csignal>
#endif

namespace palvenor::cli {

#if defined(_WIN32)
namespace {

std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
  return wide;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), count, nullptr, nullptr);
  return utf8;
}

}  // namespace

void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> Utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    args.push_back(WideToUtf8(wide[i]));
  }
  LocalFree(wide);
  return args;
}

std::FILE* OpenForReading(const std::string& utf8Path) {
  return _wfopen(Utf8ToWide(utf8Path).c_str(), L"rb");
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
