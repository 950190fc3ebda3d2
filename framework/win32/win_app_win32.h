// What the Win32 port's pieces tell each other: the start-up show command and the deferred
// delete of a modeless window's object.
#pragma once

#include "framework/cdialog.h"

namespace palvenor {

// The show command the program was started with (wWinMain's nCmdShow); SW_SHOWNORMAL until set.
void SetStartupShowCommand(int showCommand);
int StartupShowCommand();

// Deletes the dialog object from the message loop, after the current message.
void PostDeleteDialog(CDialog* dialog);

}  // namespace palvenor
