// The calculator window reopens where it was closed: the restore step reads the profile while
// the window initialises, the capture step writes it while the window is destroyed. Each test
// has a fresh configuration folder, named through XDG_CONFIG_HOME as a user's session does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <ostream>

#include "app/sheet_coil_app.h"
#include "app/window_position.h"
#include "dialog/sheet_coil_dlg.h"
#include "framework/qt/dialog_window.h"
#include "tests/app/config_home.h"

namespace palvenor {
namespace {

class CRememberedPositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    theApp.AfxWinInit();
  }

  void TearDown() override {
    if (!m_window.isNull()) delete m_dialog;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QString ProfilePath() const {
    return m_dir.FilePath(QString::fromStdString(theApp.ProfileName()));
  }

  void WriteProfile(const QByteArray& bytes) const {
    ASSERT_TRUE(test::WriteBytes(ProfilePath(), bytes));
  }
  QByteArray ReadProfile() const { return test::ReadBytes(ProfilePath()); }

  // Starts the window as the program does and waits until it is on screen.
  QWidget* Open() {
    EXPECT_TRUE(theApp.InitInstance());
    m_dialog = theApp.m_pMainWnd;
    m_window = QtWindow(m_dialog);
    EXPECT_TRUE(m_window != nullptr && QTest::qWaitForWindowExposed(m_window));
    return m_window;
  }

  // The user's way out; the window object is gone afterwards.
  void CloseWithEscape() {
    QTest::keyClick(m_window, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window.isNull());
  }

  // Positions are relative to the primary screen's available area.
  static QPoint Origin() { return QGuiApplication::primaryScreen()->availableGeometry().topLeft(); }

  test::CScopedConfigHome m_dir;
  CDialog* m_dialog = nullptr;
  QPointer<QWidget> m_window;  // goes with the dialog
};

TEST_F(CRememberedPositionTest, FirstRunOpensAtTheTopLeftCornerNotCentred) {
  QWidget* window = Open();
  EXPECT_EQ(window->pos(), Origin());
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_NE(window->frameGeometry().center(), available.center());
  EXPECT_EQ(ReadProfile(), "<missing>") << "nothing is written while the window is open";
}

struct RestoreCase {
  const char* name;
  QByteArray profile;
  QPoint expected;  // relative to the available area's corner
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class CRestoreTest : public CRememberedPositionTest,
                     public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(CRestoreTest, OpensWhereTheProfileSays) {
  WriteProfile(GetParam().profile);
  EXPECT_EQ(Open()->pos(), Origin() + GetParam().expected);
}

// The offscreen screen is 800 x 800; the window is a few hundred pixels each way. A position
// stays while 40 columns of the frame's top 20 rows are on the screen.
INSTANTIATE_TEST_SUITE_P(
    Profiles, CRestoreTest,
    ::testing::Values(
        RestoreCase{"Remembered", "[Settings]\nxpos=120\nypos=80\n", {120, 80}},
        RestoreCase{"PartlyOffTheLeftEdgeKept", "[Settings]\nxpos=-35\nypos=10\n", {-35, 10}},
        RestoreCase{"PartlyBelowTheBottomKept", "[Settings]\nxpos=100\nypos=590\n", {100, 590}},
        RestoreCase{"CaptionOnTheLastRowsKept", "[Settings]\nxpos=100\nypos=780\n", {100, 780}},
        RestoreCase{"CaptionPastTheBottomComesBack", "[Settings]\nxpos=100\nypos=781\n", {0, 0}},
        RestoreCase{"CaptionAboveTheTopComesBack", "[Settings]\nxpos=100\nypos=-1\n", {0, 0}},
        RestoreCase{"FortyColumnsAtTheRightKept", "[Settings]\nxpos=760\nypos=50\n", {760, 50}},
        RestoreCase{"ThirtyNineColumnsComeBack", "[Settings]\nxpos=761\nypos=50\n", {0, 0}},
        RestoreCase{"FarOffToTheLeftComesBack", "[Settings]\nxpos=-30000\nypos=-30000\n", {0, 0}},
        RestoreCase{"FarOffToTheRightComesBack", "[Settings]\nxpos=30000\nypos=200\n", {0, 0}},
        RestoreCase{"OnlyYposPresent", "[Settings]\r\nypos=44\r\n", {0, 44}},
        RestoreCase{"NamesInAnyCase", "[SETTINGS]\nXPos=15\nyPOS=25\n", {15, 25}},
        RestoreCase{"OtherSectionOnly", "[Other]\nxpos=300\nypos=300\n", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CRememberedPositionTest, ClosingWritesTheTwoKeys) {
  Open()->move(Origin() + QPoint(123, 45));
  CloseWithEscape();
  EXPECT_EQ(ReadProfile(), "[Settings]\nxpos=123\nypos=45\n");
}

TEST_F(CRememberedPositionTest, ClosingUnmovedStillWritesBothKeys) {
  Open();
  CloseWithEscape();
  EXPECT_EQ(ReadProfile(), "[Settings]\nxpos=0\nypos=0\n");
}

TEST_F(CRememberedPositionTest, ReopensWhereItWasClosed) {
  Open()->move(Origin() + QPoint(-77, 12));
  CloseWithEscape();
  EXPECT_EQ(Open()->pos(), Origin() + QPoint(-77, 12));
}

TEST_F(CRememberedPositionTest, ClosingKeepsTheUsersOwnLines) {
  WriteProfile("; placed by hand\r\n[Other]\r\nk=v\r\n\r\n[Settings]\r\nxpos=1\r\nypos=2\r\n");
  Open()->move(Origin() + QPoint(50, 60));
  CloseWithEscape();
  EXPECT_EQ(ReadProfile(),
            "; placed by hand\r\n[Other]\r\nk=v\r\n\r\n[Settings]\r\nxpos=50\r\nypos=60\r\n");
}

// Notepad's "UTF-8 with BOM": the mark is no part of the first line, so [Settings] there is
// the section: the window opens at its place, and closing changes the values in it, adding no
// second section, keeping the mark.
TEST_F(CRememberedPositionTest, ProfileWithAUtf8MarkIsReadAndKeepsIt) {
  WriteProfile("\xEF\xBB\xBF[Settings]\r\nxpos=150\r\nypos=100\r\n");
  EXPECT_EQ(Open()->pos(), Origin() + QPoint(150, 100));
  m_window->move(Origin() + QPoint(170, 120));
  CloseWithEscape();
  EXPECT_EQ(ReadProfile(), "\xEF\xBB\xBF[Settings]\r\nxpos=170\r\nypos=120\r\n");
}

// A save killed between writing and renaming leaves a temporary file; the next start removes
// it unless it is young enough to be another instance's save under way.
TEST_F(CRememberedPositionTest, StartRemovesWhatKilledSavesLeft) {
  WriteProfile("[Settings]\nxpos=30\nypos=40\n");
  const QString stale = ProfilePath() + ".LzFZTT";
  const QString fresh = ProfilePath() + ".tnFtMa";
  for (const QString& leftover : {stale, fresh}) {
    ASSERT_TRUE(test::WriteBytes(leftover, "[Settings]\nxpos=1\nypos=2\n"));
  }
  QFile old(stale);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                              QFileDevice::FileModificationTime));
  old.close();
  EXPECT_EQ(Open()->pos(), Origin() + QPoint(30, 40));
  EXPECT_FALSE(QFile::exists(stale));
  EXPECT_TRUE(QFile::exists(fresh));
}

// Minimised or maximised, the window saves its normal rectangle: where it reappears when
// restored.
TEST_F(CRememberedPositionTest, ClosingWhileMinimisedSavesWhereItWouldReappear) {
  QWidget* window = Open();
  window->move(Origin() + QPoint(200, 150));
  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([window] { return window->isMinimized(); }));
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ReadProfile(), "[Settings]\nxpos=200\nypos=150\n");
}

TEST_F(CRememberedPositionTest, ClosingWhileMaximisedSavesTheNormalPosition) {
  QWidget* window = Open();
  window->move(Origin() + QPoint(210, 160));
  window->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([window] { return window->isMaximized(); }));
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ReadProfile(), "[Settings]\nxpos=210\nypos=160\n");
}

}  // namespace
}  // namespace palvenor
