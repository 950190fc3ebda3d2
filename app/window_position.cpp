#include "app/window_position.h"

#include "app/profile.h"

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

bool Overlaps(Span a, Span b) { return a.begin < b.end && b.begin < a.end; }

Span HorizontalSpan(const Rect& r) { return {r.left, std::int64_t{r.left} + r.width}; }
Span VerticalSpan(const Rect& r) { return {r.top, std::int64_t{r.top} + r.height}; }

}  // namespace

Point LoadWindowPosition(const std::string& profilePath) {
  return {GetProfileInt(profilePath, kPositionSection, kPositionLeftKey, 0),
          GetProfileInt(profilePath, kPositionSection, kPositionTopKey, 0)};
}

bool SaveWindowPosition(const std::string& profilePath, Point position) {
  if (profilePath.empty()) {
    return false;
  }
  return WriteProfileInts(profilePath, kPositionSection,
                          {{kPositionLeftKey, position.x}, {kPositionTopKey, position.y}});
}

Point PositionOnScreen(Point remembered, Size frameSize, const std::vector<Rect>& availableAreas,
                       Rect primaryAvailable) {
  // A frame of no size still occupies its corner pixel.
  const std::int64_t left = std::int64_t{primaryAvailable.left} + remembered.x;
  const std::int64_t top = std::int64_t{primaryAvailable.top} + remembered.y;
  const Span horizontal{left, left + std::max(frameSize.cx, 1)};
  const Span vertical{top, top + std::max(frameSize.cy, 1)};
  const bool visible =
      std::any_of(availableAreas.begin(), availableAreas.end(), [&](const Rect& area) {
        return Overlaps(horizontal, HorizontalSpan(area)) && Overlaps(vertical, VerticalSpan(area));
      });
  return visible ? remembered : Point{0, 0};
}

}  // namespace palvenor
