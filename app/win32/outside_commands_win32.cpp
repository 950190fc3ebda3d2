#include "app/outside_commands.h"

namespace palvenor {

// Another program sends WM_COMMAND 11 to the window itself; the dialog's message map hands it
// to the window's OnCommand. Nothing to open.
void StartOutsideCommands() {}

}  // namespace palvenor
