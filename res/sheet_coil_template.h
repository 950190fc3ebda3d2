// Template 101, the calculator window, and the captions its initialisation fills in.
#pragma once

#include <array>
#include <string_view>

#include "res/dialog_template.h"
#include "res/resource.h"

namespace palvenor {

const DialogTemplate& SheetCoilDialogTemplate();

struct CaptionText {
  int controlId;
  std::string_view text;  // UTF-8
};

// In the order the window sets them: rows 1 to 6, then the material note.
inline constexpr std::array<CaptionText, 7> SHEET_COIL_CAPTION_TEXTS = {{
    {IDC_LABEL_OUTER_DIAMETER, "Sac rulo dış çapı:"},
    {IDC_LABEL_INNER_DIAMETER, "Sac rulo iç çapı:"},
    {IDC_LABEL_WIDTH, "Rulo genişliği:"},
    {IDC_LABEL_WEIGHT, "Rulo ağırlığı:"},
    {IDC_LABEL_LENGTH, "Sac uzunluğu:"},
    {IDC_LABEL_THICKNESS, "Sac kalınlığı:"},
    {IDC_MATERIAL_NOTE, "Malzeme: çelik sac, Hata oranı: ± %2"},
}};

// Value field -> the caption field of its row.
struct ValueRow {
  int valueId;
  int captionId;
};
inline constexpr std::array<ValueRow, 6> SHEET_COIL_VALUE_ROWS = {{
    {IDC_OUTER_DIAMETER, IDC_LABEL_OUTER_DIAMETER},
    {IDC_INNER_DIAMETER, IDC_LABEL_INNER_DIAMETER},
    {IDC_WIDTH, IDC_LABEL_WIDTH},
    {IDC_WEIGHT, IDC_LABEL_WEIGHT},
    {IDC_LENGTH, IDC_LABEL_LENGTH},
    {IDC_THICKNESS, IDC_LABEL_THICKNESS},
}};

}  // namespace palvenor
