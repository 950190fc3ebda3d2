// The framework's geometry as Qt's, and back.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "framework/geometry.h"

namespace palvenor {

inline QPoint ToQPoint(Point p) { return {p.x, p.y}; }
inline QRect ToQRect(const Rect& r) { return {r.left, r.top, r.width, r.height}; }
inline Rect FromQRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

}  // namespace palvenor
