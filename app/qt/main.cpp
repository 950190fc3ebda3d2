// palvenor: the coil calculator window. The command line is not read, not even Qt's own
// options (-platform, -reverse, -style...): whatever is passed changes nothing.
#include <QApplication>
#include <cstdio>

#include "app/qt/display_check.h"
#include "app/qt/session_bus.h"
#include "app/sheet_coil_app.h"
#include "calc/fpu.h"

int main(int argc, char* argv[]) {
  palvenor::InitFloatingPoint();
  if (const auto reason = palvenor::MissingDisplayReason(palvenor::ReadDisplayEnvironment())) {
    std::fprintf(stderr, "palvenor: cannot show the window: %s\n", reason->c_str());
    return 1;
  }
  // Task bars and docks find the program's icon through its desktop entry; the window itself
  // carries no icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.palvenor.Palvenor"));
  palvenor::PreventSessionBusAutolaunch();
  palvenor::StartGuardingPlatformStart("palvenor");
  // The program name only; started with no arguments at all, an empty one (the names then come
  // from the executable).
  char noName[] = "";
  char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : noName, nullptr};
  int qtArgc = 1;
  QApplication application(qtArgc, qtArgv);
  palvenor::FinishGuardingPlatformStart();
  return palvenor::AfxWinMain();
}
