// The Win32 port's window of a CDialog: the real dialog manager, from the template built in
// memory. Other code of the Windows build (the application, the tests) reaches the window
// handle through Win32Window; the window code itself never does.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "framework/cdialog.h"
#include "framework/dialog_window_base.h"
#include "framework/win32/windows_api.h"

namespace palvenor {

class CDialogWindow final : public DialogWindowBase {
 public:
  explicit CDialogWindow(CDialog& owner);
  ~CDialogWindow() override;

  HWND Handle() const { return m_hwnd; }
  HWND Item(int nID) const { return m_hwnd != nullptr ? GetDlgItem(m_hwnd, nID) : nullptr; }

  // Creates the window (WM_INITDIALOG runs OnInitDialog) without showing it: the calculator,
  // and a modal box, which runs its own loop rather than the dialog manager's DialogBox, whose
  // end would enable the owner even when another box still holds it.
  void Create(HWND owner);

  void RunModalLoop() override;
  void EndModalLoop() override;
  bool IsEnabled() const override { return m_hwnd != nullptr && ::IsWindowEnabled(m_hwnd); }
  void Enable(bool enable) override;
  bool IsActive() const override { return m_hwnd != nullptr && GetActiveWindow() == m_hwnd; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MarkPostedOutsideCommand(int code, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommandMessage(WPARAM wParam, LPARAM lParam);
  void FindPictures();
  void DrawPicture(const DRAWITEMSTRUCT& item) const;

  std::vector<std::uint32_t> m_template;
  HWND m_hwnd = nullptr;
  bool m_modalLoopEnded = false;
  std::map<HWND, int> m_pictureImages;  // owner-drawn picture -> its image id
};

// The window handle of a CDialog and of one of its controls, or nullptr.
HWND Win32Window(const CDialog* dialog);
HWND Win32Item(const CDialog* dialog, int nID);

// Where each message loop of the program passes a message first: the dialog manager's keys
// (Tab, Enter, Escape, mnemonics) for the dialog it belongs to.
bool PreTranslateDialogMessage(MSG& msg);

}  // namespace palvenor
