// Dialog data exchange: moving doubles between a dialog's members and its edit fields, with
// range tests, in the manner of the old framework (UpdateData -> DoDataExchange -> DDX/DDV).
#pragma once

namespace palvenor {

class CDialog;

// Ends an exchange after a field was refused; the user has already been told.
struct CUserException {};
// Ends an exchange when a field the table names does not exist.
struct CNotSupportedException {};

class CDataExchange {
 public:
  CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate);

  // Checks that the edit field with that id exists and remembers it as the one a refusal
  // points at.
  void PrepareEditCtrl(int nIDC);
  // Focus and whole-text selection to the last prepared field (when saving), then ends the
  // exchange with a CUserException.
  [[noreturn]] void Fail();

  bool m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
  int m_idLastControl = 0;  // 0: none prepared yet
};

// Loading: formats value ("%.*g", 15 digits) into the field when the text differs.
// Saving: reads the whole field text; refuses it with "Please enter a number." unless it is
// a number, otherwise stores it in value.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);

// Saving only: refuses a value outside [minValue, maxValue] with the range message.
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue);

}  // namespace palvenor
