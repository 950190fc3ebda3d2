// The application object: names from the executable, start-up, the message loop and its end
// with exit code 0; the no-display check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "app/qt/display_check.h"
#include "app/qt/session_bus.h"
#include "app/sheet_coil_app.h"
#include "dialog/sheet_coil_dlg.h"
#include "framework/qt/dialog_window.h"
#include "framework/qt/qt_geometry.h"
#include "tests/common/window_scenarios.h"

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

// argv[0] wins over the executable's path when its file name, without the extension, leaves usable
// text. Otherwise the result is the executable's own name, here palvenor: for an empty name, a
// trailing slash, dots alone or bytes that do not decode.
TEST(AppNamesTest, NameStartedByIsArgvZerosFileName) {
  const std::string exe = "/usr/lib/palvenor/palvenor";
  const std::pair<std::string, const char*> cases[] = {
      {"/home/u/bin/coils", "coils"},  // a link or a copy: its own name
      {"coils", "coils"},              // found through PATH
      {"./Coils.sh", "Coils"},
      {"palvenor", "palvenor"},
      {"", "palvenor"},  // exec with an empty name
      {"/usr/bin/", "palvenor"},
      {".", "palvenor"},
      {"/tmp/..", "palvenor"},
      {"/tmp/.hidden", "palvenor"},
      {"/tmp/\xff\xfe", "palvenor"},      // bytes that are no UTF-8
      {"/tmp/\xEF\xBF\xBD", "palvenor"},  // already decoded by a toolkit
      // Over-long forms ('/' as C0 AF, E0 80 AF, F0 80 80 AF), a surrogate (U+D800 as ED A0 80)
      // and a code point past U+10FFFF: no UTF-8, though each byte looks like one.
      {"/tmp/coil\xC0\xAF", "palvenor"},
      {"/tmp/coil\xE0\x80\xAF", "palvenor"},
      {"/tmp/\xF0\x80\x80\xAF", "palvenor"},
      {"/tmp/\xED\xA0\x80", "palvenor"},
      {"/tmp/\xF4\x90\x80\x80", "palvenor"},
      {"/tmp/\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // U+1F600 is text
      {"/opt/rulo-ağırlık", "rulo-ağırlık"},
  };
  for (const auto& [argv0, name] : cases) {
    EXPECT_EQ(NameStartedBy(argv0, exe), name) << argv0;
  }
}

TEST(AppNamesTest, ComeFromTheRunningExecutable) {
  theApp.AfxWinInit();
  // The expected names follow the test program's own file name, so renaming test_app means
  // changing them.
  EXPECT_EQ(theApp.ExeName(), "test_app");
  EXPECT_EQ(theApp.AppName(), "test_app");
  EXPECT_EQ(theApp.ProfileName(), "test_app.INI");
  EXPECT_EQ(AfxGetApp(), &theApp);
}

TEST(PrimaryWorkAreaTest, IsThePrimaryScreensAvailableArea) {
  EXPECT_EQ(ToQRect(PrimaryWorkArea()), QGuiApplication::primaryScreen()->availableGeometry());
  // Guards the comparison above, which two empty rectangles would also pass.
  EXPECT_FALSE(PrimaryWorkArea().IsEmpty());
}

struct DisplayCase {
  const char* name;
  // Given as the platform, the X display and the Wayland display; nullopt is a value not set, ""
  // one set to nothing.
  DisplayEnvironment environment;
  bool missing;
};

// With no platform named, either display will do. A named one needs its own kind, so xcb with only
// a Wayland display still counts as missing, while offscreen and minimal need none.
TEST(DisplayCheckTest, NeedsADisplayOnlyForWindowingPlatforms) {
  const DisplayCase cases[] = {
      {"nothing set", {}, true},
      {"empty DISPLAY", {std::nullopt, "", std::nullopt}, true},
      {"X11 display", {std::nullopt, ":0", std::nullopt}, false},
      {"Wayland display", {std::nullopt, std::nullopt, "wayland-0"}, false},
      {"xcb without display", {"xcb", std::nullopt, std::nullopt}, true},
      {"xcb with display", {"xcb", ":1", std::nullopt}, false},
      {"wayland without display", {"wayland", std::nullopt, std::nullopt}, true},
      {"xcb with only a Wayland display", {"xcb", std::nullopt, "wayland-0"}, true},
      {"offscreen", {"offscreen", std::nullopt, std::nullopt}, false},
      {"minimal", {"minimal", std::nullopt, std::nullopt}, false},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(MissingDisplayReason(c.environment).has_value(), c.missing) << c.name;
  }
}

struct UnreachableCase {
  DisplayEnvironment environment;
  const char* reason;
};

// With no platform named, both displays are considered and an empty one counts as unset. A named
// platform limits the message to its own display, and the list wayland;xcb brings both back.
// Without a display name, wayland falls back to wayland-0, and eglfs, which is neither kind, gets
// a general message.
TEST(DisplayCheckTest, UnreachableNamesTheDisplaysTried) {
  const UnreachableCase cases[] = {
      {{std::nullopt, std::nullopt, "wayland-0"},
       R"(the Wayland display "wayland-0" cannot be opened, and no X display is set)"},
      {{std::nullopt, "", "nonexistent"},
       R"(the Wayland display "nonexistent" cannot be opened, and no X display is set)"},
      {{std::nullopt, ":0", std::nullopt}, R"(the X display ":0" cannot be opened)"},
      {{std::nullopt, ":0", ""}, R"(the X display ":0" cannot be opened)"},
      {{std::nullopt, ":1", "wayland-1"},
       R"(neither the X display ":1" nor the Wayland display "wayland-1" can be opened)"},
      {{"xcb", ":2", "wayland-0"}, R"(the X display ":2" cannot be opened)"},
      {{"xcb", std::nullopt, "wayland-0"}, "no X display is set (DISPLAY)"},
      {{"wayland", ":0", "w9"}, R"(the Wayland display "w9" cannot be opened)"},
      {{"wayland", ":0", std::nullopt}, R"(the Wayland display "wayland-0" cannot be opened)"},
      {{"wayland;xcb", ":3", "w1"},
       R"(neither the X display ":3" nor the Wayland display "w1" can be opened)"},
      {{"eglfs", ":0", std::nullopt}, "no display can be opened"},
  };
  for (const UnreachableCase& c : cases) {
    EXPECT_EQ(UnreachableDisplayReason(c.environment), c.reason);
  }
}

// A listening Unix socket at `path`, as a bus daemon makes; closed when the test ends.
int ListenAt(const QString& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  // The structure starts zeroed and its last byte is left out of the copy, so the path always ends
  // in a zero; a longer path would be cut.
  std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
  // bind creates the socket file at the path. ADD_FAILURE marks the test as failed but lets this
  // function go on and return its value.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 1) != 0) {
    ADD_FAILURE() << "cannot listen at " << name.constData();
  }
  return fd;
}

