#include "app/sheet_coil_app.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include "app/outside_commands.h"
#include "app/profile.h"
#include "app/window_position.h"
#include "dialog/sheet_coil_dlg.h"

namespace palvenor {

CSheetCoilApp theApp;

bool CSheetCoilApp::InitInstance() {
  const QString path = palvenor::ProfilePath(QString::fromStdString(m_pszProfileName));
  m_profilePath = path.toStdString();
  RemoveStaleSaveLeftovers(path);
  auto* dialog = new CSheetCoilDlg(nullptr);  // owns itself; created and shown already
  m_pMainWnd = dialog;
  dialog->ShowWindow();
  StartOutsideCommands();
  return true;
}

Point CSheetCoilApp::RememberedWindowPosition(Size frameSize) {
  QList<QRect> areas;
  for (const Rect& r : WorkAreas()) areas.append(QRect(r.left, r.top, r.width, r.height));
  const Rect primary = PrimaryWorkArea();
  const QPoint position = PositionOnScreen(
      LoadWindowPosition(QString::fromStdString(m_profilePath)), QSize(frameSize.cx, frameSize.cy),
      areas, QRect(primary.left, primary.top, primary.width, primary.height));
  return {position.x(), position.y()};
}

void CSheetCoilApp::RememberWindowPosition(Point position) {
  SaveWindowPosition(QString::fromStdString(m_profilePath), QPoint(position.x, position.y));
}

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  app->AfxWinInit();
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance(0);
  return app->Run();
}

}  // namespace palvenor
