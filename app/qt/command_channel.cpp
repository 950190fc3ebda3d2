#include "app/qt/command_channel.h"

#include "profile/environment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/qt/session_bus.h"
#include "framework/win_app.h"

namespace palvenor {
namespace {

// The application decides what the id means, once the loop runs it: the window may be gone by
// then.
void DeliverToApplication(unsigned id) {
  if (CWinApp* app = AfxGetApp()) app->OnOutsideCommand(id);
}

}  // namespace

QString CommandServiceName(qint64 pid) {
  return QStringLiteral("org.palvenor.Palvenor.pid%1").arg(pid);
}

CCommandChannel::CCommandChannel(QObject* parent, std::function<void(unsigned)> deliver)
    : QObject(parent), m_deliver(deliver ? std::move(deliver) : DeliverToApplication) {}

void CCommandChannel::Command(uint id) {
  if (m_deliveryPending) return;
  m_deliveryPending = true;
  QTimer::singleShot(0, this, [this, id] {
    // Cleared first: the delivery may run a modal loop, and a command during it must be heard.
    m_deliveryPending = false;
    m_deliver(id);
  });
}

bool StartCommandChannel(QObject* owner) {
  // Only a bus that runs already: libdbus would otherwise start one that outlives us.
  if (!SessionBusExists(EnvironmentValue("DBUS_SESSION_BUS_ADDRESS"),
                        EnvironmentValue("XDG_RUNTIME_DIR")))
    return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  auto* channel = new CCommandChannel(owner);
  // Only the Q_SCRIPTABLE slot is exported: Command is the interface's one method.
  if (!bus.registerObject(QString::fromLatin1(COMMAND_OBJECT_PATH), channel,
                          QDBusConnection::ExportScriptableSlots) ||
      !bus.registerService(CommandServiceName(QCoreApplication::applicationPid()))) {
    bus.unregisterObject(QString::fromLatin1(COMMAND_OBJECT_PATH));
    delete channel;
    return false;
  }
  return true;
}

}  // namespace palvenor
