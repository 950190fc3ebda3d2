// The calculator window: four coil inputs, two results, Calculate.
#pragma once

#include "framework/cdialog.h"
#include "numtext/input_limits.h"

namespace palvenor {

// The caption banner's window timer: its id as OnTimer sees it, and its period.
inline constexpr unsigned BANNER_TIMER_ID = 1;
inline constexpr int BANNER_TIMER_MS = 500;

class CSheetCoilDlg : public CDialog {
 public:
  // Creates the window at once: when the constructor returns it is initialised, has
  // calculated and is shown. The object deletes itself when its window is destroyed.
  explicit CSheetCoilDlg(CDialog* pParent = nullptr);
  ~CSheetCoilDlg() override;

  // In this order of declaration.
  double m_outerDiameter = 1300;  // D, mm
  double m_innerDiameter = 760;   // d, mm
  double m_width = 1000;          // G, mm
  double m_weight = 6860;         // kg, result
  double m_length = 437;          // m, result
  double m_thickness = 2;         // t, mm

  // Which fields an exchange moves. Cleared results (zero or NaN) move only the two results,
  // so the user's texts stay as typed; results on display belong to the inputs beside them,
  // and Calculate takes the inputs in whatever the results show.
  enum class ExchangeScope { RESULTS_ONLY, ALL_FIELDS };
  ExchangeScope m_exchangeScope = ExchangeScope::ALL_FIELDS;

  void OnInputChanged();
  // A command sent to the window, as a menu or an outside program would: ID_SHOW_ABOUT opens
  // the About box; other ids do nothing. Returns whether the id has a handler.
  bool OnCommand(unsigned nID) override;
  // Opens the About box and returns when it is closed. While one is open, brings that one to
  // the front instead: there is never more than one.
  void OnShowAbout();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PostNcDestroy() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  // Each tick, whatever its id, moves the caption one character to the left.
  void OnTimer(unsigned nIDEvent) override;

 private:
  void ConnectMessageMap();
  void SetCaptionTexts();
  void Calculate();
  void ClearResults();
  void ExchangeInput(CDataExchange* pDX, const InputCheck& check);
  void ExchangeResult(CDataExchange* pDX, std::size_t row);
  void RestoreWindowPosition();
  void CaptureWindowPosition();

  CDialog* m_pAboutDlg = nullptr;  // the About box while its modal loop runs
};

}  // namespace palvenor
