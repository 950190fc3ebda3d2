// Command 11 from outside the page: an embedding page's postMessage({command: 11}) or "#about"
// in the address (page/outside_commands.js). Each comes through the message loop as an event
// of its own type and goes to the main window like a click.
#include <emscripten.h>

#include "app/outside_commands.h"
#include "framework/cdialog.h"
#include "framework/dom/page_events.h"
#include "framework/win_app.h"

// clang-format off
EM_JS(void, palvenor_start_outside_commands, (int eventType), {
  PalvenorOutsideCommands.start(eventType);
});
// clang-format on

namespace palvenor {
namespace {

void DeliverToMainWindow(unsigned id) {
  CWinApp* app = AfxGetApp();
  // The window may be gone by the time the command comes.
  if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd->Window() != nullptr) {
    app->m_pMainWnd->DispatchCommand(id);
  }
}

}  // namespace

void StartOutsideCommands() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_pMainWnd == nullptr || app->m_pMainWnd->Window() == nullptr) return;
  palvenor_start_outside_commands(dom::AddProgramEventType(
      [](int, int id) { DeliverToMainWindow(static_cast<unsigned>(id)); }));
}

}  // namespace palvenor
