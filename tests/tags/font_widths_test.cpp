// The page measures tag text with a table of DejaVu Sans's widths; palvenor-calc with libharu
// reading the font's file. Both must agree on every character, or the page would shorten a line
// where palvenor-calc does not.
#include <gtest/gtest.h>

#include <string>

#include "numtext/utf.h"
#include "tags/tag_font.h"
#include "tags/tag_font_widths.h"

namespace palvenor::tags {
namespace {

TEST(TagFontWidths, EveryCharacterOfThePlaneMeasuresAsLibharuMeasuresIt) {
  const std::string font = FindTagFont();
  if (font.empty()) GTEST_SKIP() << "DejaVuSans.ttf not installed (fonts-dejavu-core)";
  const CTagDocument libharu(font);
  ASSERT_EQ(libharu.Error(), "");
  int differing = 0;
  for (char32_t code = 1; code < 0x10000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;  // no character, no UTF-8
    std::string text;
    AppendUtf8(text, code);
    const double expected = libharu.TextWidth(text, 1000);
    if (TagFontTextWidth(text, 1000) != expected && ++differing <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(code) << std::dec << ": "
                    << TagFontTextWidth(text, 1000) << " against libharu's " << expected;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(TagFontWidths, LinesOfATagMeasureAsLibharuMeasuresThem) {
  const std::string font = FindTagFont();
  if (font.empty()) GTEST_SKIP() << "DejaVuSans.ttf not installed (fonts-dejavu-core)";
  const CTagDocument libharu(font);
  for (const char* text :
       {"Outer diameter D: 1300 mm", "Metal: 7900 kg/m\u00B3", "Müşteri: Çağlayan İğneada Ş.",
        "C-17\u2026", "a\tb", "\u20AC \u00B1 \u00D7 \u2014 \u201Cx\u201D", ""}) {
    for (const double size : {2.6, 3.2, 5.0, 7.0}) {
      EXPECT_EQ(TagFontTextWidth(text, size), libharu.TextWidth(text, size)) << text << ' ' << size;
    }
  }
}

}  // namespace
}  // namespace palvenor::tags
