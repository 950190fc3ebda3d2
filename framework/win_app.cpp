/*
 * Holds the process's current application object and takes it from its names through the message
 * loop to the exit code. Run hands control to the port's RunMessageLoop; PostQuitMessage records
 * the first exit code and, while m_inRun is set, wakes that loop. AfxMessageBox reaches the object
 * through g_app, so one must be constructed first.
 */
#include "framework/win_app.h"

#include <cassert>

#include "framework/modal_owner.h"
#include "numtext/utf.h"

namespace palvenor {
namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  // A later object may have taken g_app over; its pointer must outlive this one.
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetNames(const std::string& name) {
  m_exeName = name;
  m_pszAppName = name;
  m_pszProfileName = name + ".INI";
}

void CWinApp::PostQuitMessage(int exitCode) {
  if (m_quitRequested) return;
  m_quitRequested = true;
  m_quitCode = exitCode;
  // Outside Run there is no loop to wake, so the code is only stored.
  if (m_inRun) QuitMessageLoop(exitCode);
}

int CWinApp::Run() {
  // Without a main window nothing could ever end the loop.
  if (m_pMainWnd == nullptr) return ExitInstance(m_quitCode);
  m_quitRequested = false;
  m_inRun = true;
  const int exitCode = RunMessageLoop();
  m_inRun = false;
  // The main window's object deletes itself after the message that destroyed it.
  RunDeferredDeletes();
  return ExitInstance(exitCode);
}

int CWinApp::DoMessageBox(const std::string& text) {
  CDialog* owner = MessageBoxOwner();
  // ShowMessageBox expects its owner disabled already, so the lock must come first and last until
  // the call returns.
  CModalOwnerLock ownerLock(owner);
  return ShowMessageBox(owner, m_pszAppName, text);
}

std::string ExeNameFromPath(std::string_view executablePath, std::string_view separators) {
  const std::size_t slash = executablePath.find_last_of(separators);
  std::string_view name =
      slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
  // Only the last dot cuts: "coils.v2.exe" gives "coils.v2", while ".exe" gives an empty name.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string NameStartedBy(std::string_view argv0, std::string_view executablePath,
                          std::string_view separators) {
  const std::string name = ExeNameFromPath(argv0, separators);
  // U+FFFD: a toolkit that decoded argv[0] already replaced what was no text.
  const bool usable = !name.empty() && name != "." && name != ".." && IsUtf8(name) &&
                      name.find("\xEF\xBF\xBD") == std::string::npos;
  return usable ? name : ExeNameFromPath(executablePath, separators);
}

CWinApp* AfxGetApp() { return g_app; }

int AfxMessageBox(std::string_view text) {
  CWinApp* app = AfxGetApp();
  assert(app != nullptr && "an application object must exist before any window");
  return app->DoMessageBox(std::string(text));
}

}  // namespace palvenor
