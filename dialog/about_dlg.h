// The About box: the program's icon, name and version, and the maker's notice, with OK.
// It lives with the calculator window rather than with the application because the window's
// OnShowAbout opens it, and window code must not reach up into the application.
#pragma once

#include "framework/cdialog.h"

namespace palvenor {

class CAboutDlg : public CDialog {
 public:
  // Template 100. Without a parent, DoModal places it over the application's main window.
  explicit CAboutDlg(CDialog* pParent = nullptr);
  ~CAboutDlg() override;
};

}  // namespace palvenor
