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

Span HorizontalSpan(const QRect& r) { return {r.left(), std::int64_t{r.left()} + r.width()}; }
Span VerticalSpan(const QRect& r) { return {r.top(), std::int64_t{r.top()} + r.height()}; }

}  // namespace

QPoint LoadWindowPosition(const QString& profilePath) {
  return {GetProfileInt(profilePath, kPositionSection, kPositionLeftKey, 0),
          GetProfileInt(profilePath, kPositionSection, kPositionTopKey, 0)};
}

bool SaveWindowPosition(const QString& profilePath, QPoint position) {
  if (profilePath.isEmpty()) {
    return false;
  }
  return WriteProfileInts(profilePath, kPositionSection,
                          {{kPositionLeftKey, position.x()}, {kPositionTopKey, position.y()}});
}

QPoint PositionOnScreen(QPoint remembered, QSize frameSize, const QList<QRect>& availableAreas,
                        QRect primaryAvailable) {
  // A frame of no size still occupies its corner pixel.
  const std::int64_t left = std::int64_t{primaryAvailable.left()} + remembered.x();
  const std::int64_t top = std::int64_t{primaryAvailable.top()} + remembered.y();
  const Span horizontal{left, left + std::max(frameSize.width(), 1)};
  const Span vertical{top, top + std::max(frameSize.height(), 1)};
  const bool visible =
      std::any_of(availableAreas.begin(), availableAreas.end(), [&](const QRect& area) {
        return Overlaps(horizontal, HorizontalSpan(area)) && Overlaps(vertical, VerticalSpan(area));
      });
  return visible ? remembered : QPoint(0, 0);
}

}  // namespace palvenor
