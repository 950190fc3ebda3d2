// The application object the window talks to: its names, its main window, its message box and
// the end of its message loop. The program's own application class derives from it.
// The same on every platform; the members marked "port" are defined by the linked port.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/geometry.h"

namespace palvenor {

class CDialog;

class CWinApp {
 public:
  CWinApp();  // becomes the process's application object
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Takes the executable, application and profile names from the name the program was started
  // by (see NameStartedBy). Called once, after the platform's start-up, before InitInstance
  // (port).
  void AfxWinInit();
  virtual bool InitApplication() { return true; }
  virtual bool InitInstance() { return true; }
  // The message loop until the quit request, then what the loop deferred, then ExitInstance;
  // returns the exit code. Never waits when there is no main window.
  virtual int Run();
  virtual int ExitInstance(int exitCode) { return exitCode; }

  // A message box with the application name as title, the warning icon and OK, modal over the
  // innermost modal dialog, else the main window, which takes no input meanwhile (as
  // CDialog::DoModal's owner). Returns when the user closes it. The base shows the platform's
  // box.
  virtual int DoMessageBox(const std::string& text);

  // The main window's remembered position: the top-left corner of its normal outer rectangle,
  // relative to the primary screen's work area. The window reaches the profile only through
  // these two, as it once reached GetProfileInt through the application object, so the window
  // code needs none of the application's profile code. The base remembers nothing: (0, 0), and
  // saving does nothing. frameSize lets an override keep the window on a screen.
  virtual Point RememberedWindowPosition(Size /*frameSize*/) { return {}; }
  virtual void RememberWindowPosition(Point /*position*/) {}

  // A command sent to the main window from outside the program (another program's
  // WM_COMMAND, a D-Bus call, the page's postMessage): the channels only deliver, this decides
  // which commands count. The base takes none.
  virtual void OnOutsideCommand(unsigned /*nID*/) {}

  // Requests the end of the message loop. Repeated requests end it once, with the first
  // request's code: a window's destruction may ask more than once.
  virtual void PostQuitMessage(int exitCode);
  bool IsQuitRequested() const { return m_quitRequested; }
  int QuitCode() const { return m_quitCode; }

  const std::string& ExeName() const { return m_exeName; }
  const std::string& AppName() const { return m_pszAppName; }
  const std::string& ProfileName() const { return m_pszProfileName; }

  CDialog* m_pMainWnd = nullptr;  // refers to the window; the window owns itself
  std::string m_exeName;
  std::string m_pszAppName;
  std::string m_pszProfileName;

 protected:
  // Sets the three names from NameStartedBy's result.
  void SetNames(const std::string& name);
  bool m_inRun = false;
  bool m_quitRequested = false;
  int m_quitCode = 0;

 private:
  // Run's hooks: the platform's loop until the quit request, returning its exit code; and the
  // deletes the loop deferred and has not run yet (port).
  int RunMessageLoop();
  void RunDeferredDeletes();
};

// The executable name from a path: no directory (after the last of `separators`), no
// extension (from the last '.').
std::string ExeNameFromPath(std::string_view executablePath, std::string_view separators = "/");

// The program's name as the user started it: ExeNameFromPath of argv[0], so a link or a copy
// named `coils` keeps `coils.INI` and its own message box titles. Falls back to the running
// executable's name when argv[0] gives no usable name: empty, "." or "..", or bytes that are no
// text (not UTF-8, or decoded to U+FFFD): it could not name the profile file again.
std::string NameStartedBy(std::string_view argv0, std::string_view executablePath,
                          std::string_view separators = "/");

// The platform's side of the message loop's end: wakes the running loop with the code (port).
void QuitMessageLoop(int exitCode);

// The platform's message box: title, text, warning icon, OK, modal over owner (nullptr: none),
// which the caller has disabled already (port).
int ShowMessageBox(CDialog* owner, const std::string& title, const std::string& text);

// The primary screen's work area in desktop pixels: the part task bars and panels leave free;
// empty without a screen. And every screen's work area (port).
Rect PrimaryWorkArea();
std::vector<Rect> WorkAreas();

CWinApp* AfxGetApp();
// Shows text through the application object's DoMessageBox.
int AfxMessageBox(std::string_view text);

}  // namespace palvenor
