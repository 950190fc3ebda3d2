/*
 * Moves one double per call between a member and its edit field, in the direction
 * m_bSaveAndValidate gives. DDX_Text must come before DDV_MinMaxDouble for the same field, because
 * Fail focuses the last prepared one. A refusal shows its message and then throws, so the fields
 * after it are not read.
 */
#include "framework/data_exchange.h"

#include <optional>

#include "framework/cdialog.h"
#include "framework/win_app.h"
#include "numtext/input_limits.h"
#include "numtext/number_text.h"

namespace palvenor {

CDataExchange::CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

void CDataExchange::PrepareEditCtrl(int nIDC) {
  if (!m_pDlgWnd->IsEditItem(nIDC)) throw CNotSupportedException{};
  m_idLastControl = nIDC;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl != 0) m_pDlgWnd->GotoDlgCtrl(m_idLastControl);
  throw CUserException{};
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  pDX->PrepareEditCtrl(nIDC);
  CDialog* dlg = pDX->m_pDlgWnd;
  if (!pDX->m_bSaveAndValidate) {
    const std::string text = FormatFieldNumber(value);
    // An unchanged field is left alone so its caret and selection stay.
    if (dlg->GetDlgItemText(nIDC) != text) dlg->SetDlgItemText(nIDC, text);
    return;
  }
  const std::optional<double> number = ParseFieldNumber(dlg->GetDlgItemText(nIDC));
  if (!number) {
    AfxMessageBox(NOT_A_NUMBER_MESSAGE);
    pDX->Fail();
  }
  // Text that is no number never gets here and leaves the member as it was. The range test runs
  // later, so a value it refuses is already stored.
  value = *number;
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue) {
  if (!pDX->m_bSaveAndValidate || !IsOutOfRange(value, minValue, maxValue)) return;
  AfxMessageBox(RangeMessage(minValue, maxValue));
  pDX->Fail();
}

}  // namespace palvenor
