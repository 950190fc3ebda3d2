// What every port's CDialogWindow has: the dialog whose message map it feeds, and the hooks the
// framework's shared sequences (CDialog::DoModal, the message box) call. The sequences run once,
// in framework/; a port fills the hooks with its platform's means.
#pragma once

#include "framework/cdialog.h"

namespace palvenor {

class DialogWindowBase {
 public:
  virtual ~DialogWindowBase() = default;
  DialogWindowBase(const DialogWindowBase&) = delete;
  DialogWindowBase& operator=(const DialogWindowBase&) = delete;

  // Shows the modal box and dispatches messages, to every window of the program, until
  // EndModalLoop or the program's quit request.
  virtual void RunModalLoop() = 0;
  // Makes RunModalLoop return once the message being handled has returned.
  virtual void EndModalLoop() = 0;

  // Whether the window takes the user's input. A disabled window looks the same and still
  // gets its timer ticks and the program's own commands; its controls keep their own state.
  virtual bool IsEnabled() const = 0;
  virtual void Enable(bool enable) = 0;
  // Whether this is the window the user works in (has the activation).
  virtual bool IsActive() const = 0;

 protected:
  explicit DialogWindowBase(CDialog& owner) : m_owner(owner) {}

  CDialog& m_owner;
};

}  // namespace palvenor
