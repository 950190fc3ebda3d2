#include "app/sheet_coil_app.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "app/command_channel.h"
#include "app/profile.h"
#include "app/window_position.h"
#include "dialog/sheet_coil_dlg.h"

namespace palvenor {
namespace {

QList<QRect> AvailableAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.append(screen->availableGeometry());
  return areas;
}

}  // namespace

CSheetCoilApp theApp;

bool CSheetCoilApp::InitInstance() {
  m_profilePath = palvenor::ProfilePath(m_pszProfileName);
  RemoveStaleSaveLeftovers(m_profilePath);
  auto* dialog = new CSheetCoilDlg(nullptr);  // owns itself; created and shown already
  m_pMainWnd = dialog;
  dialog->show();
  // Not before the loop runs: the bus round trips must not hold up the first frame.
  QTimer::singleShot(0, qApp, [] { StartCommandChannel(qApp); });
  return true;
}

QPoint CSheetCoilApp::RememberedWindowPosition(QSize frameSize) {
  return PositionOnScreen(LoadWindowPosition(m_profilePath), frameSize, AvailableAreas(),
                          PrimaryWorkArea());
}

void CSheetCoilApp::RememberWindowPosition(QPoint position) {
  SaveWindowPosition(m_profilePath, position);
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  app->AfxWinInit();
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance(0);
  return app->Run();
}

}  // namespace palvenor
