// The application object: names from the executable, start-up, the message loop and its end
// with exit code 0; the no-display check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/display_check.h"
#include "app/sheet_coil_app.h"
#include "dialog/banner.h"
#include "dialog/sheet_coil_dlg.h"

namespace palvenor {
namespace {

TEST(ExeNameTest, DropsDirectoryAndExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/palvenor", "palvenor"},
      {"/opt/coil/PALVENOR.EXE", "PALVENOR"},
      {"/home/a.b/coil.calc.bin", "coil.calc"},
      {"palvenor", "palvenor"},
      {"/tmp/.hidden", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(ExeNameFromPath(path), name) << path;
}

TEST(AppNamesTest, ComeFromTheRunningExecutable) {
  theApp.AfxWinInit();
  EXPECT_EQ(theApp.ExeName(), "test_app");
  EXPECT_EQ(theApp.AppName(), "test_app");
  EXPECT_EQ(theApp.ProfileName(), "test_app.INI");
  EXPECT_EQ(AfxGetApp(), &theApp);
}

struct DisplayCase {
  const char* name;
  DisplayEnvironment environment;
  bool missing;
};

TEST(DisplayCheckTest, NeedsADisplayOnlyForWindowingPlatforms) {
  const DisplayCase cases[] = {
      {"nothing set", {}, true},
      {"empty DISPLAY", {std::nullopt, "", std::nullopt}, true},
      {"X11 display", {std::nullopt, ":0", std::nullopt}, false},
      {"Wayland display", {std::nullopt, std::nullopt, "wayland-0"}, false},
      {"xcb without display", {"xcb", std::nullopt, std::nullopt}, true},
      {"xcb with display", {"xcb", ":1", std::nullopt}, false},
      {"wayland without display", {"wayland", std::nullopt, std::nullopt}, true},
      {"offscreen", {"offscreen", std::nullopt, std::nullopt}, false},
      {"minimal", {"minimal", std::nullopt, std::nullopt}, false},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(MissingDisplayReason(c.environment).has_value(), c.missing) << c.name;
  }
}

// Starts the application as main() does, then ends the window with closeWindow from inside
// the running loop; Run's result is the process's exit code.
int RunAndClose(const std::function<void(QWidget*)>& closeWindow, QPointer<QWidget>* window) {
  theApp.AfxWinInit();
  EXPECT_TRUE(theApp.InitInstance());
  *window = theApp.m_pMainWnd;
  EXPECT_TRUE(window->data() != nullptr && (*window)->isVisible());
  QTimer::singleShot(0, [window, closeWindow] {
    if (!window->isNull() && QTest::qWaitForWindowActive(window->data())) {
      closeWindow(window->data());
    }
  });
  return theApp.Run();
}

TEST(AppRunTest, EscapeEndsTheLoopWithZeroAndTheWindowDeletesItself) {
  QPointer<QWidget> window;
  const int code = RunAndClose([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, &window);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(theApp.m_pMainWnd.isNull());
}

TEST(AppRunTest, CloseRequestEndsTheLoopWithZero) {
  QPointer<QWidget> window;
  const int code = RunAndClose([](QWidget* w) { w->close(); }, &window);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(window.isNull());
}

TEST(AppRunTest, StartsWithTheCalculatorAsMainWindow) {
  QPointer<QWidget> window;
  QString title;
  const int code = RunAndClose(
      [&title](QWidget* w) {
        title = w->windowTitle();
        EXPECT_NE(qobject_cast<CSheetCoilDlg*>(w), nullptr);
        QTest::keyClick(w, Qt::Key_Escape);
      },
      &window);
  EXPECT_EQ(code, 0);
  // The caption banner, moved by however many ticks fell due meanwhile.
  EXPECT_TRUE((BannerText() + BannerText()).contains(title));
  EXPECT_EQ(title.size(), BannerText().size());
}

}  // namespace
}  // namespace palvenor
