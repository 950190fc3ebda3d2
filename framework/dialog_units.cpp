/*
 * Converts template positions and sizes from dialog units to pixels in integer arithmetic.
 */
#include "framework/dialog_units.h"

#include <cstdint>

namespace palvenor {

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  // Division truncates, so half the denominator is first added away from zero: 5 * 6 / 4 becomes
  // 32 / 4 = 8, and -5 gives -8.
  const std::int64_t biased = negative ? product - denominator / 2 : product + denominator / 2;
  return static_cast<int>(biased / denominator);
}

DialogBaseUnits BaseUnitsFromMetrics(int alphabetExtent, int fontHeight) {
  // An extent of 338 gives 13, then 14 / 2 = 7.
  return {(alphabetExtent / 26 + 1) / 2, fontHeight};
}

Point MapDialogPoint(const DialogBaseUnits& units, int x, int y) {
  return {MulDiv(x, units.averageCharWidth, 4), MulDiv(y, units.charHeight, 8)};
}

Rect MapDialogRect(const DialogBaseUnits& units, const DialogUnitRect& rect) {
  const Point topLeft = MapDialogPoint(units, rect.x, rect.y);
  const Point size = MapDialogPoint(units, rect.cx, rect.cy);
  return {topLeft.x, topLeft.y, size.x, size.y};
}

}  // namespace palvenor
