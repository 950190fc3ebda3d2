// A template table from res/ as the in-memory DLGTEMPLATEEX that Windows' dialog manager lays
// out itself: dialog units, the font, the tab order, the default button, mnemonics.
#pragma once

#include <cstdint>
#include <vector>

#include "res/dialog_template.h"

namespace palvenor {

// The template's bytes, DWORD-aligned as CreateDialogIndirectParamW and
// DialogBoxIndirectParamW want them. A picture with a bitmap is owner-drawn, so it can be
// drawn sharp at any scaling; an icon is the resource with its id.
std::vector<std::uint32_t> BuildDialogTemplateEx(const DialogTemplate& dialogTemplate);

}  // namespace palvenor
