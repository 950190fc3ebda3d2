// What every port's DialogWindow has: the dialog whose message map it feeds, and no copies.
#pragma once

#include "framework/cdialog.h"

namespace palvenor {

class DialogWindowBase {
 public:
  DialogWindowBase(const DialogWindowBase&) = delete;
  DialogWindowBase& operator=(const DialogWindowBase&) = delete;

 protected:
  explicit DialogWindowBase(CDialog& owner) : m_owner(owner) {}
  ~DialogWindowBase() = default;

  CDialog& m_owner;
};

}  // namespace palvenor
