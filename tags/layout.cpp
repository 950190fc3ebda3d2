/*
 * Computes where a tag's texts and two barcodes go in its slot, working down from the coil number
 * to a centred Code 128 and then the lines, with the QR code in the bottom right corner. The QR's
 * side depends on the slot alone, so its column limit can be worked out before any tag exists.
 * Text that does not fit is shortened or dropped with a note, but PlaceTag does not check the
 * barcodes against their column limits.
 */
#include "tags/layout.h"

#include <algorithm>
#include <cmath>

namespace palvenor::tags {
namespace {

// DejaVu Sans: ascent and descent of its em square (hhea 1901 and 483 of 2048).
constexpr double FONT_ASCENT = 1901.0 / 2048;
constexpr double FONT_DESCENT = 483.0 / 2048;
constexpr double MARGIN = 4;
constexpr double GAP = 1.5;
constexpr std::string_view ELLIPSIS = "\u2026";

// Sizes that differ between a thermal label and an eighth of an A4 sheet.
struct Style {
  double titleSize, lineSize, barHeight, maxCode128Module, maxQrSide;
};

Style StyleFor(const Box& slot) {
  // Heights of 150 and 152.4 mm take the larger sizes, the 74.25 mm of an A4 slot the smaller.
  if (slot.height > 100) return {7, 3.2, 18, 0.5, 52};
  return {5, 2.6, 11, 0.38, 40};
}

Box Inner(const Box& slot) {
  return {slot.x + MARGIN, slot.y + MARGIN, slot.width - 2 * MARGIN, slot.height - 2 * MARGIN};
}

double TextHeight(double size) { return (FONT_ASCENT + FONT_DESCENT) * size; }

std::size_t NextCodePoint(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// The longest start of `text` that fits `width` with an ellipsis after it.
std::string Shorten(std::string_view text, double size, double width, const TextMeasure& measure) {
  std::string best(ELLIPSIS);
  // For an empty text the first end is already past its size, so the bare ellipsis is returned, as
  // it also is when not even one character fits.
  for (std::size_t end = NextCodePoint(text, 0); end <= text.size();
       end = NextCodePoint(text, end)) {
    std::string candidate = std::string(text.substr(0, end)) + std::string(ELLIPSIS);
    if (measure(candidate, size) > width) break;
    best = std::move(candidate);
    if (end == text.size()) break;
  }
  return best;
}

// Places `text` with its box's top at `top`, shortened to `width` with a note if it is wider.
PlacedText PlaceText(std::string_view text, double size, double x, double top, double width,
                     const TextMeasure& measure, std::vector<std::string>& notes) {
  PlacedText placed{std::string(text), size, top + FONT_ASCENT * size, {}};
  double textWidth = measure(text, size);
  if (textWidth > width) {
    placed.text = Shorten(text, size, width, measure);
    textWidth = measure(placed.text, size);
    notes.push_back("shortened on the print: " + std::string(text));
  }
  placed.box = {x, top, textWidth, TextHeight(size)};
  return placed;
}

PlacedSymbol PlaceSymbol(const Symbol& symbol, double module, double x, double y,
                         double barHeight) {
  PlacedSymbol placed;
  // Kept as a pointer, so the symbol must outlive the placement.
  placed.symbol = &symbol;
  placed.module = module;
  const double quietWidth = QUIET_MODULES * module;
  placed.bars = {x + quietWidth, y + quietWidth, symbol.columns * module, barHeight};
  placed.quiet = {x, y, placed.bars.width + 2 * quietWidth, barHeight + 2 * quietWidth};
  return placed;
}

double QrSide(const Box& slot) {
  const Style style = StyleFor(slot);
  const Box inner = Inner(slot);
  const double code128Height = style.barHeight + 2 * QUIET_MODULES * style.maxCode128Module;
  // Reserves room for the Code 128 at its widest module, whatever the real one. An A4 slot leaves
  // 66.25 - 5.82 - 3 - 18.6 = 38.83 mm, less than half the width (48.5) and the cap of 40, so that
  // is the side.
  const double below = inner.height - TextHeight(style.titleSize) - 2 * GAP - code128Height;
  return std::min({below, inner.width / 2, style.maxQrSide});
}

template <class Measure>
int FewestOverLabels(const Measure& modulesOn) {
  int fewest = -1;
  for (LabelKind kind : {LabelKind::LABEL_100X150, LabelKind::LABEL_4X6, LabelKind::A4_EIGHT}) {
    // The first slot stands for the sheet, whose slots are all of one size.
    const int columns = modulesOn(SheetFor(kind).slots.front());
    fewest = fewest < 0 ? columns : std::min(fewest, columns);
  }
  return fewest;
}

}  // namespace

std::optional<LabelKind> FindLabelKind(std::string_view name) {
  if (name == "100x150") return LabelKind::LABEL_100X150;
  if (name == "4x6") return LabelKind::LABEL_4X6;
  if (name == "a4" || name == "A4") return LabelKind::A4_EIGHT;
  return std::nullopt;
}

Sheet SheetFor(LabelKind kind) {
  switch (kind) {
    case LabelKind::LABEL_4X6:
      return {101.6, 152.4, {{0, 0, 101.6, 152.4}}};
    case LabelKind::A4_EIGHT: {
      Sheet sheet{210, 297, {}};
      for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 2; ++column) {
          sheet.slots.push_back({column * 105.0, row * 74.25, 105, 74.25});
        }
      }
      return sheet;
    }
    case LabelKind::LABEL_100X150:
      break;
  }
  return {100, 150, {{0, 0, 100, 150}}};
}

