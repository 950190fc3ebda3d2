// The application object: start-up creates the calculator window, the window's end ends the
// process. The same on every platform.
#pragma once

#include <string>

#include "framework/win_app.h"

namespace palvenor {

class CSheetCoilApp : public CWinApp {
 public:
  CSheetCoilApp() = default;
  // Finds the profile (removing what killed saves left of it), creates the calculator window
  // and makes it the main window, then opens the outside command channel.
  bool InitInstance() override;

  // The profile's [Settings] xpos/ypos through LoadWindowPosition, kept on a screen.
  Point RememberedWindowPosition(Size frameSize) override;
  // Through SaveWindowPosition; a profile that cannot be written is skipped.
  void RememberWindowPosition(Point position) override;

  // Of the commands from outside, ID_SHOW_ABOUT alone counts: it goes to the main window's
  // message map. The buttons' ids (IDOK, IDCANCEL) and every other number do nothing, whichever
  // channel brought them.
  void OnOutsideCommand(unsigned nID) override;

  // <configuration folder>/<profile name>; empty before InitInstance or without a folder.
  const std::string& ProfilePath() const { return m_profilePath; }

 private:
  std::string m_profilePath;
};

extern CSheetCoilApp theApp;

// The entry sequence after the platform's start-up: names, InitApplication, InitInstance, the
// message loop, ExitInstance. Returns the process exit code.
int AfxWinMain();

}  // namespace palvenor
