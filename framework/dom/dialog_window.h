// The DOM port's window of a CDialog: a block of absolutely placed elements (the main window)
// or a modal <dialog> (DoModal), laid out in dialog units from the page font's own metrics.
#pragma once

#include <functional>

#include "framework/cdialog.h"
#include "framework/dialog_units.h"
#include "framework/geometry.h"

namespace palvenor {

class DialogWindow {
 public:
  DialogWindow(CDialog& owner, bool modal, int ownerHandle);
  ~DialogWindow();  // removes the elements and their timers
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  int Handle() const { return m_handle; }
  CDialog& Owner() const { return m_owner; }
  Size ClientSize() const { return m_clientSize; }

  std::string m_caption;  // the program's own text: the page's title collapses blanks
  Point m_position;       // where the program put it; the page lays the window out itself
  bool m_focusFirstOnShow = false;
  bool m_ended = false;
  int m_result = 0;

 private:
  CDialog& m_owner;
  int m_handle;
  Size m_clientSize;
};

// The window a page event names; nullptr once it is gone.
DialogWindow* FindDialogWindow(int handle);

namespace dom {

// Takes page events and dispatches them until done() holds: the program's message loop and
// every modal loop inside it. Deferred deletes run after each event.
void RunMessageLoop(const std::function<bool()>& done);
// Waits for the next event of the message box boxId, dispatching the others meanwhile.
int NewMessageBoxId();
void WaitForMessageBox(int boxId);
void DeleteAfterMessage(CDialog* dialog);

}  // namespace dom
}  // namespace palvenor
