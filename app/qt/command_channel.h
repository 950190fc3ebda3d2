// Commands from outside the program, over the D-Bus session bus: each running calculator owns
// the name org.palvenor.Palvenor.pid<PID> and serves object /Calculator with interface
// org.palvenor.Calculator, whose one method Command(u id) hands the id to the application,
// which decides what it means (CWinApp::OnOutsideCommand).
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace palvenor {

inline constexpr char COMMAND_OBJECT_PATH[] = "/Calculator";

// org.palvenor.Palvenor.pid<pid>
QString CommandServiceName(qint64 pid);

class CCommandChannel : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.palvenor.Calculator")

 public:
  // `deliver` hands a command to its receiver; the default gives it to the application.
  explicit CCommandChannel(QObject* parent = nullptr, std::function<void(unsigned)> deliver = {});

 public slots:
  // Returns at once and hands the id to the application from the event loop later, so a
  // modal loop that the command opens never runs inside the bus call. A command that arrives
  // while the previous one still waits for the loop is dropped: a flood from outside costs
  // one delivery, never a queue that grows without bound.
  Q_SCRIPTABLE void Command(uint id);

 private:
  std::function<void(unsigned)> m_deliver;
  bool m_deliveryPending = false;
};

// Registers the channel on the session bus, owned by `owner`. Returns false, silently, when
// there is no session bus or the name or object cannot be had; the program runs on without.
bool StartCommandChannel(QObject* owner);

}  // namespace palvenor
