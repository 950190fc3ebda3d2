// A dialog window built from a template in dialog units, with the old framework's life cycle:
// Create -> OnInitDialog, OnOK/OnCancel commands, UpdateData, DestroyWindow -> OnDestroy ->
// PostNcDestroy. Subclasses override the virtuals as they did there.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>

#include "dialog/dialog_units.h"
#include "res/dialog_template.h"

namespace palvenor {

class CDataExchange;

// The face that stands in for a template font that Linux does not have.
QString StandInFace(std::string_view templateFace);
QFont DialogFont(const DialogFontTemplate& font);

class CDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* pParent = nullptr);
  ~CDialog() override;

  // Loading (false) writes members into fields; saving (true) reads and tests the fields.
  // Returns false when a field was refused or the exchange failed otherwise.
  bool UpdateData(bool bSaveAndValidate = true);
  QWidget* GetDlgItem(int nID) const;
  void SetDlgItemText(int nID, const QString& text);
  // Destroys the window now (OnDestroy first); the object goes in PostNcDestroy.
  void DestroyWindow();
  // Builds the window, runs OnInitDialog and the modal loop; returns EndDialog's result.
  // Without a parent the application's main window owns the box; the template's position
  // counts from the owner's client area.
  int DoModal();
  // A window timer: every elapseMs, OnTimer(nIDEvent). Setting an id again restarts it.
  void SetTimer(unsigned nIDEvent, int elapseMs);
  // True while an exchange runs: notifications from the dialog's own fields are dropped then.
  bool IsExchanging() const { return m_exchangeDepth > 0; }
  const DialogBaseUnits& BaseUnits() const { return m_baseUnits; }

 protected:
  // Builds the window and its controls, runs OnInitDialog and shows the window.
  void Create();
  // Base: loads the fields (UpdateData(false)). Return true to focus the first tab stop.
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  // Base commands: OK validates then ends the dialog, Cancel ends it.
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnDestroy() {}
  virtual void OnTimer(unsigned /*nIDEvent*/) {}
  virtual void PostNcDestroy() {}
  void EndDialog(int nResult);
  // Calls handler whenever the edit field's text changes, whoever changed it: the user, a
  // paste, an assistive tool. Never for the exchange's own writes.
  void OnEnChange(int nID, std::function<void()> handler);

  void accept() override;
  void reject() override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void BuildFromTemplate();
  void ApplyFrame();
  void CreateControls();
  QWidget* CreateControl(const ControlTemplate& control);
  void SetTabOrderFromTemplate();
  void CenterOnScreen();
  void PlaceFromOwner(const QWidget* owner);
  void FocusFirstTabStop();
  void OnNcDestroy();

  const DialogTemplate& m_template;
  DialogBaseUnits m_baseUnits{};
  std::map<int, QWidget*> m_items;
  std::map<int, unsigned> m_timerEvents;  // Qt's timer id -> the caller's nIDEvent
  int m_exchangeDepth = 0;
  bool m_windowDestroyed = false;
};

}  // namespace palvenor
