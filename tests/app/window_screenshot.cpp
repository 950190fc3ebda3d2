// Saves a picture of the calculator window as the X server shows it, for the README:
//   xvfb-run -a window_screenshot docs/window.png
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "app/sheet_coil_app.h"
#include "framework/qt/dialog_window.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshot FILE.png\n");
    return 2;
  }
  QApplication application(argc, argv);
  palvenor::theApp.AfxWinInit();
  palvenor::theApp.InitInstance();
  QWidget* window = palvenor::QtWindow(palvenor::theApp.m_pMainWnd);
  if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return 1;
  QTest::qWait(300);
  const QPixmap shot = window->screen()->grabWindow(window->winId());
  return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
