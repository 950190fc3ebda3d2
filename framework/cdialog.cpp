/*
 * Runs a dialog's field exchange, message dispatch, modal sequence and destruction. UpdateData
 * calls DoDataExchange and turns whatever it throws into a false result. DoModal disables the
 * owner, has the window built, runs its loop and returns the value EndDialog stored. Work on the
 * screen goes through m_window, which is null before the window is built and after DoModal, so the
 * small accessors test it first.
 */
#include "framework/cdialog.h"

#include <new>

#include "framework/data_exchange.h"
#include "framework/dialog_window_base.h"
#include "framework/modal_owner.h"
#include "framework/win_app.h"
#include "numtext/messages.h"
#include "res/resource.h"

namespace palvenor {
namespace {

CDialog* g_innermostModal = nullptr;  // the dialog whose modal loop runs innermost

}  // namespace

CModalOwnerLock::CModalOwnerLock(CDialog* owner) {
  // An owner that is already disabled is not recorded, so Release leaves it disabled. With two
  // boxes over one owner, only the outer box's lock enables it again.
  if (owner == nullptr || !owner->IsWindowEnabled()) return;
  owner->EnableWindow(false);
  m_disabledOwner = owner;
}

void CModalOwnerLock::Release() {
  if (m_disabledOwner == nullptr) return;
  m_disabledOwner->EnableWindow(true);
  m_disabledOwner = nullptr;
}

CDialog* MessageBoxOwner() {
  if (g_innermostModal != nullptr) return g_innermostModal;
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->m_pMainWnd : nullptr;
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, CDialog* pParent)
    : m_template(dialogTemplate), m_pParent(pParent) {}

CDialog::~CDialog() = default;

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  // A count, not a flag, so the end of a nested exchange does not let change handlers run during
  // the outer one. It drops only after the catch blocks, so changes are also ignored while an
  // error box is up.
  ++m_exchangeDepth;
  bool completed = false;
  try {
    DoDataExchange(&dx);
    completed = true;
  } catch (const CUserException&) {
    // The refusal has been shown already.
  } catch (const CNotSupportedException&) {
    AfxMessageBox(UNSUPPORTED_OPERATION_MESSAGE);
  } catch (const std::bad_alloc&) {
    AfxMessageBox(OUT_OF_MEMORY_MESSAGE);
  } catch (...) {
    AfxMessageBox(INTERNAL_ERROR_MESSAGE);
  }
  --m_exchangeDepth;
  return completed;
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::IsWindowEnabled() const { return m_window != nullptr && m_window->IsEnabled(); }

void CDialog::EnableWindow(bool bEnable) {
  if (m_window != nullptr) m_window->Enable(bEnable);
}

CDialog* CDialog::ModalOwner() const {
  if (m_pParent != nullptr && m_pParent->m_window != nullptr) return m_pParent;
  CWinApp* app = AfxGetApp();
  CDialog* main = app != nullptr ? app->m_pMainWnd : nullptr;
  return main != nullptr && main != this && main->m_window != nullptr ? main : nullptr;
}

int CDialog::DoModal() {
  CDialog* owner = ModalOwner();
  CModalOwnerLock ownerLock(owner);
  m_modalResult = -1;
  // Reset before the window is built, because OnInitDialog runs inside CreateModalWindow and may
  // call EndDialog. The loop is then skipped and that result returned.
  m_modalEnded = false;
  CreateModalWindow(owner);
  CDialog* outerModal = g_innermostModal;
  g_innermostModal = this;
  if (!m_modalEnded) m_window->RunModalLoop();
  g_innermostModal = outerModal;
  // The owner first gets its input back, then the activation, while the box still shows:
  // activation never strays to another program's window in between.
  const bool wasActive = m_window->IsActive();
  ownerLock.Release();
  // An owner that an outer box still holds disabled is not raised.
  if (wasActive && owner != nullptr && owner->IsWindowEnabled()) owner->BringWindowToTop();
  m_window.reset();
  return m_modalResult;
}

void CDialog::EndDialog(int nResult) {
  m_modalResult = nResult;
  m_modalEnded = true;
  if (m_window != nullptr) m_window->EndModalLoop();
}

void CDialog::DispatchCommand(unsigned nID) {
  switch (nID) {
    case IDOK:
      OnOK();
      break;
    case IDCANCEL:
      OnCancel();
      break;
    default:
      OnCommand(nID);
  }
}

void CDialog::OnEnChange(int nID, std::function<void()> handler) {
  m_changeHandlers[nID] = std::move(handler);
}

void CDialog::DispatchEditChange(int nID) {
  if (IsExchanging()) return;
  const auto it = m_changeHandlers.find(nID);
  if (it != m_changeHandlers.end()) it->second();
}

void CDialog::DestroyWindow() {
  if (m_windowDestroyed) return;
  // Set before OnDestroy, so a handler that calls DestroyWindow again returns at once and the
  // sequence runs once.
  m_windowDestroyed = true;
  // Still shown here, so the handler can read the window's placement.
  OnDestroy();
  HideWindow();
  OnNcDestroy();
}

// The main window's end ends the message loop, after OnDestroy has done its last work.
void CDialog::OnNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) {
    app->PostQuitMessage(0);
    app->m_pMainWnd = nullptr;
  }
  // Comes last because an override may give up the object here.
  PostNcDestroy();
}

}  // namespace palvenor
