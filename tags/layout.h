// Where a tag's text and barcodes go on its label, in millimetres from the page's top-left
// corner. The PDF and the SVG draw from the same placement.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tags/barcode.h"
#include "tags/tag.h"

namespace palvenor::tags {

enum class LabelKind { LABEL_100X150, LABEL_4X6, A4_EIGHT };

// "100x150", "4x6" or "a4".
std::optional<LabelKind> FindLabelKind(std::string_view name);

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  double Right() const { return x + width; }
  double Bottom() const { return y + height; }
};

struct Sheet {
  double width = 0, height = 0;  // the page
  std::vector<Box> slots;        // one tag each, in printing order
};
Sheet SheetFor(LabelKind kind);

// The width of UTF-8 text set in the tag's font at `size` mm.
using TextMeasure = std::function<double(std::string_view text, double size)>;

struct PlacedText {
  std::string text;
  double size = 0;      // mm
  double baseline = 0;  // mm from the page's top
  Box box;              // from the font's ascent to its descent, as wide as the text
};

struct PlacedSymbol {
  const Symbol* symbol = nullptr;
  double module = 0;  // mm
  Box bars;           // the symbol itself
  Box quiet;          // the symbol with its quiet zone on every side
};

struct Placement {
  Box tag;
  std::vector<PlacedText> texts;  // the coil number first
  PlacedSymbol code128, qr;
  std::vector<std::string> notes;  // lines shortened or left off the print
};

// The modules of quiet zone kept clear around each barcode.
inline constexpr int QUIET_MODULES = 10;
// The narrowest bar a thermal printer of 203 dpi and a scanner at arm's length both handle.
inline constexpr double MIN_CODE128_MODULE = 0.25;
inline constexpr double MIN_QR_MODULE = 0.38;

// How many modules a barcode may span on any label (quiet zones included), so that a coil
// number or QR line is refused or trimmed the same whichever label it is printed on.
int MaxCode128Columns();
int MaxQrColumns();

Placement PlaceTag(const Tag& tag, const Symbol& code128, const Symbol& qr, Box slot,
                   const TextMeasure& measure);

}  // namespace palvenor::tags
