// The DOM port's window of a CDialog: a block of absolutely placed elements (the main window)
// or a modal <dialog> (DoModal), laid out in dialog units from the page font's own metrics.
#pragma once

#include <functional>

#include "framework/cdialog.h"
#include "framework/dialog_units.h"
#include "framework/dialog_window_base.h"
#include "framework/geometry.h"

namespace palvenor {

class CDialogWindow final : public DialogWindowBase {
 public:
  CDialogWindow(CDialog& owner, bool modal, int ownerHandle);
  ~CDialogWindow() override;  // removes the elements and their timers

  int Handle() const { return m_handle; }
  CDialog& Owner() const { return m_owner; }
  Size ClientSize() const { return m_clientSize; }

  // The modal <dialog> shown, the focus given, then the page's events until the end.
  void RunModalLoop() override;
  void EndModalLoop() override;
  // The page's modal <dialog> keeps the user's input from everything under it by itself; the
  // state is the program's.
  bool IsEnabled() const override { return m_enabled; }
  void Enable(bool enable) override { m_enabled = enable; }
  // A closed <dialog> gives the focus back by itself: nothing to hand on.
  bool IsActive() const override { return false; }

  std::string m_caption;  // the program's own text: the page's title collapses blanks
  Point m_position;       // where the program put it; the page lays the window out itself
  bool m_focusFirstOnShow = false;

 private:
  int m_handle;
  Size m_clientSize;
  bool m_enabled = true;
  bool m_modalLoopEnded = false;
};

// The window a page event names; nullptr once it is gone.
CDialogWindow* FindDialogWindow(int handle);

namespace dom {

// Takes page events and dispatches them until done() holds: the program's message loop and
// every modal loop inside it. Deferred deletes run after each event.
void RunMessageLoop(const std::function<bool()>& done);
// Waits for the next event of the message box boxId, dispatching the others meanwhile.
int NewMessageBoxId();
void WaitForMessageBox(int boxId);

}  // namespace dom
}  // namespace palvenor
