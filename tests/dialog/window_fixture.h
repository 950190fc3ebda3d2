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

#include "dialog/sheet_coil_dlg.h"
#include "dialog/win_app.h"
#include "numtext/input_limits.h"
#include "res/resource.h"

namespace palvenor::test {

// The four input fields in exchange order (D, d, G, t), as the exchange table lists them.
inline constexpr std::array<int, kInputFieldCount> kInputIds = {
    kExchangeTable[0].controlId, kExchangeTable[1].controlId, kExchangeTable[2].controlId,
    kExchangeTable[3].controlId};

class RecordingApp : public CWinApp {
 public:
  int DoMessageBox(const QString& text) override {
    messages.push_back(text);
    if (onMessage) onMessage();
    return 1;
  }
  QStringList messages;
  std::function<void()> onMessage;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.m_pszAppName = QStringLiteral("palvenor");
    dlg = new CSheetCoilDlg(nullptr);
    app.m_pMainWnd = dlg;
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
  }

  void TearDown() override {
    delete dlg.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QLineEdit* Field(int id) const { return qobject_cast<QLineEdit*>(dlg->GetDlgItem(id)); }
  QPushButton* Button() const { return qobject_cast<QPushButton*>(dlg->GetDlgItem(IDOK)); }
  QString Text(int id) const { return Field(id)->text(); }
  QWidget* Focused() const { return QApplication::focusWidget(); }

  // A key as the user presses it: to whatever has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused() != nullptr ? Focused() : dlg.data();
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

  RecordingApp app;
  QPointer<CSheetCoilDlg> dlg;
};

}  // namespace palvenor::test
