#include "dialog/sheet_coil_dlg.h"

#include <array>
#include <cmath>

#include "calc/coil.h"
#include "dialog/about_dlg.h"
#include "dialog/banner.h"
#include "framework/data_exchange.h"
#include "framework/win_app.h"
#include "numtext/input_limits.h"
#include "res/sheet_coil_template.h"

namespace palvenor {
namespace {

// The members of the exchange table's rows, in its order (D, d, G, t, weight, length).
constexpr std::array<double CSheetCoilDlg::*, EXCHANGE_TABLE.size()> EXCHANGE_VALUES = {
    &CSheetCoilDlg::m_outerDiameter, &CSheetCoilDlg::m_innerDiameter, &CSheetCoilDlg::m_width,
    &CSheetCoilDlg::m_thickness,     &CSheetCoilDlg::m_weight,        &CSheetCoilDlg::m_length,
};
static_assert(EXCHANGE_TABLE[1].controlId == IDC_INNER_DIAMETER &&
                  EXCHANGE_TABLE[3].controlId == IDC_THICKNESS &&
                  EXCHANGE_TABLE[4].controlId == IDC_WEIGHT,
              "EXCHANGE_VALUES follows the exchange table's order");

// Positions are kept relative to the primary screen's work area, which the task bar and panels
// leave free.
Point PrimaryWorkAreaOrigin() { return PrimaryWorkArea().TopLeft(); }

bool IsClearedResult(double value) { return value == 0.0 || std::isnan(value); }

// Saving only: a coil whose inner diameter exceeds the outer one is refused on the inner field.
void DDV_DiameterOrder(CDataExchange* pDX, const InputCheck& check,
                       const std::array<double, INPUT_FIELD_COUNT>& inputs) {
  if (!pDX->m_bSaveAndValidate) return;
  pDX->PrepareEditCtrl(EXCHANGE_TABLE[check.field].controlId);
  const std::optional<std::string> refusal = NumberRefusal(check, inputs);
  if (!refusal) return;
  AfxMessageBox(*refusal);
  pDX->Fail();
}

}  // namespace

CSheetCoilDlg::CSheetCoilDlg(CDialog* pParent) : CDialog(SheetCoilDialogTemplate(), pParent) {
  Create();
}

CSheetCoilDlg::~CSheetCoilDlg() = default;

void CSheetCoilDlg::ConnectMessageMap() {
  for (int id : {IDC_OUTER_DIAMETER, IDC_INNER_DIAMETER, IDC_WIDTH, IDC_THICKNESS}) {
    OnEnChange(id, [this] { OnInputChanged(); });
  }
}

void CSheetCoilDlg::ExchangeInput(CDataExchange* pDX, const InputCheck& check) {
  const FieldLimits& limits = EXCHANGE_TABLE[check.field];
  double& value = this->*EXCHANGE_VALUES[check.field];
  switch (check.rule) {
    case InputRule::IS_NUMBER:
      DDX_Text(pDX, limits.controlId, value);
      break;
    case InputRule::IN_RANGE:
      DDV_MinMaxDouble(pDX, value, limits.minimum, limits.maximum);
      break;
    case InputRule::INNER_NO_LARGER_THAN_OUTER:
      DDV_DiameterOrder(pDX, check, {m_outerDiameter, m_innerDiameter, m_width, m_thickness});
      break;
  }
}

void CSheetCoilDlg::ExchangeResult(CDataExchange* pDX, std::size_t row) {
  const FieldLimits& limits = EXCHANGE_TABLE[row];
  double& value = this->*EXCHANGE_VALUES[row];
  DDX_Text(pDX, limits.controlId, value);
  DDV_MinMaxDouble(pDX, value, limits.minimum, limits.maximum);
}

void CSheetCoilDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (m_exchangeScope == ExchangeScope::ALL_FIELDS) {
    for (const InputCheck& check : INPUT_CHECKS) ExchangeInput(pDX, check);
  }
  // The results are written, never read back: the user cannot edit them.
  if (!pDX->m_bSaveAndValidate) {
    for (std::size_t row = INPUT_FIELD_COUNT; row < EXCHANGE_TABLE.size(); ++row) {
      ExchangeResult(pDX, row);
    }
  }
}