// The 100x150 label is the narrowest, 92 mm inside its margins: 92 / 0.25 = 368 modules, less 20
// of quiet zone, leaves 348.
int MaxCode128Columns() {
  return FewestOverLabels([](const Box& slot) {
    return static_cast<int>(std::floor(Inner(slot).width / MIN_CODE128_MODULE)) - 2 * QUIET_MODULES;
  });
}

// The A4 slot is the tightest: 38.83 / 0.38 gives 102 whole modules, less 20, so 82.
int MaxQrColumns() {
  return FewestOverLabels([](const Box& slot) {
    return static_cast<int>(std::floor(QrSide(slot) / MIN_QR_MODULE)) - 2 * QUIET_MODULES;
  });
}

Placement PlaceTag(const Tag& tag, const Symbol& code128, const Symbol& qr, Box slot,
                   const TextMeasure& measure) {
  const Style style = StyleFor(slot);
  const Box inner = Inner(slot);
  Placement placement;
  placement.tag = slot;
  placement.texts.push_back(PlaceText(tag.coil, style.titleSize, inner.x, inner.y, inner.width,
                                      measure, placement.notes));
  // A long number narrows the modules to fit: 348 columns on 92 mm come to 0.25, the least
  // intended, while short ones stop at the style's widest module.
  const double code128Module =
      std::min(style.maxCode128Module, inner.width / (code128.columns + 2 * QUIET_MODULES));
  const double code128Width = (code128.columns + 2 * QUIET_MODULES) * code128Module;
  placement.code128 =
      PlaceSymbol(code128, code128Module, inner.x + (inner.width - code128Width) / 2,
                  placement.texts.front().box.Bottom() + GAP, style.barHeight);

  const double side = QrSide(slot);
  const double qrModule = side / (qr.columns + 2 * QUIET_MODULES);
  placement.qr =
      PlaceSymbol(qr, qrModule, inner.Right() - side, inner.Bottom() - side, qr.rows * qrModule);

  const double lineHeight = TextHeight(style.lineSize);
  // Exceeds the text height of about 1.16 times the size, so lines do not overlap.
  const double pitch = style.lineSize * 1.25;
  double top = placement.code128.quiet.Bottom() + GAP;
  for (std::size_t i = 0; i < tag.lines.size(); ++i) {
    // The first line without room ends the printing: the inner loop uses up the same index to note
    // all the rest, so no later line is printed after a dropped one.
    if (top + lineHeight > inner.Bottom()) {
      for (; i < tag.lines.size(); ++i) {
        placement.notes.push_back("left off the print: " + tag.lines[i].text);
      }
      break;
    }
    // A line whose box and gap reach the top of the QR's quiet zone must end short of it; lines
    // higher up have the full width.
    const bool besideQr = top + lineHeight + GAP > placement.qr.quiet.y;
    const double width = besideQr ? placement.qr.quiet.x - GAP - inner.x : inner.width;
    placement.texts.push_back(PlaceText(tag.lines[i].text, style.lineSize, inner.x, top, width,
                                        measure, placement.notes));
    top += pitch;
  }
  return placement;
}

}  // namespace palvenor::tags
