// CWinApp's port members on Win32.
#include "framework/win32/win_app_win32.h"

#include "framework/pending_deletes.h"
#include "framework/win32/dialog_window.h"
#include "framework/win_app.h"

#include <stdlib.h>

namespace palvenor {
namespace {

int g_showCommand = SW_SHOWNORMAL;

Rect FromRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<Rect>*>(areas)->push_back(FromRect(info.rcWork));
  }
  return TRUE;
}

std::string ModuleFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

void SetStartupShowCommand(int showCommand) { g_showCommand = showCommand; }
int StartupShowCommand() { return g_showCommand; }

void PostDeleteDialog(CDialog* dialog) {
  QueueDialogDelete(dialog);
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);  // wakes the loop
}

void CWinApp::AfxWinInit() {
  // argv[0] as typed, not the module's path: a copy or a link keeps its own name. The C
  // runtime has split the command line already; CommandLineToArgvW would load shell32.
  const std::string argv0 = __argc > 0 && __wargv != nullptr && __wargv[0] != nullptr
                                ? Narrow(__wargv[0])
                                : std::string();
  SetNames(NameStartedBy(argv0, ModuleFileName(), "\\/"));
}

int CWinApp::RunMessageLoop() {
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);
    if (got == -1) return 0;
    if (!PreTranslateDialogMessage(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    RunPendingDeletes();
  }
}

void CWinApp::RunDeferredDeletes() { RunPendingDeletes(); }

void QuitMessageLoop(int exitCode) { ::PostQuitMessage(exitCode); }

// MessageBoxW gives its owner input and activation back when it closes, whatever the owner's
// state before; that is right here, as the owner is the innermost box, never one that an outer
// box still holds.
int ShowMessageBox(CDialog* owner, const std::string& title, const std::string& text) {
  return MessageBoxW(Win32Window(owner), Widen(text).c_str(), Widen(title).c_str(),
                     MB_OK | MB_ICONEXCLAMATION);
}

Rect PrimaryWorkArea() {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return {};
  return FromRect(area);
}

std::vector<Rect> WorkAreas() {
  std::vector<Rect> areas;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

}  // namespace palvenor
