// Dialog units to pixels, as the old dialog manager computed them from the dialog font, so a
// template laid out in units keeps its proportions with whatever face stands in. Measuring
// the font is the port's; the arithmetic is here.
#pragma once

#include "framework/geometry.h"
#include "res/dialog_template.h"

namespace palvenor {

struct DialogBaseUnits {
  int averageCharWidth;  // pixels; one horizontal unit is a quarter of it
  int charHeight;        // pixels; one vertical unit is an eighth of it
};

// number * numerator / denominator rounded to the nearest integer, halves away from zero,
// with a 64-bit intermediate (the dialog manager's MulDiv); -1 for a zero denominator.
int MulDiv(int number, int numerator, int denominator);

// The base units from the width of "A".."Z" "a".."z" in pixels, (extent / 26 + 1) / 2, and
// the font's height (ascent + descent), as the old dialog manager rounded them.
DialogBaseUnits BaseUnitsFromMetrics(int alphabetExtent, int fontHeight);

Rect MapDialogRect(const DialogBaseUnits& units, const DialogUnitRect& rect);
Point MapDialogPoint(const DialogBaseUnits& units, int x, int y);

}  // namespace palvenor
