#include "app/sheet_coil_app.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <vector>

#include "app/command_channel.h"
#include "app/profile.h"
#include "app/window_position.h"
#include "dialog/sheet_coil_dlg.h"

namespace palvenor {
namespace {

Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

std::vector<Rect> AvailableAreas() {
  std::vector<Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.push_back(ToRect(screen->availableGeometry()));
  return areas;
}

}  // namespace

CSheetCoilApp theApp;

bool CSheetCoilApp::InitInstance() {
  m_profilePath = QString::fromStdString(palvenor::ProfilePath(m_pszProfileName.toStdString()));
  RemoveStaleSaveLeftovers(m_profilePath.toStdString());
  auto* dialog = new CSheetCoilDlg(nullptr);  // owns itself; created and shown already
  m_pMainWnd = dialog;
  dialog->show();
  // Not before the loop runs: the bus round trips must not hold up the first frame.
  QTimer::singleShot(0, qApp, [] { StartCommandChannel(qApp); });
  return true;
}

QPoint CSheetCoilApp::RememberedWindowPosition(QSize frameSize) {
  const Point position = PositionOnScreen(LoadWindowPosition(m_profilePath.toStdString()),
                                          {frameSize.width(), frameSize.height()}, AvailableAreas(),
                                          ToRect(PrimaryWorkArea()));
  return {position.x, position.y};
}

void CSheetCoilApp::RememberWindowPosition(QPoint position) {
  SaveWindowPosition(m_profilePath.toStdString(), {position.x(), position.y()});
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  app->AfxWinInit();
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance(0);
  return app->Run();
}

}  // namespace palvenor
