#include "dialog/win_app.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cassert>

namespace palvenor {
namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

QString ExeNameFromPath(const QString& executablePath) {
  const qsizetype slash = executablePath.lastIndexOf(QLatin1Char('/'));
  QString name = executablePath.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name;
}

QString NameStartedBy(const QString& argv0, const QString& executablePath) {
  const QString name = ExeNameFromPath(argv0);
  const bool usable = !name.isEmpty() && name != QLatin1String(".") &&
                      name != QLatin1String("..") && !name.contains(QChar::ReplacementCharacter);
  return usable ? name : ExeNameFromPath(executablePath);
}

QRect PrimaryWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void CWinApp::AfxWinInit() {
  // Not applicationFilePath alone: it resolves links, and a link is how a user gives the
  // program a second name with a profile of its own.
  m_pszExeName = NameStartedBy(QCoreApplication::arguments().value(0),
                               QCoreApplication::applicationFilePath());
  m_pszAppName = m_pszExeName;
  m_pszProfileName = m_pszExeName + QStringLiteral(".INI");
  // The main window's own destruction ends the loop; hiding windows must not.
  QApplication::setQuitOnLastWindowClosed(false);
}

int CWinApp::Run() {
  // Without a main window nothing could ever end the loop.
  if (m_pMainWnd.isNull()) return ExitInstance(m_quitCode);
  m_quitRequested = false;
  m_inRun = true;
  const int exitCode = QApplication::exec();
  m_inRun = false;
  // The dialog deletes itself through a deferred delete posted during its destruction.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ExitInstance(exitCode);
}

void CWinApp::PostQuitMessage(int exitCode) {
  if (m_quitRequested) return;
  m_quitRequested = true;
  m_quitCode = exitCode;
  if (m_inRun) QCoreApplication::exit(exitCode);
}

int CWinApp::DoMessageBox(const QString& text) {
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) owner = m_pMainWnd;
  QMessageBox box(QMessageBox::Warning, m_pszAppName, text, QMessageBox::Ok, owner);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec();
}

CWinApp* AfxGetApp() { return g_app; }

int AfxMessageBox(const QString& text) {
  CWinApp* app = AfxGetApp();
  assert(app != nullptr && "an application object must exist before any window");
  return app->DoMessageBox(text);
}

}  // namespace palvenor
