// The Qt port's window of a CDialog: a QDialog built from the template, with the template's
// controls as Qt widgets. Other code of the Qt build (the application, the tests) reaches the
// widgets through QtWindow and QtItem; the window code itself never does.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "framework/cdialog.h"
#include "framework/dialog_units.h"
#include "framework/dialog_window_base.h"

namespace palvenor {

// The face that stands in for a template font that Linux does not have.
QString StandInFace(std::string_view templateFace);
QFont DialogFont(const DialogFontTemplate& font);
DialogBaseUnits MeasureDialogBaseUnits(const QFont& font);

// Drops the user's input to one window and its controls while it lives, as the dialog manager
// ignores a disabled window; the window looks the same meanwhile.
class CInputLock : public QObject {
 public:
  explicit CInputLock(QWidget* window);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_window;
};

class CDialogWindow final : public DialogWindowBase {
 public:
  explicit CDialogWindow(CDialog& owner);
  ~CDialogWindow() override;

  void RunModalLoop() override;
  void EndModalLoop() override;
  bool IsEnabled() const override { return m_inputLock == nullptr; }
  void Enable(bool enable) override;
  bool IsActive() const override;

  QDialog* Widget() const { return m_widget.data(); }
  QWidget* Item(int nID) const;
  const DialogBaseUnits& BaseUnits() const { return m_baseUnits; }

  // Builds the frame and the controls from the template, as a child of `owner` (or none).
  void Build(QWidget* owner);
  void CenterOnScreen();
  void PlaceFromOwner();
  void FocusFirstTabStop();
  void SetTimer(unsigned nIDEvent, int elapseMs);
  void OnTimerEvent(int qtTimerId);

  // The owner's message map, reached from the widget's event handlers.
  void Command(unsigned nID) { m_owner.DispatchCommand(nID); }

 private:
  void ApplyFrame();
  void CreateControls();
  QWidget* CreateControl(const ControlTemplate& control);
  void SetTabOrderFromTemplate();

  QPointer<QDialog> m_widget;
  DialogBaseUnits m_baseUnits{};
  std::map<int, QWidget*> m_items;
  std::map<int, unsigned> m_timerEvents;    // Qt's timer id -> the caller's nIDEvent
  std::unique_ptr<CInputLock> m_inputLock;  // while disabled
};

// The window of a CDialog and one of its controls, or nullptr.
QWidget* QtWindow(const CDialog* dialog);
QWidget* QtItem(const CDialog* dialog, int nID);

}  // namespace palvenor
