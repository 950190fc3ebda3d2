// Dialog units to pixels, computed from the dialog font as the old dialog manager did, so a
// template laid out in units keeps its proportions with whatever face stands in.
#pragma once

#include <QFont>
#include <QRect>

#include "res/dialog_template.h"

namespace palvenor {

struct DialogBaseUnits {
  int averageCharWidth;  // pixels; one horizontal unit is a quarter of it
  int charHeight;        // pixels; one vertical unit is an eighth of it
};

// number * numerator / denominator rounded to the nearest integer, halves away from zero,
// with a 64-bit intermediate (the dialog manager's MulDiv); -1 for a zero denominator.
int MulDiv(int number, int numerator, int denominator);

// Average width of "A".."Z" "a".."z" as (extent / 26 + 1) / 2, and the font height
// (ascent + descent), both as the old dialog manager rounded them.
DialogBaseUnits MeasureDialogBaseUnits(const QFont& font);

QRect MapDialogRect(const DialogBaseUnits& units, const DialogUnitRect& rect);
QPoint MapDialogPoint(const DialogBaseUnits& units, int x, int y);

}  // namespace palvenor
