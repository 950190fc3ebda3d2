// Template 100, the About box.
#pragma once

#include "res/dialog_template.h"

namespace palvenor {

const DialogTemplate& AboutDialogTemplate();

}  // namespace palvenor
