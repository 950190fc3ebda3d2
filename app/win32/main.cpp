// palvenor.exe: the coil calculator window on Windows. The command line is not read.
#include "framework/win32/windows_api.h"

#include <commctrl.h>

#include "app/sheet_coil_app.h"
#include "calc/fpu.h"
#include "framework/win32/win_app_win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int showCommand) {
  palvenor::InitFloatingPoint();
  // The manifest asks for common controls 6: their classes come from comctl32, which this
  // loads.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  palvenor::SetStartupShowCommand(showCommand);
  return palvenor::AfxWinMain();
}
