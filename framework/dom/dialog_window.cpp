/*
 * Puts dialogs on a web page. Each window has an integer handle, and CDialog's members pass that
 * handle to the dom functions that do the work on the page. Creation measures the font, scales the
 * template to pixels, adds the controls and registers the window, and only then does OnInitDialog
 * run. Showing is a separate step, and the focus waits for it in m_focusFirstOnShow. Without a
 * window, setters do nothing and getters return an empty or false value.
 */
#include "framework/dom/dialog_window.h"

#include <map>

#include "framework/dom/page_bridge.h"
#include "framework/pending_deletes.h"
#include "framework/win_app.h"

namespace palvenor {
namespace {

// The existing windows by handle, not owned: the constructor adds an entry and the destructor
// erases it, so looking up a destroyed window's handle gives nullptr.
std::map<int, CDialogWindow*> g_windows;
// Starts at 1 because HandleOf uses 0 for no window. The number only counts up, so an old handle
// does not come to mean a newer window.
int g_nextHandle = 1;

// The template's point size in CSS pixels (96 per inch), as the dialog manager asked for
// -MulDiv(points, 96, 72) pixels at 100 %.
int PixelSize(const DialogFontTemplate& font) { return MulDiv(font.pointSize, 96, 72); }

int HandleOf(const CDialog* dialog) {
  return dialog != nullptr && dialog->Window() != nullptr ? dialog->Window()->Handle() : 0;
}

}  // namespace

CDialogWindow::CDialogWindow(CDialog& owner, bool modal, int ownerHandle)
    : DialogWindowBase(owner), m_caption(owner.Template().caption), m_handle(g_nextHandle++) {
  const DialogTemplate& dialogTemplate = owner.Template();
  const DialogFontTemplate& font = dialogTemplate.font;
  const int pixelSize = PixelSize(font);
  const dom::FontMetrics metrics = dom::MeasureFont(font.weight, pixelSize);
  const DialogBaseUnits units = BaseUnitsFromMetrics(metrics.alphabetExtent, metrics.height);
  // With base units of 6 by 13, a template size of 200 by 100 units becomes 300 by 163 pixels
  // (162.5 rounded up).
  const Rect frame = MapDialogRect(units, dialogTemplate.rect);
  m_clientSize = {frame.width, frame.height};
  m_position = {frame.left, frame.top};
  dom::CreatePageWindow({m_handle, modal, m_caption, font.weight, pixelSize, frame.width,
                         frame.height, ownerHandle, frame.left, frame.top});
  for (const ControlTemplate& control : dialogTemplate.controls) {
    const Rect r = MapDialogRect(units, control.rect);
    dom::AddPageControl(m_handle, control, r.left, r.top, r.width, r.height);
  }
  if (!modal) dom::SetPageCaption(m_handle, m_caption);
  g_windows[m_handle] = this;
}

CDialogWindow::~CDialogWindow() {
  g_windows.erase(m_handle);
  dom::DestroyPageWindow(m_handle);
}

void CDialogWindow::RunModalLoop() {
  dom::ShowPageWindow(m_handle);
  if (m_focusFirstOnShow) dom::FocusFirstTabStop(m_handle);
  m_focusFirstOnShow = false;
  CWinApp* app = AfxGetApp();
  // A quit request ends the loop as well, without EndDialog, so DoModal then returns the -1 it
  // started with.
  dom::RunMessageLoop(
      [this, app] { return m_modalLoopEnded || (app != nullptr && app->IsQuitRequested()); });
}

void CDialogWindow::EndModalLoop() {
  // The loop reads this flag in its condition, so the handler that ended the dialog finishes
  // first, with the window object still in place. It is not reset, since every DoModal builds a
  // new window.
  m_modalLoopEnded = true;
  dom::HidePageWindow(m_handle);
}

CDialogWindow* FindDialogWindow(int handle) {
  const auto it = g_windows.find(handle);
  return it != g_windows.end() ? it->second : nullptr;
}

// CDialog's port members.

CDialogWindow* CDialog::Window() const { return static_cast<CDialogWindow*>(m_window.get()); }

void CDialog::Create() {
  auto* window = new CDialogWindow(*this, false, HandleOf(m_pParent));
  // Stored before OnInitDialog, which loads the fields through m_window; with a null pointer
  // IsEditItem would be false and the exchange would fail as unsupported.
  m_window.reset(window);
  // Focus goes to the first tab stop when the window is shown: a hidden element takes none.
  window->m_focusFirstOnShow = OnInitDialog();
}

void CDialog::CreateModalWindow(CDialog* owner) {
  auto* window = new CDialogWindow(*this, true, HandleOf(owner));
  // Must also precede OnInitDialog: an EndDialog called there reaches this window and sets its
  // loop flag.
  m_window.reset(window);
  window->m_focusFirstOnShow = OnInitDialog();
}

bool CDialog::HasDlgItem(int nID) const {
  return m_window != nullptr && dom::HasPageControl(Window()->Handle(), nID);
}

bool CDialog::IsEditItem(int nID) const {
  return m_window != nullptr && dom::IsPageEdit(Window()->Handle(), nID);
}

void CDialog::SetDlgItemText(int nID, std::string_view text) {
  if (m_window != nullptr) dom::SetPageText(Window()->Handle(), nID, text);
}

std::string CDialog::GetDlgItemText(int nID) const {
  return m_window != nullptr ? dom::GetPageText(Window()->Handle(), nID) : std::string();
}

void CDialog::SetItemAccessibleName(int nID, std::string_view name) {
  if (m_window != nullptr) dom::SetPageAccessibleName(Window()->Handle(), nID, name);
}

void CDialog::GotoDlgCtrl(int nID) {
  if (m_window != nullptr) dom::FocusPageControl(Window()->Handle(), nID);
}

// The main window's caption is the page's title, a box's its caption bar.
void CDialog::SetWindowText(std::string_view text) {
  if (m_window == nullptr) return;
  // Kept here as well, so GetWindowText answers without asking the page.
  Window()->m_caption = text;
  dom::SetPageCaption(Window()->Handle(), text);
}

std::string CDialog::GetWindowText() const {
  return m_window != nullptr ? Window()->m_caption : std::string();
}

// A page has no desktop to place windows on: the page lays the window out and the position
// is only kept for the program to read back.
Point CDialog::GetNormalWindowPosition() const {
  return m_window != nullptr ? Window()->m_position : Point();
}

void CDialog::MoveWindow(Point frameTopLeft) {
  if (m_window != nullptr) Window()->m_position = frameTopLeft;
}

Size CDialog::GetWindowSize() const {
  // The client size serves as the outer size, since this window is given no frame measurements.
  return m_window != nullptr ? Window()->ClientSize() : Size();
}

void CDialog::ShowWindow() {
  if (m_window == nullptr) return;
  dom::ShowPageWindow(Window()->Handle());
  if (Window()->m_focusFirstOnShow) {
    // Cleared on the first showing, so a later ShowWindow leaves the focus where the user put it.
    Window()->m_focusFirstOnShow = false;
    dom::FocusFirstTabStop(Window()->Handle());
  }
}

bool CDialog::IsWindowVisible() const {
  return m_window != nullptr && dom::IsPageWindowShown(Window()->Handle());
}

void CDialog::BringWindowToTop() {
  if (m_window != nullptr) dom::RaisePageWindow(Window()->Handle());
}

void CDialog::SetTimer(unsigned nIDEvent, int elapseMs) {
  if (m_window != nullptr) {
    dom::SetPageTimer(Window()->Handle(), static_cast<int>(nIDEvent), elapseMs);
  }
}

void CDialog::HideWindow() {
  // Only hides. The page window is removed by ~CDialogWindow, when m_window is reset or the dialog
  // is deleted.
  if (m_window != nullptr) dom::HidePageWindow(Window()->Handle());
}

// Deletion has to wait because PostNcDestroy runs inside DestroyWindow, a member of this same
// object. Deleting the dialog then destroys its window through m_window.
void CDialog::DeleteSelfLater() { QueueDialogDelete(this); }

}  // namespace palvenor
