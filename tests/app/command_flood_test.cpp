// Command 11 from outside, as fast as a bus can deliver it: one About box at a time, a bounded
// queue, and the calculator still ends with its position saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <QDialog>
#include "app/qt/command_channel.h"
#include "app/sheet_coil_app.h"

#include "framework/qt/dialog_window.h"
#include "res/resource.h"
#include "tests/app/config_home.h"

namespace palvenor::test {
namespace {

// A count far above any sensible queue length, so a channel that stored each command would show it
// in the delivered list or in the number of boxes.
constexpr int FLOOD = 100000;

TEST(CommandFloodTest, CommandsFasterThanTheLoopAreDroppedNotQueued) {
  QList<unsigned> delivered;
  CCommandChannel channel(nullptr, [&](unsigned id) { delivered.append(id); });
  for (int i = 0; i < FLOOD; ++i) channel.Command(ID_SHOW_ABOUT);
  // The first command is still waiting because no event loop has run, so 12 is dropped too,
  // although its id differs.
  channel.Command(12);
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, QList<unsigned>{ID_SHOW_ABOUT});
  // Once served, the channel hears the next one.
  channel.Command(12);
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, (QList<unsigned>{ID_SHOW_ABOUT, 12}));
}

TEST(CommandFloodTest, OneAboutBoxAtATimeAndThePositionIsSaved) {
  CScopedConfigHome home;
  ASSERT_TRUE(home.IsValid());
  theApp.AfxWinInit();
  ASSERT_TRUE(theApp.InitInstance());
  QPointer<QWidget> window = QtWindow(theApp.m_pMainWnd);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
  window->move(123, 77);

  CCommandChannel channel;
  QSet<const QObject*> boxes;
  int floodsInsideTheBox = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // The main window may itself be the active modal widget; it must not be counted or closed as
    // an About box.
    if (box == nullptr || box == window) return;
    boxes.insert(box);
    // The timer fires inside the box's own loop. Ticks 0, 1 and 2 flood again while the box is
    // open; the next one closes it.
    if (floodsInsideTheBox++ < 3) {
      for (int i = 0; i < FLOOD; ++i) channel.Command(ID_SHOW_ABOUT);
      return;
    }
    box->done(QDialog::Accepted);
    // The guarded pointer is copied, so a window destroyed within the 50 ms reads as null.
    QTimer::singleShot(50, [window] {
      if (window != nullptr) QTest::keyClick(window.data(), Qt::Key_Escape);
    });
  });
  watch.start(20);
  // Queued here, the flood starts only once Run is processing events.
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < FLOOD; ++i) channel.Command(ID_SHOW_ABOUT);
  });

  EXPECT_EQ(theApp.Run(), 0);
  EXPECT_EQ(boxes.size(), 1);
  EXPECT_TRUE(window.isNull());
  const QByteArray profile = ReadBytes(home.FilePath(QString::fromStdString(theApp.ProfileName())));
  EXPECT_TRUE(profile.contains("xpos=123")) << profile.constData();
  EXPECT_TRUE(profile.contains("ypos=77")) << profile.constData();
}

}  // namespace
}  // namespace palvenor::test