TEST(SessionBusTest, ExistsOnlyWhenNamedOrItsSocketIsThere) {
  QTemporaryDir withSocket, withFile, empty;
  const int fd = ListenAt(withSocket.filePath("bus"));
  QFile file(withFile.filePath("bus"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const std::string socketDir = withSocket.path().toStdString();
  // An address that is given is enough, even with no runtime folder. An empty one counts as not
  // given and leaves the decision to the folder's socket.
  EXPECT_TRUE(SessionBusExists("unix:path=/run/user/1000/bus", std::nullopt));
  EXPECT_TRUE(SessionBusExists(std::nullopt, socketDir));
  EXPECT_TRUE(SessionBusExists("", socketDir));
  EXPECT_FALSE(SessionBusExists(std::nullopt, std::nullopt));
  EXPECT_FALSE(SessionBusExists("", ""));
  EXPECT_FALSE(SessionBusExists(std::nullopt, empty.path().toStdString()));
  // A plain file named bus is not enough; it must be a socket.
  EXPECT_FALSE(SessionBusExists(std::nullopt, withFile.path().toStdString()));
  close(fd);
}

// Saves and restores the two variables around a test.
class CSessionBusEnvironmentTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Restore("DBUS_SESSION_BUS_ADDRESS", m_address);
    Restore("XDG_RUNTIME_DIR", m_runtimeDir);
  }
  static void Restore(const char* name, const QByteArray& value) {
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so isNull, not isEmpty, restores each as it was.
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  // Read when the fixture is built, which gtest does anew for each test, before the body changes
  // anything.
  QByteArray m_address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  QByteArray m_runtimeDir = qgetenv("XDG_RUNTIME_DIR");
  QTemporaryDir m_dir;
};

TEST_F(CSessionBusEnvironmentTest, WithoutABusNoAddressLeavesAutolaunchOpen) {
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
  PreventSessionBusAutolaunch();
  // Unset or empty, libdbus would autolaunch; "autolaunch:" asks for it by name.
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(address.isEmpty());
  EXPECT_FALSE(address.startsWith("autolaunch:"));
  EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
}

TEST_F(CSessionBusEnvironmentTest, ABusThatRunsIsLeftAsNamed) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
  PreventSessionBusAutolaunch();
  EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
  // Now no address is given, but a socket listens in the runtime folder. That counts as a bus, so
  // the variable must stay unset, which isNull tells apart from set to empty.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  const int fd = ListenAt(m_dir.filePath("bus"));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
  PreventSessionBusAutolaunch();
  EXPECT_TRUE(qgetenv("DBUS_SESSION_BUS_ADDRESS").isNull());
  close(fd);
}

