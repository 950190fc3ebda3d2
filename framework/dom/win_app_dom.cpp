// CWinApp's port members in the page.
#include "framework/dom/dialog_window.h"
#include "framework/dom/page_bridge.h"
#include "framework/win_app.h"

namespace palvenor {

// The page's file name stands for argv[0]: a copy saved as coils.html is "coils".
void CWinApp::AfxWinInit() { SetNames(NameStartedBy(dom::PageName(), "palvenor")); }

int CWinApp::RunMessageLoop() {
  dom::RunMessageLoop([this] { return m_quitRequested; });
  return m_quitCode;
}

// The page's loop deletes after every event already.
void CWinApp::RunDeferredDeletes() {}

// The loop checks the request after every event.
void QuitMessageLoop(int) {}

int ShowMessageBox(CDialog*, const std::string& title, const std::string& text) {
  const int boxId = dom::NewMessageBoxId();
  dom::ShowPageMessageBox(boxId, title, text);
  dom::WaitForMessageBox(boxId);
  return 1;  // IDOK: the box has no other button
}

// The viewport stands for the screen's work area.
Rect PrimaryWorkArea() { return {0, 0, dom::ViewportWidth(), dom::ViewportHeight()}; }

std::vector<Rect> WorkAreas() { return {PrimaryWorkArea()}; }

}  // namespace palvenor