bool CSheetCoilDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ConnectMessageMap();

  RestoreWindowPosition();

  SetCaptionTexts();
  UpdateData(true);
  Calculate();
  UpdateData(false);

  SetWindowText(BannerText());
  SetTimer(BANNER_TIMER_ID, BANNER_TIMER_MS);

  return true;
}

// Not yet shown, the window has no frame: the move places where the frame's top-left corner
// will be, and the client size stands in for the frame's in the application's screen check.
void CSheetCoilDlg::RestoreWindowPosition() {
  CWinApp* app = AfxGetApp();
  const Point remembered =
      app != nullptr ? app->RememberedWindowPosition(GetWindowSize()) : Point();
  MoveWindow(PrimaryWorkAreaOrigin() + remembered);
}

void CSheetCoilDlg::CaptureWindowPosition() {
  if (CWinApp* app = AfxGetApp()) {
    app->RememberWindowPosition(GetNormalWindowPosition() - PrimaryWorkAreaOrigin());
  }
}

void CSheetCoilDlg::SetCaptionTexts() {
  for (const CaptionText& caption : SHEET_COIL_CAPTION_TEXTS) {
    SetDlgItemText(caption.controlId, caption.text);
  }
  // A screen reader names each value by its row's caption.
  for (const ValueRow& row : SHEET_COIL_VALUE_ROWS) {
    SetItemAccessibleName(row.valueId, GetDlgItemText(row.captionId));
  }
}

void CSheetCoilDlg::Calculate() {
  m_length = ComputeSheetLength(m_outerDiameter, m_innerDiameter, m_thickness);
  m_weight = ComputeCoilWeight(m_width, m_length, m_thickness);
  // A result of 0 or NaN reads as cleared: the inputs then stay as typed.
  m_exchangeScope = IsClearedResult(m_weight) || IsClearedResult(m_length)
                        ? ExchangeScope::RESULTS_ONLY
                        : ExchangeScope::ALL_FIELDS;
}

void CSheetCoilDlg::ClearResults() {
  m_length = 0.0;
  m_weight = 0.0;
  m_exchangeScope = ExchangeScope::RESULTS_ONLY;
}

void CSheetCoilDlg::OnOK() {
  m_exchangeScope = ExchangeScope::ALL_FIELDS;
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

void CSheetCoilDlg::OnTimer(unsigned /*nIDEvent*/) {
  // The caption is the banner's only state: a step works on whatever it shows now.
  SetWindowText(RotateBanner(GetWindowText()));
}

bool CSheetCoilDlg::OnCommand(unsigned nID) {
  if (nID != ID_SHOW_ABOUT) return false;
  OnShowAbout();
  return true;
}

void CSheetCoilDlg::OnShowAbout() {
  if (m_pAboutDlg != nullptr) {
    m_pAboutDlg->BringWindowToTop();
    return;
  }
  CAboutDlg dlgAbout(nullptr);
  m_pAboutDlg = &dlgAbout;
  dlgAbout.DoModal();
  m_pAboutDlg = nullptr;
}

void CSheetCoilDlg::OnCancel() { DestroyWindow(); }

// The framework asks the loop to quit right after this, as the main window goes: the position is
// written before the loop can end.
void CSheetCoilDlg::OnDestroy() {
  CDialog::OnDestroy();
  CaptureWindowPosition();
}

// The object owns itself once its window exists. Deferred, because the destruction runs
// inside this object's own key or close handler.
void CSheetCoilDlg::PostNcDestroy() { DeleteSelfLater(); }

}  // namespace palvenor
