/*
 * Describes the calculator window as constant data: a control table in dialog units, held by a
 * frame description that one accessor returns by reference. The label fields and the note are
 * empty here; their words are in SHEET_COIL_CAPTION_TEXTS, matched by control id.
 */
#include "res/sheet_coil_template.h"

namespace palvenor {
namespace {

constexpr unsigned kInputStyle = kStyleBorder | kStyleAutoHScroll | kStyleTabStop;
// Read-only and without the inputs' tab stop: weight and length are shown, not typed.
constexpr unsigned kResultStyle = kStyleBorder | kStyleReadOnly | kStyleAutoHScroll;
constexpr unsigned kCaptionStyle = kStyleReadOnly | kStyleAutoHScroll;
constexpr unsigned kUnitStyle = kStyleLeft | kStyleGroup;

using enum ControlKind;

// Table order gives the tab stops as button, outer diameter, inner diameter, width, thickness.
// Only position ties a unit to its row: "m" at y 90 belongs to the length field at y 89, so move
// them together.
constexpr std::array<ControlTemplate, 21> kControls = {{
    {IDOK, PushButton, kStyleDefaultButton | kStyleTabStop, {5, 111, 116, 13}, "&HESAPLA", 0},
    {IDC_STATIC, Picture, kStyleBitmap, {4, 4, 118, 99}, "", IDB_COIL_PICTURE},
    {IDC_OUTER_DIAMETER, Edit, kInputStyle, {194, 8, 48, 13}, "", 0},
    {IDC_INNER_DIAMETER, Edit, kInputStyle, {194, 28, 48, 13}, "", 0},
    {IDC_WIDTH, Edit, kInputStyle, {194, 48, 48, 13}, "", 0},
    {IDC_WEIGHT, Edit, kResultStyle, {194, 68, 48, 13}, "", 0},
    {IDC_LENGTH, Edit, kResultStyle, {194, 89, 48, 13}, "", 0},
    {IDC_STATIC, StaticText, kUnitStyle, {247, 10, 19, 11}, "mm", 0},
    {IDC_STATIC, StaticText, kUnitStyle, {247, 90, 18, 12}, "m", 0},
    {IDC_STATIC, StaticText, kUnitStyle, {247, 50, 18, 11}, "mm", 0},
    {IDC_STATIC, StaticText, kUnitStyle, {247, 71, 18, 11}, "kg", 0},
    {IDC_STATIC, StaticText, kUnitStyle, {247, 30, 18, 10}, "mm", 0},
    {IDC_THICKNESS, Edit, kInputStyle, {194, 108, 48, 13}, "", 0},
    {IDC_STATIC, StaticText, kUnitStyle, {247, 109, 20, 11}, "mm", 0},
    {IDC_LABEL_OUTER_DIAMETER, Edit, kCaptionStyle, {138, 10, 54, 13}, "", 0},
    {IDC_LABEL_INNER_DIAMETER, Edit, kCaptionStyle, {138, 30, 54, 12}, "", 0},
    {IDC_LABEL_WIDTH, Edit, kCaptionStyle, {138, 49, 54, 13}, "", 0},
    {IDC_LABEL_WEIGHT, Edit, kCaptionStyle, {138, 69, 54, 13}, "", 0},
    {IDC_LABEL_LENGTH, Edit, kCaptionStyle, {138, 89, 54, 13}, "", 0},
    {IDC_LABEL_THICKNESS, Edit, kCaptionStyle, {138, 108, 54, 13}, "", 0},
    {IDC_MATERIAL_NOTE, Edit, kCaptionStyle, {130, 125, 135, 8}, "", 0},
}};

// Controls have to fit 273 by 135: the note ends lowest, at 125 + 8 = 133. The span refers to
// kControls without copying it.
constexpr DialogTemplate kSheetCoilDialog = {
    IDD_SHEETCOIL_DIALOG,
    kFrameCaption | kFrameSystemMenu | kFrameMinimizeBox | kFrameCentered,
    {20, 20, 273, 135},
    "PALVENOR Application",
    {"MS Sans Serif", 8, 700, false},
    kControls,
};

}  // namespace

const DialogTemplate& SheetCoilDialogTemplate() { return kSheetCoilDialog; }

}  // namespace palvenor
