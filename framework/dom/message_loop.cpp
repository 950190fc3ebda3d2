// The Win32 way of waiting in a page: one queue of events (page/event_queue.js), a loop that takes
// and dispatches them, and nested loops for DoModal and the message box, so the banner's timer
// keeps ticking while a box waits for the user.
#include <map>
#include <set>
#include <utility>

#include "framework/dom/dialog_window.h"
#include "framework/dom/page_bridge.h"
#include "framework/dom/page_events.h"
#include "framework/pending_deletes.h"

namespace palvenor::dom {
namespace {

std::set<int> g_closedBoxes;
int g_nextBoxId = -1;  // negative: never a window's handle
// The program's own types, numbered after the port's.
std::map<int, ProgramEventHandler> g_programHandlers;
constexpr int FIRST_PROGRAM_EVENT_TYPE = 16;

void Dispatch(const PageEvent& event) {
  if (event.type == PageEventType::BOX_CLOSED) {
    g_closedBoxes.insert(event.handle);
    return;
  }
  const auto program = g_programHandlers.find(static_cast<int>(event.type));
  if (program != g_programHandlers.end()) {
    program->second(event.handle, event.id);
    return;
  }
  CDialogWindow* window = FindDialogWindow(event.handle);
  if (window == nullptr) return;  // gone since the event was queued
  CDialog& dialog = window->Owner();
  switch (event.type) {
    case PageEventType::COMMAND:
      dialog.DispatchCommand(static_cast<unsigned>(event.id));
      break;
    case PageEventType::EDIT_CHANGE:
      dialog.DispatchEditChange(event.id);
      break;
    case PageEventType::TIMER:
      dialog.DispatchTimer(static_cast<unsigned>(event.id));
      break;
    case PageEventType::BOX_CLOSED:
      break;
  }
}

}  // namespace

void RunMessageLoop(const std::function<bool()>& done) {
  while (!done()) {
    Dispatch(WaitPageEvent());
    RunPendingDeletes();
  }
}

int NewMessageBoxId() { return g_nextBoxId--; }

void WaitForMessageBox(int boxId) {
  RunMessageLoop([boxId] { return g_closedBoxes.count(boxId) > 0; });
  g_closedBoxes.erase(boxId);
}

int AddProgramEventType(ProgramEventHandler handler) {
  const int type = FIRST_PROGRAM_EVENT_TYPE + static_cast<int>(g_programHandlers.size());
  g_programHandlers.emplace(type, std::move(handler));
  return type;
}

}  // namespace palvenor::dom
