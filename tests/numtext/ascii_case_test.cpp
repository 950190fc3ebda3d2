/*
 * Checks ASCII-only case folding through whole-text comparison, comparison of a text's end, and
 * the lowering of one character, the first two from tables where a new case is one more row.
 */
#include "numtext/ascii_case.h"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

struct CaseBlindCase {
  std::string_view a;
  std::string_view b;
  bool equal;
};

// Only A-Z fold: the characters 32 apart from letters ('[' and '{', '@' and '`') and bytes of
// other scripts stay as they are.
constexpr CaseBlindCase CASES[] = {
    {"Aluminium", "aLUMINIUM", true},
    {"MM", "mm", true},
    {"", "", true},
    {"mm", "m", false},
    {"kg", "kh", false},
    {"a[", "A{", false},
    {"@", "`", false},
    {"\xC4\xB0", "i", false},
    {"\xC4\xB0", "\xC4\xB0", true},
    {"\xC3\xA7", "\xC3\x87", false},
};

TEST(EqualIgnoringCase, FoldsAsciiLettersOnly) {
  for (const CaseBlindCase& c : CASES) {
    EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // The swapped order catches a fold applied to one side only: lowering just the first text
    // would pass "MM" against "mm" but fail "mm" against "MM".
    EXPECT_EQ(EqualIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(EndsWithIgnoringCase, ComparesTheEndAlone) {
  struct EndCase {
    std::string_view text;
    std::string_view end;
    bool ends;
  };
  // A text may be its own end (".svg"), while one shorter than the end asked for ("svg", "") must
  // give false.
  constexpr EndCase ENDS[] = {
      {"list.XLSX", ".xlsx", true}, {"Tags.Pdf", ".pdf", true},        {".svg", ".svg", true},
      {"svg", ".svg", false},       {"list.xlsx.csv", ".xlsx", false}, {"", ".pdf", false},
      {"a.xls", ".xlsx", false},
  };
  for (const EndCase& c : ENDS) EXPECT_EQ(EndsWithIgnoringCase(c.text, c.end), c.ends) << c.text;
}

TEST(LowerAscii, ChangesCapitalsAlone) {
  EXPECT_EQ(LowerAscii('A'), 'a');
  EXPECT_EQ(LowerAscii('Z'), 'z');
  EXPECT_EQ(LowerAscii('a'), 'a');
  // '@' and '[' sit just outside 'A' and 'Z', so a bound off by one shows here.
  EXPECT_EQ(LowerAscii('@'), '@');
  EXPECT_EQ(LowerAscii('['), '[');
  EXPECT_EQ(LowerAscii('\xC4'), '\xC4');
}

}  // namespace
}  // namespace palvenor
