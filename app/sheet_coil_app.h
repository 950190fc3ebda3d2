// The application object: start-up creates the calculator window, the window's end ends the
// process.
#pragma once

#include "dialog/win_app.h"

namespace palvenor {

class CSheetCoilApp : public CWinApp {
 public:
  CSheetCoilApp() = default;
  // Finds the profile (removing what killed saves left of it), creates the calculator window
  // and makes it the main window; once the event loop runs, opens the outside command channel.
  bool InitInstance() override;

  // The profile's [Settings] xpos/ypos through LoadWindowPosition, kept on a screen.
  QPoint RememberedWindowPosition(QSize frameSize) override;
  // Through SaveWindowPosition; a profile that cannot be written is skipped.
  void RememberWindowPosition(QPoint position) override;

  // <configuration folder>/<profile name>; empty before InitInstance or without a folder.
  const QString& ProfilePath() const { return m_profilePath; }

 private:
  QString m_profilePath;
};

extern CSheetCoilApp theApp;

// The entry sequence after the QApplication exists: names, InitApplication, InitInstance,
// the message loop, ExitInstance. Returns the process exit code.
int AfxWinMain();

}  // namespace palvenor
