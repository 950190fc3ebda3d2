// Command 11 from outside the page: an embedding page's postMessage({command: 11}) or "#about"
// in the address. The page queues it for the main window like a click (page.js).
#include "app/outside_commands.h"
#include "framework/dom/dialog_window.h"
#include "framework/dom/page_bridge.h"
#include "framework/win_app.h"

namespace palvenor {

void StartOutsideCommands() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_pMainWnd == nullptr || app->m_pMainWnd->Window() == nullptr) return;
  dom::StartPageOutsideCommands(app->m_pMainWnd->Window()->Handle());
}

}  // namespace palvenor
