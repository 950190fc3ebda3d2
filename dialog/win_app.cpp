#include "dialog/win_app.h"

#include <QApplication>
#include <QMessageBox>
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

void CWinApp::AfxWinInit() {
  m_pszExeName = ExeNameFromPath(QCoreApplication::applicationFilePath());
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
