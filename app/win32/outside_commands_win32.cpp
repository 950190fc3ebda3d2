#include "app/outside_commands.h"

namespace palvenor {

// Another program sends or posts WM_COMMAND to the window itself; the Win32 port tells it from
// the dialog manager's own and hands it to the application's OnOutsideCommand. Nothing to open.
void StartOutsideCommands() {}

}  // namespace palvenor
