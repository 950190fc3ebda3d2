// The Unicode text forms. Expected bytes come from the Unicode Standard: its table of
// well-formed UTF-8 byte sequences (the bounds of each row), its worked example of U+FFFD for
// maximal ill-formed parts, and the UTF-16 surrogate formula worked by hand for U+1F600.
#include "numtext/utf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace palvenor {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool wellFormed;
};

void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class CIsUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(CIsUtf8Test, FollowsTheTableOfWellFormedSequences) {
  EXPECT_EQ(IsUtf8(GetParam().bytes), GetParam().wellFormed);
  // The strict conversion agrees on what is text.
  EXPECT_EQ(Utf8ToUtf16(GetParam().bytes).has_value(), GetParam().wellFormed);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CIsUtf8Test,
    ::testing::Values(
        Utf8Case{"Empty", "", true}, Utf8Case{"Ascii", "coil 7", true},
        Utf8Case{"Nul", std::string("\0", 1), true}, Utf8Case{"LastAscii", "\x7F", true},
        Utf8Case{"FirstTwoByte", "\xC2\x80", true}, Utf8Case{"LastTwoByte", "\xDF\xBF", true},
        Utf8Case{"FirstThreeByte", "\xE0\xA0\x80", true},
        Utf8Case{"BeforeSurrogates", "\xED\x9F\xBF", true},
        Utf8Case{"AfterSurrogates", "\xEE\x80\x80", true},
        Utf8Case{"LastThreeByte", "\xEF\xBF\xBF", true},
        Utf8Case{"FirstFourByte", "\xF0\x90\x80\x80", true},
        Utf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", true},
        Utf8Case{"Turkish", "\xC3\x87\x65lik \xC4\x9F\xC4\xB1", true},
        // Over-long forms: '/' as two, three and four bytes, the largest two-byte over-long.
        Utf8Case{"OverlongSlashTwo", "\xC0\xAF", false},
        Utf8Case{"OverlongTwoLargest", "\xC1\xBF", false},
        Utf8Case{"OverlongSlashThree", "\xE0\x80\xAF", false},
        Utf8Case{"OverlongThreeLargest", "\xE0\x9F\xBF", false},
        Utf8Case{"OverlongSlashFour", "\xF0\x80\x80\xAF", false},
        Utf8Case{"OverlongFourLargest", "\xF0\x8F\xBF\xBF", false},
        Utf8Case{"FirstSurrogate", "\xED\xA0\x80", false},
        Utf8Case{"LastSurrogate", "\xED\xBF\xBF", false},
        Utf8Case{"PastLastCodePoint", "\xF4\x90\x80\x80", false},
        Utf8Case{"LeadF5", "\xF5\x80\x80\x80", false}, Utf8Case{"ByteFF", "\xFF", false},
        Utf8Case{"StrayContinuation", "a\x80", false}, Utf8Case{"TruncatedTwo", "\xC3", false},
        Utf8Case{"TruncatedThree", "\xE2\x82", false},
        Utf8Case{"TruncatedFourAtTheEnd", "ab\xF0\x9F\x98", false},
        Utf8Case{"AsciiForContinuation", "\xC3\x41", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppendUtf8Test, EachLengthsBounds) {
  const std::pair<char32_t, std::string_view> cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [codePoint, bytes] : cases) {
    std::string out = "x";
    AppendUtf8(out, codePoint);
    EXPECT_EQ(out, "x" + std::string(bytes)) << std::hex << static_cast<unsigned>(codePoint);
  }
}

// U+1F600: 0x1F600 - 0x10000 = 0xF600 = 0b0000111101 1000000000, so D800 + 0x3D and DC00 + 0x200.
TEST(Utf16Test, SurrogatePairs) {
  EXPECT_EQ(Utf8ToUtf16("a\xF0\x9F\x98\x80"), std::u16string(u"a\xD83D\xDE00"));
  EXPECT_EQ(Utf16ToUtf8(u"a\xD83D\xDE00"), std::string("a\xF0\x9F\x98\x80"));
  EXPECT_EQ(Utf16ToUtf8(u"\xDBFF\xDFFF"), std::string("\xF4\x8F\xBF\xBF"));
}

struct LoneSurrogateCase {
  const char* name;
  std::u16string units;
  std::string replaced;  // each unpaired surrogate as U+FFFD (EF BF BD)
};

void PrintTo(const LoneSurrogateCase& c, std::ostream* out) { *out << c.name; }

class CLoneSurrogateTest : public ::testing::TestWithParam<LoneSurrogateCase> {};

TEST_P(CLoneSurrogateTest, AreNoTextAndAreReplacedOneByOne) {
  EXPECT_EQ(Utf16ToUtf8(GetParam().units), std::nullopt);
  EXPECT_EQ(Utf16ToUtf8Replacing(GetParam().units), GetParam().replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Units, CLoneSurrogateTest,
    ::testing::Values(LoneSurrogateCase{"HighAlone", u"\xD800", "\xEF\xBF\xBD"},
                      LoneSurrogateCase{"LowAlone", u"\xDC00x", "\xEF\xBF\xBDx"},
                      LoneSurrogateCase{"HighAtTheEnd", u"ab\xDBFF", "ab\xEF\xBF\xBD"},
                      LoneSurrogateCase{"HighBeforeAscii",
                                        u"\xD83D"
                                        u"a",
                                        "\xEF\xBF\xBD"
                                        "a"},
                      LoneSurrogateCase{"LowBeforeHigh", u"\xDE00\xD83D",
                                        "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      LoneSurrogateCase{"TwoHighsThenALow", u"\xD83D\xD83D\xDE00",
                                        "\xEF\xBF\xBD\xF0\x9F\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Unicode Standard's example of U+FFFD for maximal subparts: 61 F1 80 80 E1 80 C2 62 80 63
// 80 BF 64 reads as a, FFFD (F1 80 80), FFFD (E1 80), FFFD (C2), b, FFFD, c, FFFD, FFFD, d.
TEST(Utf8ToUtf16ReplacingTest, OneReplacementPerMaximalSubpart) {
  EXPECT_EQ(Utf8ToUtf16Replacing("\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64"),
            std::u16string(u"a\xFFFD\xFFFD\xFFFD"
                           u"b\xFFFD"
                           u"c\xFFFD\xFFFD"
                           u"d"));
  // Over-long and surrogate forms are no subpart past their lead: one U+FFFD per byte.
  EXPECT_EQ(Utf8ToUtf16Replacing("\xC0\xAF"), std::u16string(u"\xFFFD\xFFFD"));
  EXPECT_EQ(Utf8ToUtf16Replacing("\xED\xA0\x80"), std::u16string(u"\xFFFD\xFFFD\xFFFD"));
  EXPECT_EQ(Utf8ToUtf16Replacing("\xC3\x87"), std::u16string(u"\x00C7"));
}

TEST(NextCharacterStartTest, StepsOverWholeCharacters) {
  const std::string_view text =
      "\xC3\x87"
      "a\xF0\x9F\x98\x80"
      "b\x80\x80"
      "c";
  EXPECT_EQ(NextCharacterStart(text, 0), 2u);   // Ç
  EXPECT_EQ(NextCharacterStart(text, 2), 3u);   // a
  EXPECT_EQ(NextCharacterStart(text, 3), 7u);   // U+1F600
  EXPECT_EQ(NextCharacterStart(text, 7), 10u);  // b with the two stray bytes after it
  EXPECT_EQ(NextCharacterStart(text, 10), 11u);
  EXPECT_EQ(NextCharacterStart("\xE2\x82", 0), 2u);  // a cut-off character ends at the end
}

// Every scalar value through both conversions and back.
TEST(Utf16Test, EveryScalarValueRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string utf8;
    AppendUtf8(utf8, c);
    const std::optional<std::u16string> units = Utf8ToUtf16(utf8);
    ASSERT_TRUE(units.has_value()) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(units->size(), c < 0x10000 ? 1u : 2u) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(Utf16ToUtf8(*units), utf8) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace palvenor
