// The application object the window talks to: its names, its main window, its message box and
// the end of its message loop. The program's own application class derives from it.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace palvenor {

class CWinApp {
 public:
  CWinApp();  // becomes the process's application object
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Takes the executable, application and profile names from the name the program was started
  // by (see NameStartedBy). Needs the QApplication; called once before InitInstance.
  void AfxWinInit();
  virtual bool InitApplication() { return true; }
  virtual bool InitInstance() { return true; }
  // The message loop. Returns the exit code; never waits when there is no main window.
  virtual int Run();
  virtual int ExitInstance(int exitCode) { return exitCode; }

  // A message box with the application name as title, warning icon and OK, modal over the
  // main window. Returns when the user closes it.
  virtual int DoMessageBox(const QString& text);

  // The main window's remembered position: the top-left corner of its normal outer rectangle,
  // relative to the primary screen's available area. The window reaches the profile only
  // through these two, as it once reached GetProfileInt through the application object, so
  // the window code needs none of the application's profile code. The base remembers nothing:
  // (0, 0), and saving does nothing. frameSize lets an override keep the window on a screen.
  virtual QPoint RememberedWindowPosition(QSize /*frameSize*/) { return {}; }
  virtual void RememberWindowPosition(QPoint /*position*/) {}

  // Requests the end of the message loop. Repeated requests end it once, with the first
  // request's code: a window's destruction may ask more than once.
  virtual void PostQuitMessage(int exitCode);
  bool IsQuitRequested() const { return m_quitRequested; }
  int QuitCode() const { return m_quitCode; }

  const QString& ExeName() const { return m_pszExeName; }
  const QString& AppName() const { return m_pszAppName; }
  const QString& ProfileName() const { return m_pszProfileName; }

  QPointer<QWidget> m_pMainWnd;
  QString m_pszExeName;
  QString m_pszAppName;
  QString m_pszProfileName;

 private:
  bool m_quitRequested = false;
  int m_quitCode = 0;
  bool m_inRun = false;
};

// The executable name from a path: no directory, no extension (from the last '.').
QString ExeNameFromPath(const QString& executablePath);

// The program's name as the user started it: ExeNameFromPath of argv[0], so a link or a copy
// named `coils` keeps `coils.INI` and its own message box titles. Falls back to the running
// executable's name when argv[0] gives no usable name: empty, "." or "..", or bytes that are no
// text in the locale's encoding (they could not name the profile file again).
QString NameStartedBy(const QString& argv0, const QString& executablePath);

// The primary screen's available area in desktop coordinates: the part task bars and panels
// leave free. Empty without a screen.
QRect PrimaryWorkArea();

CWinApp* AfxGetApp();
// Shows text through the application object's DoMessageBox.
int AfxMessageBox(const QString& text);

}  // namespace palvenor
