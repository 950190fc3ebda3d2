#include "res/about_template.h"

#include <array>

#include "palvenor_config.h"
#include "res/resource.h"

namespace palvenor {
namespace {

constexpr unsigned kTextStyle = kStyleLeft | kStyleGroup;

using enum ControlKind;

// The notice is a build-time setting and may be longer than the version line: it takes the
// width up to the OK button and room for a second line, under the version at the same left.
constexpr std::array<ControlTemplate, 4> kControls = {{
    {IDI_MAINFRAME, Picture, kStyleIcon, {11, 17, 18, 20}, "", IDI_MAINFRAME},
    {IDC_STATIC, StaticText, kTextStyle, {40, 10, 119, 8}, "PALVENOR Version 1.0", 0},
    {IDC_STATIC, StaticText, kTextStyle, {40, 25, 135, 16}, PALVENOR_ABOUT_NOTICE, 0},
    {IDOK,
     PushButton,
     kStyleDefaultButton | kStyleGroup | kStyleTabStop,
     {180, 6, 40, 14},
     "OK",
     0},
}};

// Placed from the owner's client area, not centred.
constexpr DialogTemplate kAboutDialog = {
    IDD_ABOUTBOX,
    kFrameCaption | kFrameSystemMenu | kFrameModal,
    {40, 50, 226, 55},
    "About PALVENOR ",
    {"MS Sans Serif", 8, 400, false},
    kControls,
};

}  // namespace

const DialogTemplate& AboutDialogTemplate() { return kAboutDialog; }

}  // namespace palvenor
