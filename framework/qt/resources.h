// The pictures compiled into the program.
#pragma once

#include <QString>

namespace palvenor {

// Registers the compiled-in resources; safe to call more than once. Needed because this is a
// static library: nothing else would pull its resource object into the executable.
void InitResources();

// Resource path of a bitmap id (IDB_...), empty for an unknown id.
QString BitmapResourcePath(int bitmapId);

// Resource path of an icon id (IDI_...), empty for an unknown id.
QString IconResourcePath(int iconId);

}  // namespace palvenor
