#include "dialog/about_dlg.h"

#include "res/about_template.h"

namespace palvenor {

// Everything else is CDialog's: OK, Enter, Escape and the close box all end the box.
CAboutDlg::CAboutDlg(CDialog* pParent) : CDialog(AboutDialogTemplate(), pParent) {}

CAboutDlg::~CAboutDlg() = default;

}  // namespace palvenor
