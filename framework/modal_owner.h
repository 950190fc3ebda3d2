// The owner of a modal box, shared by CDialog::DoModal and the message box.
#pragma once

namespace palvenor {

class CDialog;

// The owner takes no input while the box is open and gets back exactly the state it had. A box
// opened over an owner that another box holds disabled leaves it disabled: closing the inner
// box must not give the owner its input back while the outer box still waits for an answer.
class CModalOwnerLock {
 public:
  explicit CModalOwnerLock(CDialog* owner);
  ~CModalOwnerLock() { Release(); }
  CModalOwnerLock(const CModalOwnerLock&) = delete;
  CModalOwnerLock& operator=(const CModalOwnerLock&) = delete;

  // Gives the owner its input back now, if this lock took it.
  void Release();

 private:
  CDialog* m_disabledOwner = nullptr;  // the owner, when this lock disabled it
};

// The window a message box opens over: the innermost dialog whose DoModal runs, else the
// application's main window (nullptr: none).
CDialog* MessageBoxOwner();

}  // namespace palvenor
