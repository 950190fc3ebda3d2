// windows.h first: shellapi.h relies on its types.
#include <windows.h>
// Then the rest.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstring>
#include <optional>

// windows.h makes ReplaceFile a macro for ReplaceFileW: this file's ReplaceFile would be defined
// under that name, and palvenor-calc's other files, which call it as declared, would not find it.
#undef ReplaceFile

#include "cli/device_name.h"
#include "cli/platform.h"
#include "numtext/wide_text.h"

namespace palvenor::cli {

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
    args.push_back(Narrow(wide[i]));
  }
  LocalFree(wide);
  return args;
}

bool IsPlatformHelpOption(std::string_view arg) { return arg == "/?"; }

OpenedFile OpenForReading(const std::string& utf8Path) {
  // Opening a device is not harmless (a serial port's lines change, CON waits for the
  // keyboard), so the reserved names are refused before anything is opened.
  if (const std::optional<std::string> device = WindowsDeviceName(utf8Path)) {
    return {nullptr, *device + " is a device on Windows, not a file"};
  }
  std::FILE* file = _wfopen(Widen(utf8Path).c_str(), L"rb");
  if (file == nullptr) {
    return {nullptr, std::strerror(errno)};
  }
  // Any other way to a device (\\.\NUL, CONIN$) shows in what was opened.
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) == FILE_TYPE_CHAR) {
    std::fclose(file);
    return {nullptr, "a device, not a file"};
  }
  return {file, {}};
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return {};
  const std::string program(path, length);
  return program.substr(0, program.find_last_of("\\/"));
}

OpenedFile CreateNewFile(const std::string& utf8Path) {
  if (const std::optional<std::string> device = WindowsDeviceName(utf8Path)) {
    return {nullptr, *device + " is a device on Windows, not a file"};
  }
  std::FILE* file = _wfopen(Widen(utf8Path).c_str(), L"wbx");
  if (file == nullptr) {
    return {nullptr, std::strerror(errno)};
  }
  return {file, {}};
}

std::string ReplaceFile(const std::string& utf8From, const std::string& utf8To) {
  if (MoveFileExW(Widen(utf8From).c_str(), Widen(utf8To).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return "cannot replace it (Windows error " + std::to_string(GetLastError()) + ")";
}

}  // namespace palvenor::cli
