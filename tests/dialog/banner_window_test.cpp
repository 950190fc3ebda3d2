// The caption banner in the window: set at the end of start-up, moved by the window timer one
// character per tick whatever the tick's id, also while a message box is open or the window is
// minimised, and one late step after a busy stretch.
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>

#include "dialog/banner.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

// The banner after `steps` moves to the left, counted in whole characters.
QString Rotated(const QString& text, qsizetype steps) {
  QList<uint> characters = text.toUcs4();
  if (characters.isEmpty()) return text;
  const qsizetype shift = steps % characters.size();
  std::rotate(characters.begin(), characters.begin() + shift, characters.end());
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                           characters.size());
}

// How many steps separate `later` from `earlier`, or -1 when it is no rotation of it.
qsizetype StepsBetween(const QString& earlier, const QString& later) {
  const qsizetype length = earlier.toUcs4().size();
  for (qsizetype steps = 0; steps < length; ++steps) {
    if (Rotated(earlier, steps) == later) return steps;
  }
  return -1;
}

void Tick(QWidget* window, int timerId) {
  QTimerEvent tick(timerId);
  QCoreApplication::sendEvent(window, &tick);
}

TEST(BannerWindowTest, TitleIsTheBannerWhenTheWindowExists) {
  CRecordingApp app;
  auto* dlg = new CSheetCoilDlg(nullptr);
  // No event has been handled yet, so no tick either.
  EXPECT_EQ(QtWindow(dlg)->windowTitle(), QString::fromStdString(BannerText()));
  delete dlg;
}

TEST_F(CWindowTest, EachTickMovesOneCharacterWhateverItsId) {
  // Sent ticks carry ids the banner timer never has: the step does not look at them.
  const QString start = m_window->windowTitle();
  const int ids[] = {static_cast<int>(BANNER_TIMER_ID), 2, 4711};
  qsizetype steps = 0;
  for (int id : ids) {
    Tick(m_window, id);
    EXPECT_EQ(m_window->windowTitle(), Rotated(start, ++steps)) << "id " << id;
  }
}

TEST_F(CWindowTest, TurkishLettersMoveAsOneCharacterAndAFullCycleComesBack) {
  const QString start = m_window->windowTitle();
  ASSERT_EQ(StepsBetween(Banner(), start), 0) << "a timer tick came early";
  const qsizetype length = Banner().toUcs4().size();
  const qsizetype cedilla = Banner().indexOf(QString::fromUtf8("Çelik"));
  ASSERT_GT(cedilla, 0);
  for (qsizetype step = 1; step <= length; ++step) {
    Tick(m_window, 1);
    if (step == cedilla) {
      EXPECT_TRUE(m_window->windowTitle().startsWith(QString::fromUtf8("Çelik")));
    }
    if (step == cedilla + 1) {
      EXPECT_TRUE(m_window->windowTitle().startsWith("elik"));
      EXPECT_TRUE(m_window->windowTitle().endsWith(QString::fromUtf8("Ç")));
    }
  }
  EXPECT_EQ(m_window->windowTitle(), Banner());
}

TEST_F(CWindowTest, ShortTitlesStayAsTheyAre) {
  for (const QString& title : {QString(), QStringLiteral("A"), QString::fromUtf8("ğ")}) {
    m_window->setWindowTitle(title);
    Tick(m_window, 1);
    EXPECT_EQ(m_window->windowTitle(), title);
  }
}

// Steps are timed over four ticks after the first: a loaded machine may see one tick late, which
// shortens the next gap but not the schedule, so a single gap says little.
TEST_F(CWindowTest, TheTimerMovesTheBannerEveryHalfSecond) {
  QString title = m_window->windowTitle();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->windowTitle() != title; }, 1500));
  EXPECT_LE(clock.restart(), 900);
  for (int step = 0; step < 4; ++step) {
    EXPECT_EQ(m_window->windowTitle(), Rotated(title, 1));
    title = m_window->windowTitle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->windowTitle() != title; }, 1500));
  }
  const qint64 fourSteps = clock.elapsed();
  EXPECT_GE(fourSteps, 1500);
  EXPECT_LE(fourSteps, 3000);
  EXPECT_EQ(m_window->windowTitle(), Rotated(title, 1));
}

// Setting the banner's timer again restarts the one timer; it never adds a second one that
// would double the banner's speed.
TEST_F(CWindowTest, SettingTheBannerTimerAgainKeepsOneTimer) {
  for (int i = 0; i < 100; ++i) m_dlg->SetTimer(BANNER_TIMER_ID, BANNER_TIMER_MS);
  const QString before = m_window->windowTitle();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->windowTitle() != before; }, 1500));
  EXPECT_GE(clock.elapsed(), 400);
  QTest::qWait(200);
  EXPECT_EQ(StepsBetween(before, m_window->windowTitle()), 1);
}

TEST_F(CWindowTest, BannerKeepsMovingWhileMinimised) {
  m_window->showMinimized();
  const QString title = m_window->windowTitle();
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->windowTitle() != title; }, 1500));
  EXPECT_EQ(StepsBetween(title, m_window->windowTitle()), 1);
}

// The real message box of a refused field stays open for 1.3 s; its modal loop must
// deliver the banner's ticks meanwhile.
TEST_F(CWindowTest, BannerKeepsMovingWhileAMessageBoxIsOpen) {
  m_app.onMessage = [this] { m_app.CWinApp::DoMessageBox(m_app.messages.back().toStdString()); };
  QString titleAtOpen;
  QString titleAtClose;
  QElapsedTimer open;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (titleAtOpen.isNull()) {
      titleAtOpen = m_window->windowTitle();
      open.start();
    } else if (open.elapsed() >= 1300) {
      titleAtClose = m_window->windowTitle();
      watch.stop();
      box->button(QMessageBox::Ok)->click();
    }
  });
  watch.start(10);
  constexpr const RefusalCase& REFUSED = RefusalNamed("InnerNotANumber");
  const std::size_t field = *REFUSED.refusedField;
  TypeInto(INPUT_IDS[field],
           QString::fromUtf8(REFUSED.texts[field].data(), REFUSED.texts[field].size()));
  Press(Qt::Key_Return);

  ASSERT_EQ(m_app.messages, QStringList{QString::fromUtf8(REFUSED.message.data())});
  ASSERT_FALSE(titleAtClose.isNull());
  const qsizetype steps = StepsBetween(titleAtOpen, titleAtClose);
  EXPECT_GE(steps, 2);
  EXPECT_LE(steps, 3);
}

}  // namespace
}  // namespace palvenor::test
