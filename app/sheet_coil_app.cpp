/*
 * Ties the calculator window to its profile, its saved position and outside commands, and runs the
 * application object from initialisation to exit code.
 */
#include "app/sheet_coil_app.h"

#include "app/outside_commands.h"
#include "app/window_position.h"
#include "dialog/sheet_coil_dlg.h"
#include "profile/profile.h"
#include "res/resource.h"

namespace palvenor {

CSheetCoilApp theApp;

bool CSheetCoilApp::InitInstance() {
  // Qualified because the member ProfilePath() would otherwise hide the free function.
  m_profilePath = palvenor::ProfilePath(m_pszProfileName);
  RemoveStaleSaveLeftovers(m_profilePath);
  auto* dialog = new CSheetCoilDlg(nullptr);  // owns itself; created and shown already
  m_pMainWnd = dialog;
  dialog->ShowWindow();
  // Comes after m_pMainWnd is set: the web version opens no channel without a main window.
  StartOutsideCommands();
  return true;
}

Point CSheetCoilApp::RememberedWindowPosition(Size frameSize) {
  return PositionOnScreen(LoadWindowPosition(m_profilePath), frameSize, WorkAreas(),
                          PrimaryWorkArea());
}

void CSheetCoilApp::RememberWindowPosition(Point position) {
  SaveWindowPosition(m_profilePath, position);
}

void CSheetCoilApp::OnOutsideCommand(unsigned nID) {
  if (nID == ID_SHOW_ABOUT && m_pMainWnd != nullptr) m_pMainWnd->DispatchCommand(nID);
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  app->AfxWinInit();
  // A failed initialisation skips the message loop.
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance(0);
  return app->Run();
}

}  // namespace palvenor
