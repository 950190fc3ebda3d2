#include "res/about_template.h"

#include <array>

#include "palvenor_config.h"
#include "res/resource.h"

namespace palvenor {
namespace {

constexpr unsigned TEXT_STYLE = STYLE_LEFT | STYLE_GROUP;

using enum ControlKind;

// The notice is a build-time setting and may be longer than the version line: it takes the
// width up to the OK button and room for a second line, under the version at the same left.
constexpr std::array<ControlTemplate, 4> CONTROLS = {{
    {IDI_MAINFRAME, PICTURE, STYLE_ICON, {11, 17, 18, 20}, "", IDI_MAINFRAME},
    {IDC_STATIC, STATIC_TEXT, TEXT_STYLE, {40, 10, 119, 8}, "PALVENOR Version 1.0", 0},
    {IDC_STATIC, STATIC_TEXT, TEXT_STYLE, {40, 25, 135, 16}, PALVENOR_ABOUT_NOTICE, 0},
    {IDOK,
     PUSH_BUTTON,
     STYLE_DEFAULT_BUTTON | STYLE_GROUP | STYLE_TAB_STOP,
     {180, 6, 40, 14},
     "OK",
     0},
}};

// Placed from the owner's client area, not centred.
constexpr DialogTemplate ABOUT_DIALOG = {
    IDD_ABOUTBOX,
    FRAME_CAPTION | FRAME_SYSTEM_MENU | FRAME_MODAL,
    {40, 50, 226, 55},
    "About PALVENOR ",
    {"MS Sans Serif", 8, 400, false},
    CONTROLS,
};

}  // namespace

const DialogTemplate& AboutDialogTemplate() { return ABOUT_DIALOG; }

}  // namespace palvenor
