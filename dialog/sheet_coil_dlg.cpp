#include "dialog/sheet_coil_dlg.h"

#include <QWidget>
#include <array>
#include <cmath>

#include "calc/coil.h"
#include "dialog/data_exchange.h"
#include "dialog/input_limits.h"
#include "dialog/win_app.h"
#include "res/sheet_coil_template.h"

namespace palvenor {
namespace {

// The members of the exchange table's rows, in its order (D, d, G, t, weight, length).
constexpr std::array<double CSheetCoilDlg::*, kExchangeTable.size()> kExchangeValues = {
    &CSheetCoilDlg::m_outerDiameter, &CSheetCoilDlg::m_innerDiameter, &CSheetCoilDlg::m_width,
    &CSheetCoilDlg::m_thickness,     &CSheetCoilDlg::m_weight,        &CSheetCoilDlg::m_length,
};
static_assert(kExchangeTable[1].controlId == IDC_INNER_DIAMETER &&
                  kExchangeTable[3].controlId == IDC_THICKNESS &&
                  kExchangeTable[4].controlId == IDC_WEIGHT,
              "kExchangeValues follows the exchange table's order");

bool IsClearedResult(double value) { return value == 0.0 || std::isnan(value); }

// Saving only: a coil whose inner diameter exceeds the outer one is refused on the inner field.
void DDV_DiameterOrder(CDataExchange* pDX, double outerDiameter, double innerDiameter) {
  if (!pDX->m_bSaveAndValidate) return;
  pDX->PrepareEditCtrl(IDC_INNER_DIAMETER);
  if (!IsInnerLargerThanOuter(outerDiameter, innerDiameter)) return;
  AfxMessageBox(QString::fromUtf8(kDiameterOrderMessage.data(),
                                  static_cast<qsizetype>(kDiameterOrderMessage.size())));
  pDX->Fail();
}

}  // namespace

CSheetCoilDlg::CSheetCoilDlg(QWidget* pParent) : CDialog(SheetCoilDialogTemplate(), pParent) {
  Create();
}

CSheetCoilDlg::~CSheetCoilDlg() = default;

void CSheetCoilDlg::ConnectMessageMap() {
  for (int id : {IDC_OUTER_DIAMETER, IDC_INNER_DIAMETER, IDC_WIDTH, IDC_THICKNESS}) {
    OnEnChange(id, [this] { OnInputChanged(); });
  }
}

bool CSheetCoilDlg::ResultsTakeInputs() const {
  return !IsClearedResult(m_weight) && !IsClearedResult(m_length);
}

void CSheetCoilDlg::ExchangeRow(CDataExchange* pDX, std::size_t row) {
  const FieldLimits& limits = kExchangeTable[row];
  double& value = this->*kExchangeValues[row];
  DDX_Text(pDX, limits.controlId, value);
  DDV_MinMaxDouble(pDX, value, limits.minimum, limits.maximum);
}

void CSheetCoilDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (ResultsTakeInputs()) {
    for (std::size_t row = 0; row < kInputFieldCount; ++row) ExchangeRow(pDX, row);
    DDV_DiameterOrder(pDX, m_outerDiameter, m_innerDiameter);
  }
  // The results are written, never read back: the user cannot edit them.
  if (!pDX->m_bSaveAndValidate) {
    for (std::size_t row = kInputFieldCount; row < kExchangeTable.size(); ++row) {
      ExchangeRow(pDX, row);
    }
  }
}

bool CSheetCoilDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ConnectMessageMap();

  // >>> Restore step: move the window to its remembered position (window position feature).

  SetCaptionTexts();
  UpdateData(true);
  Calculate();
  UpdateData(false);

  // >>> Step 8: the caption banner and its 500 ms timer (banner feature).

  return true;
}

void CSheetCoilDlg::SetCaptionTexts() {
  for (const CaptionText& caption : kSheetCoilCaptionTexts) {
    SetDlgItemText(
        caption.controlId,
        QString::fromUtf8(caption.text.data(), static_cast<qsizetype>(caption.text.size())));
  }
  // A screen reader names each value by its row's caption.
  for (const ValueRow& row : kSheetCoilValueRows) {
    const auto* caption = qobject_cast<QLineEdit*>(GetDlgItem(row.captionId));
    GetDlgItem(row.valueId)->setAccessibleName(caption->text());
  }
}

void CSheetCoilDlg::Calculate() {
  m_length = ComputeSheetLength(m_outerDiameter, m_innerDiameter, m_thickness);
  m_weight = ComputeCoilWeight(m_width, m_length, m_thickness);
}

void CSheetCoilDlg::ClearResults() {
  m_length = 0.0;
  m_weight = 0.0;
}

void CSheetCoilDlg::OnOK() {
  // Non-zero results let the exchange read the four inputs.
  m_length = 1.0;
  m_weight = 1.0;
  if (!UpdateData(true)) {
    // A refusal ends the Calculate: no result from refused values, and only the result
    // fields are rewritten, so the user's texts and the refused field's selection stay.
    ClearResults();
    UpdateData(false);
    return;
  }
  Calculate();
  UpdateData(false);
}

void CSheetCoilDlg::OnInputChanged() {
  ClearResults();
  UpdateData(false);
}

void CSheetCoilDlg::OnCancel() { DestroyWindow(); }

void CSheetCoilDlg::OnDestroy() {
  CDialog::OnDestroy();

  // >>> Capture step: the window's normal position goes to the profile (window position
  //     feature), before the quit request.

  if (CWinApp* app = AfxGetApp()) app->PostQuitMessage(0);
}

// The object owns itself once its window exists. Deferred, because the destruction runs
// inside this object's own key or close handler.
void CSheetCoilDlg::PostNcDestroy() { deleteLater(); }

}  // namespace palvenor
