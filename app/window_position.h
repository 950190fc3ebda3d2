// The calculator window's remembered position: two integers kept in the profile between runs.
#pragma once

#include <string>
#include <vector>

#include "framework/geometry.h"

namespace palvenor {

inline constexpr char POSITION_SECTION[] = "Settings";
inline constexpr char POSITION_LEFT_KEY[] = "xpos";
inline constexpr char POSITION_TOP_KEY[] = "ypos";

// A window position is the left and top of the window's normal (restored) outer rectangle,
// frame included, relative to the top-left corner of the primary screen's available area.

// "xpos" and "ypos" from [Settings] of the profile at `profilePath`; a missing value, file or
// path reads 0.
Point LoadWindowPosition(const std::string& profilePath);

// Writes both values to [Settings] in one replace of the profile. Returns false, changing
// nothing, when the path is empty or the profile cannot be written (see WriteProfileInts).
bool SaveWindowPosition(const std::string& profilePath, Point position);

// A window is dragged back by its caption bar, so a remembered position counts as on screen
// only while enough of that bar is: a piece GRABBABLE_CAPTION_WIDTH wide (the whole width of a
// narrower frame), over the bar's whole height, on one screen's available area. The bar is
// taken as the frame's top CAPTION_BAR_HEIGHT rows (all of a lower frame): its top border and
// caption are at least that tall on every desktop the window runs on, so those rows are ones
// a user can take hold of.
inline constexpr int GRABBABLE_CAPTION_WIDTH = 40;
inline constexpr int CAPTION_BAR_HEIGHT = 20;

// Where to open a window whose remembered top-left is `remembered`: as stored while its
// caption bar can be grabbed (see above), else at the top-left corner of the primary
// available area (0, 0), so it can never open out of reach.
// `remembered` and the result are relative to `primaryAvailable`'s top-left corner;
// `availableAreas` and `primaryAvailable` are in desktop coordinates.
Point PositionOnScreen(Point remembered, Size frameSize, const std::vector<Rect>& availableAreas,
                       Rect primaryAvailable);

}  // namespace palvenor
