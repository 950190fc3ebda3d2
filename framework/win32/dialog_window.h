// The Win32 port's window of a CDialog: the real dialog manager, from the template built in
// memory. Other code of the Windows build (the application, the tests) reaches the window
// handle through Win32Window; the window code itself never does.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/cdialog.h"
#include "framework/dialog_window_base.h"
#include "framework/win32/windows_api.h"

namespace palvenor {

class DialogWindow : public DialogWindowBase {
 public:
  explicit DialogWindow(CDialog& owner);
  ~DialogWindow();

  HWND Handle() const { return m_hwnd; }
  HWND Item(int nID) const { return m_hwnd != nullptr ? GetDlgItem(m_hwnd, nID) : nullptr; }

  // Modeless: creates the window (WM_INITDIALOG runs OnInitDialog) without showing it.
  void CreateModeless(HWND owner);
  // Modal: runs the dialog manager's loop until EndDialog; returns its result.
  INT_PTR RunModal(HWND owner);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommandMessage(WPARAM wParam, LPARAM lParam);
  void DrawPicture(const DRAWITEMSTRUCT& item) const;

  std::vector<std::uint32_t> m_template;
  HWND m_hwnd = nullptr;
};

// The window handle of a CDialog and of one of its controls, or nullptr.
HWND Win32Window(const CDialog* dialog);
HWND Win32Item(const CDialog* dialog, int nID);

// Where each message loop of the program passes a message first: the dialog manager's keys
// (Tab, Enter, Escape, mnemonics) for the dialog it belongs to.
bool PreTranslateDialogMessage(MSG& msg);

}  // namespace palvenor
