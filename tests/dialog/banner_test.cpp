/*
 * Checks the banner text and its rotation by one character as plain UTF-8 strings, without a
 * window. Lengths are counted in code points, because a Turkish letter such as "ğ" takes two bytes
 * and a character outside the BMP four. Most expectations are built from the configured maker's
 * details, so they follow the build's settings; the one fixed banner text is compared only under
 * the default settings. The cycle tests feed each result of RotateBanner into the next call, while
 * the table of cases checks single steps.
 */
#include "dialog/banner.h"

#include "palvenor_config.h"
#include "tests/common/window_scenarios.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace palvenor {
namespace {

std::string Utf8(const char* text) { return text; }

// Code points: every byte that does not continue a UTF-8 sequence starts one.
std::ptrdiff_t Characters(const std::string& text) {
  std::ptrdiff_t count = 0;
  // "Ç" is the bytes C3 87: the first counts, the second, masked to 80, does not.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// strcmp compares the contents; == on these macros would compare addresses.
bool DefaultSettings() {
  return std::strcmp(PALVENOR_MAKER_NAME, "Palvenor Works") == 0 &&
         std::strcmp(PALVENOR_MAKER_WEB, "www.palvenor.example") == 0 &&
         std::strcmp(PALVENOR_MAKER_EMAIL, "info@palvenor.example") == 0 &&
         std::strcmp(PALVENOR_MAKER_PHONE, "+90 000 000 00 00") == 0;
}

// The program's title in the banner: what stands between the maker's name and web address.
TEST(BannerTextTest, TitleHasFiftyTwoCharacters) {
  // The two separating blanks belong to the search text, so the title starts right after the
  // match.
  const std::string name = Utf8(PALVENOR_MAKER_NAME) + "  ";
  const std::size_t found = BannerText().find(name);
  ASSERT_NE(found, std::string::npos);
  const std::size_t start = found + name.size();
  const std::size_t end = BannerText().find("  " + Utf8(PALVENOR_MAKER_WEB), start);
  ASSERT_NE(end, std::string::npos);
  // The title is 52 characters but 57 bytes, as five of its letters take two bytes each.
  EXPECT_EQ(Characters(BannerText().substr(start, end - start)), 52);
}

TEST(BannerTextTest, SegmentsInOrder) { EXPECT_EQ(BannerText(), test::ExpectedBanner()); }

TEST(BannerTextTest, SeventyFixedCharactersPlusTheMakersDetails) {
  const std::ptrdiff_t details =
      Characters(Utf8(PALVENOR_MAKER_NAME)) + Characters(Utf8(PALVENOR_MAKER_WEB)) +
      Characters(Utf8(PALVENOR_MAKER_EMAIL)) + Characters(Utf8(PALVENOR_MAKER_PHONE));
  // The 70 are the title's 52, 3 leading blanks, "Tel.:" with 5, and five separators of 2 blanks,
  // the last one closing the banner.
  EXPECT_EQ(Characters(BannerText()), 70 + details);
}

TEST(BannerTextTest, DefaultSettingsGiveTheNeutralBanner) {
  if (!DefaultSettings()) {
    GTEST_SKIP() << "built with the maker's own details";
  }
  EXPECT_EQ(BannerText(), Utf8("   Palvenor Works  Çelik Sac Rulo Ağırlık ve Uzunluk Hesaplama "
                               "Programı  www.palvenor.example  info@palvenor.example  "
                               "Tel.:+90 000 000 00 00  "));
  EXPECT_EQ(Characters(BannerText()), 142);  // 70 + 14 + 20 + 21 + 17
}

TEST(RotateBannerTest, FiveCharacterExample) {
  // Five characters need five ticks to come round, so the sixth entry repeats the first.
  const char* const steps[] = {"ABC  ", "BC  A", "C  AB", "  ABC", " ABC ", "ABC  "};
  std::string caption = Utf8(steps[0]);
  for (int tick = 1; tick < 6; ++tick) {
    caption = RotateBanner(caption);
    EXPECT_EQ(caption, Utf8(steps[tick])) << "after tick " << tick;
  }
}

TEST(RotateBannerTest, FullCycleReturnsToTheBanner) {
  const std::ptrdiff_t n = Characters(BannerText());
  std::string caption = BannerText();
  // Runs n - 1 ticks, none of which may give the banner back; the call after the loop is the n-th.
  // This also shows that the text has no shorter period.
  for (std::ptrdiff_t tick = 1; tick < n; ++tick) {
    caption = RotateBanner(caption);
    ASSERT_NE(caption, BannerText()) << "back too early, after tick " << tick;
  }
  EXPECT_EQ(RotateBanner(caption), BannerText());
}

struct RotationCase {
  const char* name;
  const char* before;
  const char* after;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RotationCase.
void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.name; }

class CRotateBannerCaseTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(CRotateBannerCaseTest, MovesOneWholeCharacter) {
  EXPECT_EQ(RotateBanner(Utf8(GetParam().before)), Utf8(GetParam().after));
}

// Empty and one-character texts must come back unchanged. The others put two-byte and four-byte
// characters first, where a step by bytes would tear them apart. The names become part of the test
// names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Characters, CRotateBannerCaseTest,
    ::testing::Values(RotationCase{"Empty", "", ""}, RotationCase{"OneAscii", "A", "A"},
                      RotationCase{"OneTurkish", "ı", "ı"},
                      RotationCase{"OneOutsideBmp", "\U0001F600", "\U0001F600"},
                      RotationCase{"CedillaFirst", "Çelik", "elikÇ"},
                      RotationCase{"BreveFirst", "ğır", "ırğ"},
                      RotationCase{"DotlessIFirst", "ıRulo", "Ruloı"},
                      RotationCase{"OutsideBmpFirst", "\U0001F600ab", "ab\U0001F600"},
                      RotationCase{"OutsideBmpSecond", "a\U0001F600", "\U0001F600a"},
                      RotationCase{"TwoOutsideBmp", "\U00010348\U0001F600",
                                   "\U0001F600\U00010348"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RotateBannerTest, TurkishWordCyclesInFiveSteps) {
  // Five characters in seven bytes: "ğ" and "ı" must each move in a single tick.
  const char* const steps[] = {"Ağır ", "ğır A", "ır Ağ", "r Ağı", " Ağır", "Ağır "};
  std::string caption = Utf8(steps[0]);
  for (int tick = 1; tick < 6; ++tick) {
    caption = RotateBanner(caption);
    EXPECT_EQ(caption, Utf8(steps[tick])) << "after tick " << tick;
  }
}

TEST(RotateBannerTest, FourByteCharacterNeverSplitsOverACycle) {
  // Three characters in six bytes, so three ticks complete the cycle.
  std::string caption = Utf8("x\U0001F600y");
  for (int tick = 0; tick < 3; ++tick) {
    caption = RotateBanner(caption);
    // A continuation byte in front would mean that the previous step moved only part of the
    // four-byte character.
    EXPECT_FALSE(IsContinuation(caption.front())) << "after tick " << tick + 1;
  }
  EXPECT_EQ(caption, Utf8("x\U0001F600y"));
}

}  // namespace
}  // namespace palvenor
