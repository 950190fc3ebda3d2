/*
 * Registers the compiled-in resource collection once per process and maps the bitmap and icon ids
 * it knows to paths inside that collection.
 */
#include "framework/qt/resources.h"

#include <QtGlobal>
#include <mutex>

#include "res/resource.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitPalvenorResources() { Q_INIT_RESOURCE(palvenor); }

namespace palvenor {

void InitResources() {
  static std::once_flag once;
  // Callers on other threads wait here until the first one has finished registering.
  std::call_once(once, InitPalvenorResources);
}

QString BitmapResourcePath(int bitmapId) {
  if (bitmapId == IDB_COIL_PICTURE) return QStringLiteral(":/palvenor/coil_picture.svg");
  return {};
}

QString IconResourcePath(int iconId) {
  if (iconId == IDI_MAINFRAME) return QStringLiteral(":/palvenor/palvenor_icon.svg");
  return {};
}

}  // namespace palvenor
