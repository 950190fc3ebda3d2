// The session bus, only when one runs: asked for a bus nobody started, libdbus starts one
// itself (dbus-launch on X11) and that daemon outlives the program.
#pragma once

#include <optional>
#include <string>

namespace palvenor {

// A running session bus is named: DBUS_SESSION_BUS_ADDRESS is set and not empty, or
// `runtimeDir` (XDG_RUNTIME_DIR) holds the user's bus socket "bus".
bool SessionBusExists(const std::optional<std::string>& busAddress,
                      const std::optional<std::string>& runtimeDir);

// Without a running session bus, keeps libdbus from starting one for this process: the
// accessibility bridge and the command channel then find no bus, and nothing is left running
// after the program ends. With a bus, changes nothing. Call before the QApplication exists.
void PreventSessionBusAutolaunch();

}  // namespace palvenor
