// The tag's QR line and printed lines, the coil numbers a Code 128 on the tag carries, and the
// carried columns a QR code on the tag cannot hold. Expected texts are written out from the
// line's rule; the Code 128 limits are counted by hand from the symbology (start 11 modules,
// 11 a symbol, check 11, stop 13).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tags/barcode.h"
#include "tags/layout.h"
#include "tags/tag.h"
#include "tags/tag_book.h"

namespace palvenor::tags {
namespace {

CoilFacts Start() {
  CoilFacts facts;
  facts.coil = "C-1001";
  facts.outer = "1300";
  facts.inner = "760";
  facts.width = "1000";
  facts.thickness = "2";
  facts.length = "436.766625785525";
  facts.weight = "6857.23602483274";
  facts.metal = "steel";
  facts.date = "2026-12-18";
  return facts;
}

struct QrCase {
  const char* name;
  CoilFacts facts;
  std::string expected;
};

std::vector<QrCase> QrCases() {
  CoilFacts parent = Start();
  parent.parent = "M-7";
  CoilFacts carried = Start();
  carried.carried = {{"heat", "H778"}, {"customer", "Çelik A.Ş."}};
  CoilFacts escaped = Start();
  escaped.coil = "A;B";
  escaped.carried = {{"note=x", "a\\b;c\nd"}};
  return {
      {"NoParent", Start(),
       "coil=C-1001;D=1300;d=760;G=1000;t=2;L=436.766625785525;W=6857.23602483274;metal=steel"},
      {"Parent", parent,
       "coil=C-1001;parent=M-7;D=1300;d=760;G=1000;t=2;L=436.766625785525;W=6857.23602483274;"
       "metal=steel"},
      {"CarriedInOrder", carried,
       "coil=C-1001;D=1300;d=760;G=1000;t=2;L=436.766625785525;W=6857.23602483274;metal=steel;"
       "heat=H778;customer=Çelik A.Ş."},
      {"Escaped", escaped,
       "coil=A\\;B;D=1300;d=760;G=1000;t=2;L=436.766625785525;W=6857.23602483274;metal=steel;"
       "note\\=x=a\\\\b\\;c\\nd"},
  };
}

TEST(TagQrLine, FollowsTheRule) {
  for (const QrCase& c : QrCases()) {
    EXPECT_EQ(DescribeCoil(c.facts).qrLine, c.expected) << c.name;
  }
}

TEST(TagLines, LabelledWithUnitsAndCarriedColumnsLast) {
  CoilFacts facts = Start();
  facts.parent = "M-7";
  facts.carried = {{"heat", "H778"}};
  std::vector<std::string> texts;
  for (const TagLine& line : DescribeCoil(facts).lines) texts.push_back(line.text);
  const std::vector<std::string> expected = {"Parent coil: M-7",
                                             "Outer diameter D: 1300 mm",
                                             "Inner diameter d: 760 mm",
                                             "Width G: 1000 mm",
                                             "Thickness t: 2 mm",
                                             "Length L: 436.766625785525 m",
                                             "Weight W: 6857.23602483274 kg",
                                             "Metal: steel",
                                             "Date: 2026-12-18",
                                             "heat: H778"};
  EXPECT_EQ(texts, expected);
}

TEST(TagNumbers, DecimalCommaBecomesAPoint) {
  EXPECT_EQ(WithDecimalPoint("436,766625785525"), "436.766625785525");
  EXPECT_EQ(WithDecimalPoint("1300"), "1300");
  EXPECT_EQ(WithDecimalPoint("0.5"), "0.5");
}

struct Code128Case {
  const char* name;
  std::string coil;
  std::string refusal;  // a part of the refusal; empty: carried
};

// 348 modules fit between the quiet zones on the narrowest label (100 mm less 4 mm margins is
// 368 modules of 0.25 mm, less 20): 28 letters (11 x 28 + 35 = 343) fit, 29 (354) do not;
// digits go two to a symbol.
const Code128Case CODE128_CASES[] = {
    {"Plain", "C-1001", ""},
    {"TwentyEightLetters", std::string(28, 'K'), ""},
    {"TwentyNineLetters", std::string(29, 'K'), "too long for a Code 128"},
    {"FiftySixDigits", std::string(56, '7'), ""},
    {"FiftyEightDigits", std::string(58, '7'), "too long for a Code 128"},
    {"TurkishLetter", "Ş-12", "holds 'Ş'"},
    {"LatinOne", "Café", "holds 'é'"},
    {"Tab", "C\t1", "holds '\t'"},
    {"Empty", "", "has no number"},
};

TEST(TagCode128, CarriesPrintableAsciiThatFits) {
  for (const Code128Case& c : CODE128_CASES) {
    const std::string refusal = Code128Refusal(c.coil, MakeCode128(c.coil));
    if (c.refusal.empty()) {
      EXPECT_EQ(refusal, "") << c.name;
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.name << ": " << refusal;
    }
  }
}

// Records what the book hands on, drawing nothing.
class CRecordingWriter : public CTagWriter {
 public:
  double TextWidth(std::string_view text, double size) override {
    return 0.6 * size * static_cast<double>(text.size());
  }
  void StartPage(const Sheet&) override { ++pages; }
  void Draw(const Placement& placement) override {
    qrColumns.push_back(placement.qr.symbol->columns);
    titles.push_back(placement.texts.front().text);
  }
  bool Finish(std::string&) override { return true; }
  int pages = 0;
  std::vector<int> qrColumns;
  std::vector<std::string> titles;
};

TEST(TagBook, ColumnTooLongForTheQrCodeIsLeftOutOfItWithANote) {
  CRecordingWriter writer;
  CTagBook book(LabelKind::A4_EIGHT, writer);
  CoilFacts facts = Start();
  facts.carried = {{"heat", "H778"}, {"notes", std::string(900, 'x')}, {"grade", "S235"}};
  const TagOutcome outcome = book.Add(facts);
  EXPECT_EQ(outcome.refusal, "");
  ASSERT_FALSE(outcome.notes.empty());
  EXPECT_EQ(outcome.notes[0], "left out of the QR code, too long for it: notes");
  // The line keeps the columns before the long one, and says nothing of those after it.
  EXPECT_EQ(QrLine(facts, 1),
            "coil=C-1001;D=1300;d=760;G=1000;t=2;L=436.766625785525;W=6857.23602483274;"
            "metal=steel;heat=H778");
  ASSERT_EQ(writer.qrColumns.size(), 1u);
  EXPECT_EQ(writer.qrColumns[0], MakeQrCode(QrLine(facts, 1)).columns);
}

TEST(TagBook, RefusedCoilGetsNoTagAndTakesNoSlot) {
  CRecordingWriter writer;
  CTagBook book(LabelKind::A4_EIGHT, writer);
  CoilFacts refused = Start();
  refused.coil = "Ş-2";
  EXPECT_NE(book.Add(refused).refusal, "");
  CoilFacts longParent = Start();
  longParent.parent = std::string(2000, 'P');
  EXPECT_EQ(book.Add(longParent).refusal, "the coil's facts are too long for a QR code on the tag");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(book.Add(Start()).refusal, "");
  EXPECT_EQ(book.Made(), 9u);
  EXPECT_EQ(writer.pages, 2);  // eight to a sheet
}

TEST(TagBook, RowThatIsNotUtf8IsRefused) {
  CRecordingWriter writer;
  CTagBook book(LabelKind::LABEL_100X150, writer);
  CoilFacts facts = Start();
  facts.carried = {{"customer",
                    "\xC7"
                    "elik"}};  // Windows-1254
  EXPECT_NE(book.Add(facts).refusal.find("not UTF-8"), std::string::npos);
  EXPECT_EQ(book.Made(), 0u);
}

}  // namespace
}  // namespace palvenor::tags
