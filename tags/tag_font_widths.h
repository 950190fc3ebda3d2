// The tags' text measured without the font's file: DejaVu Sans's advance widths as libharu
// gives them (tag_font.h), kept as a table, so that the page lays a tag out as palvenor-calc
// does with no libharu and no TrueType file of 700 KB.
#pragma once

#include <string_view>

namespace palvenor::tags {

// The width in mm of UTF-8 text at `size` mm: the sum of its characters' widths in thousandths
// of an em, as CTagDocument::TextWidth gives it for any text of the Basic Multilingual Plane.
// A character beyond that plane, or bytes that are no UTF-8, take the missing glyph's width.
double TagFontTextWidth(std::string_view text, double size);

// One character's width in thousandths of an em.
int TagFontCharacterWidth(char32_t codePoint);

}  // namespace palvenor::tags
