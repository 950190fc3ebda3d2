// The two barcodes of a coil tag, made by zint and kept as dark rectangles in module units, so
// that the PDF and the SVG draw the same vectors and no raster ever reaches the paper.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace palvenor::tags {

// A dark rectangle of a symbol, from its top-left corner, in modules.
struct ModuleRect {
  double x, y, width, height;
};

struct Symbol {
  int columns = 0;  // modules across, without quiet zones
  int rows = 0;     // modules down; 1 for Code 128, whose bar height the layout chooses
  std::vector<ModuleRect> rects;
  std::string error;  // set: no symbol
};

// Code 128 of printable ASCII (0x20 to 0x7E): scanners agree on nothing beyond it.
Symbol MakeCode128(std::string_view text);

// QR code at error correction level M of UTF-8 text; any text beyond ASCII is marked as UTF-8
// with ECI 26, so that a reader does not take it for Latin-1 or Shift JIS.
Symbol MakeQrCode(std::string_view utf8);

// The first character of `text` a Code 128 on a tag does not carry, as UTF-8; empty if none.
std::string FirstCharacterOutsideCode128(std::string_view text);

}  // namespace palvenor::tags
