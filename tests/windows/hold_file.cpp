// The installer test's stand-in for another program that has a file open, and its way to see
// that a started program's file is in use.
//
// Usage: hold_file.exe hold PATH   opens PATH without sharing it (as an editor or a virus
//                                  scanner may), prints "held", and keeps it open until its
//                                  standard input ends
//        hold_file.exe busy PATH   status 0 when PATH cannot be opened for writing because
//                                  another process uses it (a running program's file), else 1
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: hold_file.exe hold|busy PATH\n", stderr);
    return 2;
  }
  if (std::wcscmp(argv[1], L"busy") == 0) {
    const HANDLE file =
        CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return 1;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1;
  }
  if (std::wcscmp(argv[1], L"hold") != 0) return 2;
  const HANDLE file =
      CreateFileW(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  char buffer[256];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  CloseHandle(file);
  return 0;
}
