#include <QCoreApplication>
#include <QTimer>

#include "app/outside_commands.h"
#include "app/qt/command_channel.h"

namespace palvenor {

void StartOutsideCommands() {
  // Not before the loop runs: the bus round trips must not hold up the first frame.
  QTimer::singleShot(0, qApp, [] { StartCommandChannel(qApp); });
}

}  // namespace palvenor
