// Commands sent to the main window from outside the program (command 11 opens the About box).
// Windows delivers them as WM_COMMAND by itself; elsewhere the port opens a channel for them.
#pragma once

namespace palvenor {

// Called once the main window exists; the channel, if any, opens when the message loop runs.
void StartOutsideCommands();

}  // namespace palvenor
