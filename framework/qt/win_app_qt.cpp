// CWinApp's port members on Qt.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "framework/qt/dialog_window.h"
#include "framework/qt/qt_geometry.h"
#include "framework/qt/utf8_text.h"
#include "framework/win_app.h"

namespace palvenor {

void CWinApp::AfxWinInit() {
  // Not applicationFilePath alone: it resolves links, and a link is how a user gives the
  // program a second name with a profile of its own. Local 8-bit: argv[0] as the system gave
  // it, so bytes that are no text fall back to the executable's name.
  const QStringList arguments = QCoreApplication::arguments();
  SetNames(NameStartedBy(arguments.isEmpty() ? std::string() : arguments[0].toStdString(),
                         QCoreApplication::applicationFilePath().toStdString()));
  // The main window's own destruction ends the loop; hiding windows must not.
  QApplication::setQuitOnLastWindowClosed(false);
}

int CWinApp::RunMessageLoop() { return QApplication::exec(); }

// Deferred deletes posted during the loop's last event.
void CWinApp::RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QuitMessageLoop(int exitCode) { QCoreApplication::exit(exitCode); }

int ShowMessageBox(CDialog* owner, const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, FromUtf8(title), FromUtf8(text), QMessageBox::Ok,
                  QtWindow(owner));
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec();
}

Rect PrimaryWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? FromQRect(screen->availableGeometry()) : Rect();
}

std::vector<Rect> WorkAreas() {
  std::vector<Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(FromQRect(screen->availableGeometry()));
  }
  return areas;
}

}  // namespace palvenor
