#include "app/qt/session_bus.h"

#include "profile/environment.h"

#include <sys/stat.h>

#include <cstdlib>

namespace palvenor {

bool SessionBusExists(const std::optional<std::string>& busAddress,
                      const std::optional<std::string>& runtimeDir) {
  if (busAddress && !busAddress->empty()) return true;
  if (!runtimeDir || runtimeDir->empty()) return false;
  // libdbus takes the socket only: a plain file of that name would still end in autolaunch.
  struct stat info {};
  const std::string socket = *runtimeDir + "/bus";
  return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

void PreventSessionBusAutolaunch() {
  if (SessionBusExists(EnvironmentValue("DBUS_SESSION_BUS_ADDRESS"),
                       EnvironmentValue("XDG_RUNTIME_DIR")))
    return;
  // libdbus autolaunches only when no address is set. An address of a kind it does not know
  // fails at once, quietly, and starts nothing. Qt reads it when it first asks for the bus;
  // the program starts no processes that could inherit it.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace palvenor
