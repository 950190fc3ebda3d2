// Commands sent to the main window from outside the program. The channels only deliver them to
// the application's OnOutsideCommand, which decides which count (CSheetCoilApp: command 11,
// the About box). Windows delivers them as WM_COMMAND by itself; elsewhere a channel is opened.
#pragma once

namespace palvenor {

// Called once the main window exists; the channel, if any, opens when the message loop runs.
void StartOutsideCommands();

}  // namespace palvenor
