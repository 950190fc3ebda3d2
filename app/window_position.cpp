#include "app/window_position.h"

#include "profile/profile.h"

#include <algorithm>
#include <cstdint>

namespace palvenor {

namespace {

// Edges in 64 bits: a hand-edited profile may hold values near the 32-bit limits, and adding
// the screen offset or the window size to them must not overflow.
struct Span {
  std::int64_t begin;
  std::int64_t end;  // exclusive
};

std::int64_t OverlapLength(Span a, Span b) {
  return std::max<std::int64_t>(0, std::min(a.end, b.end) - std::max(a.begin, b.begin));
}

bool Contains(Span outer, Span inner) {
  return outer.begin <= inner.begin && inner.end <= outer.end;
}

Span HorizontalSpan(const Rect& r) { return {r.left, std::int64_t{r.left} + r.width}; }
Span VerticalSpan(const Rect& r) { return {r.top, std::int64_t{r.top} + r.height}; }

}  // namespace

Point LoadWindowPosition(const std::string& profilePath) {
  return {GetProfileInt(profilePath, POSITION_SECTION, POSITION_LEFT_KEY, 0),
          GetProfileInt(profilePath, POSITION_SECTION, POSITION_TOP_KEY, 0)};
}

bool SaveWindowPosition(const std::string& profilePath, Point position) {
  if (profilePath.empty()) {
    return false;
  }
  return WriteProfileInts(profilePath, POSITION_SECTION,
                          {{POSITION_LEFT_KEY, position.x}, {POSITION_TOP_KEY, position.y}});
}

Point PositionOnScreen(Point remembered, Size frameSize, const std::vector<Rect>& availableAreas,
                       Rect primaryAvailable) {
  // A frame of no size still occupies its corner pixel.
  const std::int64_t left = std::int64_t{primaryAvailable.left} + remembered.x;
  const std::int64_t top = std::int64_t{primaryAvailable.top} + remembered.y;
  const int width = std::max(frameSize.cx, 1);
  const Span captionAcross{left, left + width};
  const Span captionDown{top, top + std::clamp(frameSize.cy, 1, CAPTION_BAR_HEIGHT)};
  const std::int64_t grabWidth = std::min(width, GRABBABLE_CAPTION_WIDTH);
  const bool grabbable =
      std::any_of(availableAreas.begin(), availableAreas.end(), [&](const Rect& area) {
        return Contains(VerticalSpan(area), captionDown) &&
               OverlapLength(captionAcross, HorizontalSpan(area)) >= grabWidth;
      });
  return grabbable ? remembered : Point{0, 0};
}

}  // namespace palvenor
