// The message box the user really sees: application name as title, warning icon, OK only,
// modal over the calculator; afterwards the refused field has the focus and its text selected.
#include <QMessageBox>
#include <QTimer>

#include "framework/qt/qt_geometry.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QWidget* parent = nullptr;
  bool modal = false;
  bool seen = false;
};

// Waits for the next modal message box, notes what it shows and presses its OK button.
void AnswerNextBox(SeenBox* seen) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    *seen = {box->windowTitle(),  box->text(),    box->icon(), box->standardButtons(),
             box->parentWidget(), box->isModal(), true};
    timer->deleteLater();
    box->button(QMessageBox::Ok)->click();
  });
  timer->start(10);
}

TEST(MessageBoxTest, RefusalShowsTheRealBoxThenSelectsTheField) {
  CWinApp app;
  app.m_pszAppName = "COILS";
  auto* dlg = new CSheetCoilDlg(nullptr);
  QWidget* window = QtWindow(dlg);
  app.m_pMainWnd = dlg;
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // A text the table refuses in the inner diameter's field.
  constexpr const RefusalCase& REFUSED = RefusalNamed("InnerNotANumber");
  ASSERT_EQ(INPUT_IDS[*REFUSED.refusedField], IDC_INNER_DIAMETER);
  auto* inner = qobject_cast<QLineEdit*>(QtItem(dlg, IDC_INNER_DIAMETER));
  QTest::mouseClick(inner, Qt::LeftButton);
  QTest::keyClick(inner, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(inner, QString::fromUtf8(REFUSED.texts[1].data(), REFUSED.texts[1].size()));

  SeenBox seen;
  AnswerNextBox(&seen);
  QTest::keyClick(inner, Qt::Key_Return);

  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.title, "COILS");
  EXPECT_EQ(seen.text, QString::fromUtf8(REFUSED.message.data()));
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(seen.parent, window);
  EXPECT_TRUE(seen.modal);
  // The focus goes to the refused field; it shows as soon as the window is active again.
  EXPECT_EQ(window->focusWidget(), inner);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(QApplication::focusWidget(), inner);
  EXPECT_EQ(inner->selectedText(), "abc");
  EXPECT_EQ(qobject_cast<QLineEdit*>(QtItem(dlg, IDC_WEIGHT))->text(), "0");
  delete dlg;
}

}  // namespace
}  // namespace palvenor::test
