// The placement of a tag: text lines and barcodes apart, everything inside the tag's slot, a
// quiet zone of ten modules around each barcode, the modules no smaller than print and scanner
// need; over each label and tags with long lines and many columns. The pictures themselves are
// measured in tests/cli; this is the layout before anything is drawn. And the PDF's volumes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tags/barcode.h"
#include "tags/layout.h"
#include "tags/pdf_writer.h"
#include "tags/tag.h"
#include "tags/tag_book.h"
#include "tags/tag_font.h"

namespace palvenor::tags {
namespace {

// Strict comparisons, so boxes that merely share an edge are apart: with one box ending at x = 10
// and the next starting at 10, `b.x < a.Right()` is 10 < 10 and the result is false.
bool Overlap(const Box& a, const Box& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// Edges may coincide, and there is no tolerance for rounding: a box that sticks out by the
// smallest fraction counts as outside.
bool Inside(const Box& inner, const Box& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

CoilFacts Facts(const std::string& coil, std::size_t carried, std::size_t valueLength) {
  CoilFacts facts;
  facts.coil = coil;
  facts.parent = "M-7";
  facts.outer = "2150";
  facts.inner = "130";
  facts.width = "3000";
  facts.thickness = "0.3";
  facts.length = "12046.1238003421";
  facts.weight = "85104.8446494174";
  facts.metal = "stainless";
  facts.date = "2026-12-18";
  // Each extra column gets a value of one repeated letter. The remainder keeps it within a to z
  // when there are more than 26 columns: column25 is filled with 'z', column26 with 'a' again.
  for (std::size_t i = 0; i < carried; ++i) {
    facts.carried.emplace_back("column" + std::to_string(i),
                               std::string(valueLength, static_cast<char>('a' + i % 26)));
  }
  return facts;
}

struct LayoutCase {
  const char* name;
  CoilFacts facts;
};

// Each case after the first strains the layout in its own way: a coil number of 28 wide letters,
// values of 120 characters, thirty extra columns.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"Short", Facts("C-1", 0, 0)},
      {"LongestCoilNumber", Facts(std::string(28, 'W'), 2, 10)},
      {"LongValues", Facts("C-2", 3, 120)},
      {"ManyColumns", Facts("C-3", 30, 4)},
  };
}

class CTagLayout : public ::testing::TestWithParam<LabelKind> {};

TEST_P(CTagLayout, LinesAndBarcodesApartInsideWithQuietZones) {
  const std::string font = FindTagFont();
  if (font.empty()) GTEST_SKIP() << "DejaVuSans.ttf not installed (fonts-dejavu-core)";
  CTagDocument metrics(font);
  ASSERT_EQ(metrics.Error(), "");
  // Holds `metrics` by reference, so the document has to outlive every call of `measure`.
  const TextMeasure measure = [&](std::string_view text, double size) {
    return metrics.TextWidth(text, size);
  };
  const Sheet sheet = SheetFor(GetParam());
  for (const LayoutCase& c : LayoutCases()) {
    // The cases run in a loop inside one test, so without the trace a failure would not tell which
    // of them it belongs to.
    SCOPED_TRACE(c.name);
    const Tag tag = DescribeCoil(c.facts);
    const Symbol code128 = MakeCode128(tag.coil);
    const Symbol qr = MakeQrCode(QrLine(c.facts, 0));
    ASSERT_EQ(code128.error, "");
    ASSERT_EQ(qr.error, "");
    for (const Box& slot : sheet.slots) {
      const Placement p = PlaceTag(tag, code128, qr, slot, measure);
      for (const PlacedSymbol* s : {&p.code128, &p.qr}) {
        EXPECT_TRUE(Inside(s->quiet, slot));
        // The quiet zone is checked on all four sides against the module actually chosen, not the
        // smallest allowed one. The 1e-9 absorbs rounding in the subtraction.
        EXPECT_GE(s->bars.x - s->quiet.x, QUIET_MODULES * s->module - 1e-9);
        EXPECT_GE(s->bars.y - s->quiet.y, QUIET_MODULES * s->module - 1e-9);
        EXPECT_GE(s->quiet.Right() - s->bars.Right(), QUIET_MODULES * s->module - 1e-9);
        EXPECT_GE(s->quiet.Bottom() - s->bars.Bottom(), QUIET_MODULES * s->module - 1e-9);
        EXPECT_NEAR(s->bars.width, s->symbol->columns * s->module, 1e-9);
      }
      EXPECT_GE(p.code128.module, MIN_CODE128_MODULE);
      EXPECT_GE(p.qr.module, MIN_QR_MODULE);
      EXPECT_FALSE(Overlap(p.code128.quiet, p.qr.quiet));
      for (std::size_t i = 0; i < p.texts.size(); ++i) {
        const Box& box = p.texts[i].box;
        EXPECT_TRUE(Inside(box, slot)) << p.texts[i].text;
        EXPECT_NEAR(box.width, measure(p.texts[i].text, p.texts[i].size), 1e-9);
        EXPECT_FALSE(Overlap(box, p.code128.quiet)) << p.texts[i].text;
        EXPECT_FALSE(Overlap(box, p.qr.quiet)) << p.texts[i].text;
        // Starting at i + 1 compares each pair once, which is enough because `Overlap` gives the
        // same answer either way round.
        for (std::size_t j = i + 1; j < p.texts.size(); ++j) {
          EXPECT_FALSE(Overlap(box, p.texts[j].box)) << p.texts[i].text;
        }
      }
      // Every line is printed, whole or shortened with a note, or left off with a note.
      EXPECT_EQ(p.texts.size() - 1 + p.notes.size() -
                    std::count_if(p.notes.begin(), p.notes.end(),
                                  [](const std::string& n) { return n.starts_with("shortened"); }),
                tag.lines.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Labels, CTagLayout,
                         ::testing::Values(LabelKind::LABEL_100X150, LabelKind::LABEL_4X6,
                                           LabelKind::A4_EIGHT),
                         [](const ::testing::TestParamInfo<LabelKind>& info) {
                           // GoogleTest needs a distinct name for each value. Any further kind
                           // would fall through to "A4" and clash, so it needs a branch of its
                           // own.
                           return info.param == LabelKind::LABEL_100X150
                                      ? std::string("Label100x150")
                                  : info.param == LabelKind::LABEL_4X6 ? std::string("Label4x6")
                                                                       : std::string("A4");
                         });

TEST(TagLayout, LongLineIsShortenedWithAnEllipsisAndANote) {
  const std::string font = FindTagFont();
  if (font.empty()) GTEST_SKIP() << "DejaVuSans.ttf not installed (fonts-dejavu-core)";
  CTagDocument metrics(font);
  const TextMeasure measure = [&](std::string_view text, double size) {
    return metrics.TextWidth(text, size);
  };
  const CoilFacts facts = Facts("C-4", 1, 200);
  const Tag tag = DescribeCoil(facts);
  const Symbol code128 = MakeCode128(tag.coil);
  const Symbol qr = MakeQrCode(QrLine(facts, 1));
  const Placement p =
      PlaceTag(tag, code128, qr, SheetFor(LabelKind::LABEL_100X150).slots[0], measure);
  // Relies on the single extra column being last both among the placed texts and in `tag.lines`.
  const std::string& printed = p.texts.back().text;
  EXPECT_TRUE(printed.starts_with("column0: aaaa")) << printed;
  EXPECT_TRUE(printed.ends_with("\u2026")) << printed;
  // Sizes are in bytes and the ellipsis takes three in UTF-8, so more than three bytes of the line
  // must have gone for this to hold.
  EXPECT_LT(printed.size(), tag.lines.back().text.size());
  ASSERT_EQ(p.notes.size(), 1u);
  EXPECT_EQ(p.notes[0], "shortened on the print: " + tag.lines.back().text);
}

int CountPages(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string text = bytes.str();
  int pages = 0;
  // The search text also begins "/Type /Pages", the node of the page tree. Comparing twelve
  // characters, one more than the search text has, takes in the final "s" and leaves that node
  // out.
  for (std::size_t at = text.find("/Type /Page"); at != std::string::npos;
       at = text.find("/Type /Page", at + 1)) {
    pages += text.compare(at, 12, "/Type /Pages") != 0 ? 1 : 0;
  }
  return pages;
}

TEST(TagPdf, LongRunIsWrittenInVolumes) {
  const std::string font = FindTagFont();
  if (font.empty()) GTEST_SKIP() << "DejaVuSans.ttf not installed (fonts-dejavu-core)";
  const std::string path = ::testing::TempDir() + "volumes.pdf";
  CPdfTagWriter writer(path, font, 16);
  ASSERT_EQ(writer.OpenError(), "");
  CTagBook book(LabelKind::A4_EIGHT, writer);
  // The 35 tags fall into volumes of 16, 16 and 3. Sixteen is a multiple of the eight slots on a
  // sheet, so a full volume ends with a full sheet.
  for (int i = 0; i < 35; ++i)
    ASSERT_EQ(book.Add(Facts("C-" + std::to_string(i), 0, 0)).refusal, "");
  std::string error;
  // The last volume has three tags, which fill neither a sheet nor a volume, so the pages are
  // counted only after `Finish`.
  ASSERT_TRUE(writer.Finish(error)) << error;
  const std::vector<std::string> expected = {path, ::testing::TempDir() + "volumes-2.pdf",
                                             ::testing::TempDir() + "volumes-3.pdf"};
  EXPECT_EQ(writer.Files(), expected);
  // 16 tags are two sheets of eight; the 35th tag's sheet is the fifth.
  EXPECT_EQ(CountPages(expected[0]), 2);
  EXPECT_EQ(CountPages(expected[1]), 2);
  EXPECT_EQ(CountPages(expected[2]), 1);
}

}  // namespace
}  // namespace palvenor::tags
