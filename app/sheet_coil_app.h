// The application object: start-up creates the calculator window, the window's end ends the
// process.
#pragma once

#include "dialog/win_app.h"

namespace palvenor {

class CSheetCoilApp : public CWinApp {
 public:
  CSheetCoilApp() = default;
  // Creates the calculator window and makes it the main window.
  bool InitInstance() override;
};

extern CSheetCoilApp theApp;

// The entry sequence after the QApplication exists: names, InitApplication, InitInstance,
// the message loop, ExitInstance. Returns the process exit code.
int AfxWinMain();

}  // namespace palvenor