// Starts the application as main() does, then ends the window with closeWindow from inside
// the running loop; Run's result is the process's exit code.
int RunAndClose(const std::function<void(QWidget*)>& closeWindow, QPointer<QWidget>* window) {
  theApp.AfxWinInit();
  EXPECT_TRUE(theApp.InitInstance());
  *window = QtWindow(theApp.m_pMainWnd);
  EXPECT_TRUE(window->data() != nullptr && (*window)->isVisible());
  // The timer fires only once the loop is turning, so closeWindow acts from inside Run. The
  // caller's QPointer becomes null when the window is deleted, which lets a test check this after
  // Run returns.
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
  // The pointer must be cleared as well, since other tests start the same theApp again.
  EXPECT_TRUE(theApp.m_pMainWnd == nullptr);
}

// A window's destruction may ask to quit more than once; the first request's code stands.
TEST(AppRunTest, RepeatedQuitRequestsInTheLoopEndItWithTheFirstCode) {
  QPointer<QWidget> window;
  const int code = RunAndClose(
      [](QWidget* w) {
        // The requests are 3, then 5, then 0 from the closing window. Run must return 3, yet the
        // window must still be destroyed although the loop was already asked to end.
        theApp.PostQuitMessage(3);
        theApp.PostQuitMessage(5);
        QTest::keyClick(w, Qt::Key_Escape);  // its destruction asks for 0 again
      },
      &window);
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(window.isNull());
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
        // Taken while the loop runs, because the window is gone once Run returns.
        title = w->windowTitle();
        EXPECT_NE(dynamic_cast<CSheetCoilDlg*>(theApp.m_pMainWnd), nullptr);
        EXPECT_EQ(QtWindow(theApp.m_pMainWnd), w);
        QTest::keyClick(w, Qt::Key_Escape);
      },
      &window);
  EXPECT_EQ(code, 0);
  // The caption banner, moved by however many ticks fell due meanwhile.
  const QString banner = QString::fromStdString(test::ExpectedBanner());
  // A text rotated by some characters is always found in the text doubled: BCA is in ABCABC. The
  // length is compared too, since a shorter piece, even an empty title, would also be found there.
  EXPECT_TRUE((banner + banner).contains(title));
  EXPECT_EQ(title.size(), banner.size());
}

}  // namespace
}  // namespace palvenor
