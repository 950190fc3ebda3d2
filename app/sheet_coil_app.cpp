#include "app/sheet_coil_app.h"

#include "dialog/sheet_coil_dlg.h"

namespace palvenor {

CSheetCoilApp theApp;

bool CSheetCoilApp::InitInstance() {
  auto* dialog = new CSheetCoilDlg(nullptr);  // owns itself; created and shown already
  m_pMainWnd = dialog;
  dialog->show();
  return true;
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  app->AfxWinInit();
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance(0);
  return app->Run();
}

}  // namespace palvenor
