// A program's own events in the page's queue. The port's queue carries the windows' events;
// a program adds types of its own for what its parts of the page do outside any window (a file
// handed over, a command from outside), so they are handled in order with the windows' events
// and never re-enter the module while it waits. Its script posts them with
// PalvenorEvents.post(type, handle, id) (page/event_queue.js); the two numbers mean what the
// program says.
#pragma once

#include <functional>

namespace palvenor::dom {

using ProgramEventHandler = std::function<void(int handle, int id)>;

// A new event type, handled by handler in the message loop; returns the number the program's
// script posts.
int AddProgramEventType(ProgramEventHandler handler);

}  // namespace palvenor::dom
