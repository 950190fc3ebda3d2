#include "tags/tag_font_widths.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "numtext/utf.h"

namespace palvenor::tags {
namespace {

// From its first code point up to the next step's, every character is this wide.
struct WidthStep {
  std::uint16_t first;
  std::uint16_t width;
};

constexpr WidthStep WIDTH_STEPS[] = {
#include "tags/tag_font_widths.inc"
};

constexpr char32_t BMP_END = 0x10000;

}  // namespace

int TagFontCharacterWidth(char32_t codePoint) {
  // The table starts at U+0000 with the missing glyph's width, which also stands beyond it.
  if (codePoint >= BMP_END) codePoint = 0;
  const auto next =
      std::upper_bound(std::begin(WIDTH_STEPS), std::end(WIDTH_STEPS), codePoint,
                       [](char32_t code, const WidthStep& step) { return code < step.first; });
  return std::prev(next)->width;
}

double TagFontTextWidth(std::string_view text, double size) {
  long long thousandths = 0;
  for (const char16_t unit : Utf8ToUtf16Replacing(text)) {
    // A surrogate stands for a character beyond the plane: the missing glyph once for the pair.
    if (unit >= 0xDC00 && unit <= 0xDFFF) continue;
    thousandths += TagFontCharacterWidth(unit >= 0xD800 && unit <= 0xDBFF ? 0 : unit);
  }
  return static_cast<double>(thousandths) / 1000.0 * size;
}

}  // namespace palvenor::tags
