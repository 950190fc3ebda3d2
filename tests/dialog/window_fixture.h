// A calculator window under test, with an application object that records message boxes
// instead of showing them, and helpers that drive the window with real key events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <array>
#include <functional>

#include "dialog/banner.h"
#include "dialog/sheet_coil_dlg.h"
#include "framework/qt/dialog_window.h"
#include "framework/win_app.h"
#include "numtext/input_limits.h"
#include "res/resource.h"
#include "tests/calc/worked_coils.h"
#include "tests/common/window_scenarios.h"
#include "tests/numtext/refusal_cases.h"

namespace palvenor::test {

// The four input fields in exchange order (D, d, G, t), as the exchange table lists them.
inline constexpr std::array<int, INPUT_FIELD_COUNT> INPUT_IDS = {
    EXCHANGE_TABLE[0].controlId, EXCHANGE_TABLE[1].controlId, EXCHANGE_TABLE[2].controlId,
    EXCHANGE_TABLE[3].controlId};

class CRecordingApp : public CWinApp {
 public:
  int DoMessageBox(const std::string& text) override {
    messages.push_back(QString::fromStdString(text));
    if (onMessage) onMessage();
    return 1;
  }
  QStringList messages;
  std::function<void()> onMessage;
};

class CWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app.m_pszAppName = "palvenor";
    m_dlg = new CSheetCoilDlg(nullptr);
    m_window = QtWindow(m_dlg);
    m_app.m_pMainWnd = m_dlg;
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
  }

  void TearDown() override {
    if (!m_window.isNull()) delete m_dlg;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QWidget* Item(int id) const { return QtItem(m_dlg, id); }
  QLineEdit* Field(int id) const { return qobject_cast<QLineEdit*>(Item(id)); }
  QPushButton* Button() const { return qobject_cast<QPushButton*>(Item(IDOK)); }
  QString Text(int id) const { return Field(id)->text(); }
  QString Title() const { return m_window->windowTitle(); }
  QWidget* Focused() const { return QApplication::focusWidget(); }

  // A key as the user presses it: to whatever has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused() != nullptr ? Focused() : m_window.data();
    QTest::keyClick(target, key, modifiers);
  }

  // Clicks into the field, selects everything and types text over it (empty text deletes).
  void TypeInto(int id, const QString& text) {
    QLineEdit* field = Field(id);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Delete);
    } else {
      QTest::keyClicks(field, text);
    }
  }

  // A coil's inputs as the user types them.
  static QString Input(double value) { return QString::number(value, 'g', 17); }
  void TypeCoil(const WorkedCoil& coil) {
    const double inputs[] = {coil.D, coil.d, coil.G, coil.t};
    for (std::size_t i = 0; i < INPUT_IDS.size(); ++i) TypeInto(INPUT_IDS[i], Input(inputs[i]));
  }

  // The banner, as the window is expected to show it.
  static QString Banner() { return QString::fromStdString(ExpectedBanner()); }

  CRecordingApp m_app;
  // The window under test, and its Qt widget: the widget goes when the object does, so a null
  // `m_window` means the dialog has deleted itself.
  CSheetCoilDlg* m_dlg = nullptr;
  QPointer<QWidget> m_window;
};

}  // namespace palvenor::test
