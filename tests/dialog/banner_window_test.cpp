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
  RecordingApp app;
  QPointer<CSheetCoilDlg> dlg = new CSheetCoilDlg(nullptr);
  // No event has been handled yet, so no tick either.
  EXPECT_EQ(dlg->windowTitle(), BannerText());
  delete dlg.data();
}

TEST_F(WindowTest, EachTickMovesOneCharacterWhateverItsId) {
  // Sent ticks carry ids the banner timer never has: the step does not look at them.
  const QString start = dlg->windowTitle();
  const int ids[] = {static_cast<int>(BANNER_TIMER_ID), 2, 4711};
  qsizetype steps = 0;
  for (int id : ids) {
    Tick(dlg, id);
    EXPECT_EQ(dlg->windowTitle(), Rotated(start, ++steps)) << "id " << id;
  }
}

TEST_F(WindowTest, TurkishLettersMoveAsOneCharacterAndAFullCycleComesBack) {
  const QString start = dlg->windowTitle();
  ASSERT_EQ(StepsBetween(BannerText(), start), 0) << "a timer tick came early";
  const qsizetype length = BannerText().toUcs4().size();
  const qsizetype cedilla = BannerText().indexOf(QString::fromUtf8("Çelik"));
  ASSERT_GT(cedilla, 0);
  for (qsizetype step = 1; step <= length; ++step) {
    Tick(dlg, 1);
    if (step == cedilla) {
      EXPECT_TRUE(dlg->windowTitle().startsWith(QString::fromUtf8("Çelik")));
    }
    if (step == cedilla + 1) {
      EXPECT_TRUE(dlg->windowTitle().startsWith("elik"));
      EXPECT_TRUE(dlg->windowTitle().endsWith(QString::fromUtf8("Ç")));
    }
  }
  EXPECT_EQ(dlg->windowTitle(), BannerText());
}

TEST_F(WindowTest, ShortTitlesStayAsTheyAre) {
  for (const QString& title : {QString(), QStringLiteral("A"), QString::fromUtf8("ğ")}) {
    dlg->setWindowTitle(title);
    Tick(dlg, 1);
    EXPECT_EQ(dlg->windowTitle(), title);
  }
}

TEST_F(WindowTest, TheTimerMovesTheBannerEveryHalfSecond) {
  QString title = dlg->windowTitle();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->windowTitle() != title; }, 1500));
  const qint64 firstStep = clock.restart();
  EXPECT_EQ(dlg->windowTitle(), Rotated(title, 1));
  title = dlg->windowTitle();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->windowTitle() != title; }, 1500));
  const qint64 secondStep = clock.elapsed();
  EXPECT_LE(firstStep, 600);
  EXPECT_GE(secondStep, 400);
  EXPECT_LE(secondStep, 900);
  EXPECT_EQ(dlg->windowTitle(), Rotated(title, 1));
}

// Setting the banner's timer again restarts the one timer; it never adds a second one that
// would double the banner's speed.
TEST_F(WindowTest, SettingTheBannerTimerAgainKeepsOneTimer) {
  for (int i = 0; i < 100; ++i) dlg->SetTimer(BANNER_TIMER_ID, BANNER_TIMER_MS);
  const QString before = dlg->windowTitle();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->windowTitle() != before; }, 1500));
  EXPECT_GE(clock.elapsed(), 400);
  QTest::qWait(200);
  EXPECT_EQ(StepsBetween(before, dlg->windowTitle()), 1);
}

TEST_F(WindowTest, BannerKeepsMovingWhileMinimised) {
  dlg->showMinimized();
  const QString title = dlg->windowTitle();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->windowTitle() != title; }, 1500));
  EXPECT_EQ(StepsBetween(title, dlg->windowTitle()), 1);
}

// The real message box of a refused field stays open for 1.3 s; its modal loop must
// deliver the banner's ticks meanwhile.
TEST_F(WindowTest, BannerKeepsMovingWhileAMessageBoxIsOpen) {
  app.onMessage = [this] { app.CWinApp::DoMessageBox(app.messages.back()); };
  QString titleAtOpen;
  QString titleAtClose;
  QElapsedTimer open;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (titleAtOpen.isNull()) {
      titleAtOpen = dlg->windowTitle();
      open.start();
    } else if (open.elapsed() >= 1300) {
      titleAtClose = dlg->windowTitle();
      watch.stop();
      box->button(QMessageBox::Ok)->click();
    }
  });
  watch.start(10);
  TypeInto(IDC_INNER_DIAMETER, "abc");
  Press(Qt::Key_Return);

  ASSERT_EQ(app.messages, QStringList{"Please enter a number."});
  ASSERT_FALSE(titleAtClose.isNull());
  const qsizetype steps = StepsBetween(titleAtOpen, titleAtClose);
  EXPECT_GE(steps, 2);
  EXPECT_LE(steps, 3);
}

}  // namespace
}  // namespace palvenor::test
