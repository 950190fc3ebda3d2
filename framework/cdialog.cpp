#include "framework/cdialog.h"

#include <new>

#include "framework/data_exchange.h"
#include "framework/win_app.h"
#include "numtext/messages.h"
#include "res/resource.h"

namespace palvenor {

CDialog::CDialog(const DialogTemplate& dialogTemplate, CDialog* pParent)
    : m_template(dialogTemplate), m_pParent(pParent) {}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  ++m_exchangeDepth;
  bool completed = false;
  try {
    DoDataExchange(&dx);
    completed = true;
  } catch (const CUserException&) {
    // The refusal has been shown already.
  } catch (const CNotSupportedException&) {
    AfxMessageBox(kUnsupportedOperationMessage);
  } catch (const std::bad_alloc&) {
    AfxMessageBox(kOutOfMemoryMessage);
  } catch (...) {
    AfxMessageBox(kInternalErrorMessage);
  }
  --m_exchangeDepth;
  return completed;
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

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
  PostNcDestroy();
}

}  // namespace palvenor
