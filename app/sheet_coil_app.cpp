#include "app/sheet_coil_app.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "app/command_channel.h"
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

QRect PrimaryAvailableArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

CSheetCoilApp theApp;

bool CSheetCoilApp::InitInstance() {
  SetProfileFileName(m_pszProfileName);
  auto* dialog = new CSheetCoilDlg(nullptr);  // owns itself; created and shown already
  m_pMainWnd = dialog;
  dialog->show();
  // Not before the loop runs: the bus round trips must not hold up the first frame.
  QTimer::singleShot(0, qApp, [] { StartCommandChannel(qApp); });
  return true;
}

QPoint CSheetCoilApp::RememberedWindowPosition(QSize frameSize) {
  LoadWindowPosition();
  return PositionOnScreen(QPoint(s_windowLeft, s_windowTop), frameSize, AvailableAreas(),
                          PrimaryAvailableArea());
}

void CSheetCoilApp::RememberWindowPosition(QPoint position) {
  s_windowLeft = position.x();
  s_windowTop = position.y();
  SaveWindowPosition();
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  app->AfxWinInit();
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance(0);
  return app->Run();
}

}  // namespace palvenor
