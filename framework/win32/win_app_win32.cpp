// CWinApp's port members on Win32.
#include "framework/win32/win_app_win32.h"

#include "framework/win32/dialog_window.h"
#include "framework/win_app.h"

#include <shellapi.h>

namespace palvenor {
namespace {

int g_showCommand = SW_SHOWNORMAL;

// A thread message: the loop deletes the CDialog in lParam.
constexpr UINT kDeleteDialogMessage = WM_APP + 1;

Rect FromRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<Rect>*>(areas)->push_back(FromRect(info.rcWork));
  }
  return TRUE;
}

// Handles the program's own thread messages; false for everything else.
bool HandleThreadMessage(const MSG& msg) {
  if (msg.hwnd != nullptr || msg.message != kDeleteDialogMessage) return false;
  delete reinterpret_cast<CDialog*>(msg.lParam);
  return true;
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
  PostThreadMessageW(GetCurrentThreadId(), kDeleteDialogMessage, 0,
                     reinterpret_cast<LPARAM>(dialog));
}

void CWinApp::AfxWinInit() {
  // argv[0] as typed, not the module's path: a copy or a link keeps its own name.
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::string argv0 =
      arguments != nullptr && count > 0 ? Narrow(arguments[0]) : std::string();
  LocalFree(arguments);
  SetNames(NameStartedBy(argv0, ModuleFileName(), "\\/"));
}

int CWinApp::Run() {
  if (m_pMainWnd == nullptr) return ExitInstance(m_quitCode);
  m_quitRequested = false;
  m_inRun = true;
  MSG msg{};
  int exitCode = 0;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      exitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) break;
    if (HandleThreadMessage(msg) || PreTranslateDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  m_inRun = false;
  // Deletes still queued behind the quit.
  while (PeekMessageW(&msg, nullptr, kDeleteDialogMessage, kDeleteDialogMessage, PM_REMOVE)) {
    HandleThreadMessage(msg);
  }
  return ExitInstance(exitCode);
}

void QuitMessageLoop(int exitCode) { ::PostQuitMessage(exitCode); }

int ShowMessageBox(CDialog* owner, const std::string& title, const std::string& text) {
  // Over the active window of this program (a modal box, or the calculator), else the owner.
  HWND parent = GetActiveWindow();
  if (parent == nullptr) parent = Win32Window(owner);
  return MessageBoxW(parent, Widen(text).c_str(), Widen(title).c_str(), MB_OK | MB_ICONEXCLAMATION);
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
