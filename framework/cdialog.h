// A dialog window built from a template in dialog units, with the old framework's life cycle:
// Create -> OnInitDialog, OnOK/OnCancel commands, UpdateData, DestroyWindow -> OnDestroy ->
// PostNcDestroy. Subclasses override the virtuals as they did there.
//
// This header is the same on every platform. The window itself (CDialogWindow) belongs to the
// port that the program links: framework/qt, framework/win32 or framework/dom. The members
// marked "port" are defined there; the rest, including the message dispatch, once here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/geometry.h"
#include "res/dialog_template.h"

namespace palvenor {

class CDataExchange;
class DialogWindowBase;  // the hooks of the port's window (framework/dialog_window_base.h)
class CDialogWindow;     // the port's window

class CDialog {
 public:
  // Without a parent, DoModal places the box over the application's main window.
  explicit CDialog(const DialogTemplate& dialogTemplate, CDialog* pParent = nullptr);
  virtual ~CDialog();  // also destroys the window
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Loading (false) writes members into fields; saving (true) reads and tests the fields.
  // Returns false when a field was refused or the exchange failed otherwise.
  bool UpdateData(bool bSaveAndValidate = true);

  // Controls by template id (port). Texts are UTF-8. Writing an edit field shows the start of
  // its text, as the old edit control did.
  bool HasDlgItem(int nID) const;
  bool IsEditItem(int nID) const;
  void SetDlgItemText(int nID, std::string_view text);
  std::string GetDlgItemText(int nID) const;
  // The name a screen reader gives the control.
  void SetItemAccessibleName(int nID, std::string_view name);
  // Focus to the control; an edit field's whole text is selected, as the dialog manager did.
  void GotoDlgCtrl(int nID);

  // The caption (port).
  void SetWindowText(std::string_view text);
  std::string GetWindowText() const;

  // Placement (port): the top-left corner of the window's normal (restored) outer rectangle, in
  // desktop pixels, and the outer size (the client size before the window has a frame).
  Point GetNormalWindowPosition() const;
  void MoveWindow(Point frameTopLeft);
  Size GetWindowSize() const;
  void ShowWindow();
  bool IsWindowVisible() const;
  // Raises and activates the window, unless it is the active one already.
  void BringWindowToTop();

  // Builds the window over its owner (the parent, else the application's main window), runs
  // OnInitDialog and the modal loop; returns EndDialog's result, -1 when the loop ended
  // otherwise (the program quit). The owner takes no input while the box is open and gets back
  // exactly the state it had: a box opened over a box's owner leaves it to the outer box.
  int DoModal();
  // Whether the window takes the user's input; a modal box's owner is disabled while it runs.
  bool IsWindowEnabled() const;
  void EnableWindow(bool bEnable);
  // Destroys the window now: OnDestroy while it is still shown, then OnNcDestroy.
  void DestroyWindow();
  // A window timer: every elapseMs, OnTimer(nIDEvent). Setting an id again restarts it (port).
  void SetTimer(unsigned nIDEvent, int elapseMs);

  // True while an exchange runs: change notifications from the dialog's own fields are dropped.
  bool IsExchanging() const { return m_exchangeDepth > 0; }

  // The message map's entry points, for the port: a command (a button, Enter, Escape, the close
  // box, a WM_COMMAND from outside), a timer tick, a change of an edit field's text.
  void DispatchCommand(unsigned nID);
  void DispatchTimer(unsigned nIDEvent) { OnTimer(nIDEvent); }
  void DispatchEditChange(int nID);

  const DialogTemplate& Template() const { return m_template; }
  CDialog* Parent() const { return m_pParent; }
  // The port's window, nullptr before Create or DoModal and after DoModal (port).
  CDialogWindow* Window() const;

 protected:
  // Builds the window and its controls, centres it when the template says so, runs
  // OnInitDialog and shows the window (port).
  void Create();
  // Base: loads the fields (UpdateData(false)). Return true to focus the first tab stop.
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  // Base commands: OK validates then ends the dialog, Cancel ends it.
  virtual void OnOK();
  virtual void OnCancel();
  // Commands other than IDOK and IDCANCEL; returns whether the id has a handler.
  virtual bool OnCommand(unsigned /*nID*/) { return false; }
  virtual void OnDestroy() {}
  virtual void OnTimer(unsigned /*nIDEvent*/) {}
  virtual void PostNcDestroy() {}
  // Ends the modal loop with nResult.
  void EndDialog(int nResult);
  // Calls handler whenever the edit field's text changes, whoever changed it: the user, a
  // paste, an assistive tool. Never for the exchange's own writes.
  void OnEnChange(int nID, std::function<void()> handler);
  // For a modeless window's PostNcDestroy: deletes this object once the message being handled
  // has returned, so no handler runs on a deleted object (port).
  void DeleteSelfLater();

 private:
  void OnNcDestroy();
  void HideWindow();  // port
  // The window DoModal runs: built from the template over owner (nullptr: none), placed from
  // the owner's client area, OnInitDialog run and the focus given as it asks; not yet shown
  // (port).
  void CreateModalWindow(CDialog* owner);
  CDialog* ModalOwner() const;

  const DialogTemplate& m_template;
  CDialog* m_pParent;
  std::unique_ptr<DialogWindowBase> m_window;
  std::map<int, std::function<void()>> m_changeHandlers;
  int m_exchangeDepth = 0;
  bool m_windowDestroyed = false;
  int m_modalResult = -1;
  bool m_modalEnded = false;

  friend class CDialogWindow;
};

}  // namespace palvenor
