/*
 * Moves numbers between a dialog's members and its edit fields, in the direction
 * m_bSaveAndValidate sets. DDX_Text records its field through PrepareEditCtrl, so a DDV check must
 * follow it to refuse the right field. A refusal shows its message first, then Fail throws.
 */
#include "dialog/data_exchange.h"

#include "dialog/cdialog.h"
#include "dialog/utf8_text.h"
#include "dialog/win_app.h"
#include "numtext/input_limits.h"
#include "numtext/number_text.h"

namespace palvenor {
CDataExchange::CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

QLineEdit* CDataExchange::PrepareEditCtrl(int nIDC) {
  auto* edit = qobject_cast<QLineEdit*>(m_pDlgWnd->GetDlgItem(nIDC));
  if (edit == nullptr) throw CNotSupportedException{};
  m_hWndLastControl = edit;
  return edit;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl != nullptr) {
    m_hWndLastControl->setFocus(Qt::OtherFocusReason);
    m_hWndLastControl->selectAll();
  }
  // Leaves DoDataExchange at once, so later fields are not exchanged; UpdateData catches this and
  // returns false.
  throw CUserException{};
}

void SetEditText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    const QString text = FromUtf8(FormatFieldNumber(value));
    // An unchanged field is left alone so its caret and selection stay.
    if (edit->text() != text) SetEditText(edit, text);
    return;
  }
  const std::optional<double> number = ParseFieldNumber(edit->text().toStdString());
  if (!number) {
    AfxMessageBox(FromUtf8(kNotANumberMessage));
    pDX->Fail();
  }
  // Fail throws, so a refused text never gets here and the member keeps its previous value.
  value = *number;
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue) {
  // Loading shows an out-of-range value without a message.
  if (!pDX->m_bSaveAndValidate || !IsOutOfRange(value, minValue, maxValue)) return;
  AfxMessageBox(FromUtf8(RangeMessage(minValue, maxValue)));
  pDX->Fail();
}

}  // namespace palvenor
