// Commands from outside the page: an embedding page's postMessage({command: N}) or "#about" in
// the address (outside_commands.js beside this file). Each comes through the message loop as an
// event of its own type and goes to the application, which takes the About box's command alone.
#include <emscripten.h>

#include "app/outside_commands.h"
#include "framework/cdialog.h"
#include "framework/dom/page_events.h"
#include "framework/win_app.h"
#include "res/resource.h"

// clang-format off
EM_JS(void, palvenor_start_outside_commands, (int eventType, const char* addressName,
                                              int addressCommand), {
  PalvenorOutsideCommands.start(eventType, UTF8ToString(addressName), addressCommand);
});
// clang-format on

namespace palvenor {
namespace {

void Deliver(unsigned id) {
  CWinApp* app = AfxGetApp();
  // The window may be gone by the time the command comes.
  if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd->Window() != nullptr) {
    app->OnOutsideCommand(id);
  }
}

}  // namespace

void StartOutsideCommands() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_pMainWnd == nullptr || app->m_pMainWnd->Window() == nullptr) return;
  palvenor_start_outside_commands(
      dom::AddProgramEventType([](int, int id) { Deliver(static_cast<unsigned>(id)); }), "about",
      ID_SHOW_ABOUT);
}

}  // namespace palvenor
