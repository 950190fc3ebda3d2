#include "app/window_position.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/common/file_bytes.h"
#include "tests/common/temp_dir.h"

namespace palvenor {

// Failures show points as numbers, not bytes.
void PrintTo(const Point& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace {

class CWindowPositionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }

  std::string Profile() const { return m_dir.FilePath("palvenor.INI"); }
  void WriteProfile(const std::string& bytes) const {
    ASSERT_TRUE(test::WriteFileBytes(Profile(), bytes));
  }
  std::string ReadProfile() const { return test::ReadFileBytes(Profile()); }

  test::CTempDir m_dir;
};

TEST_F(CWindowPositionTest, FirstRunReadsTopLeftCorner) {
  EXPECT_EQ(LoadWindowPosition(Profile()), (Point{0, 0}));
}

TEST_F(CWindowPositionTest, SaveWritesTheTwoKeyProfile) {
  EXPECT_TRUE(SaveWindowPosition(Profile(), {120, 80}));
  EXPECT_EQ(ReadProfile(), std::string("[Settings]\nxpos=120\nypos=80\n"));
}

TEST_F(CWindowPositionTest, NegativePositionRoundTrips) {
  EXPECT_TRUE(SaveWindowPosition(Profile(), {-35, -2}));
  EXPECT_EQ(ReadProfile(), std::string("[Settings]\nxpos=-35\nypos=-2\n"));
  EXPECT_EQ(LoadWindowPosition(Profile()), (Point{-35, -2}));
}

TEST_F(CWindowPositionTest, OnlyOneKeyPresentTheOtherReadsZero) {
  WriteProfile("[Settings]\r\nypos=44\r\n");
  EXPECT_EQ(LoadWindowPosition(Profile()), (Point{0, 44}));
}

TEST_F(CWindowPositionTest, SaveKeepsTheUsersOwnLines) {
  WriteProfile("; moved by hand\n[Settings]\nypos=1\ntheme=dark\n");
  EXPECT_TRUE(SaveWindowPosition(Profile(), {7, 8}));
  EXPECT_EQ(ReadProfile(),
            std::string("; moved by hand\n[Settings]\nypos=8\ntheme=dark\nxpos=7\n"));
}

// UTF-16 (big-endian here) whose last unit is a high surrogate with no low one after it: no
// text, so no place is read and none is written into it.
TEST_F(CWindowPositionTest, Utf16EndingInALoneSurrogateIsLeftAlone) {
  std::string bytes = "\xFE\xFF";
  for (char c : std::string_view("[Settings]\nxpos=150\nypos=100\n")) bytes += {'\0', c};
  bytes += "\xD8\x3D";  // U+D83D, the first half of U+1F600
  WriteProfile(bytes);
  EXPECT_EQ(LoadWindowPosition(Profile()), (Point{0, 0}));
  EXPECT_FALSE(SaveWindowPosition(Profile(), {170, 120}));
  EXPECT_EQ(ReadProfile(), bytes);
}

// Without a configuration folder there is no path: nothing is read or written.
TEST_F(CWindowPositionTest, WithoutAPathNothingIsReadOrWritten) {
  EXPECT_EQ(LoadWindowPosition(std::string()), (Point{0, 0}));
  EXPECT_FALSE(SaveWindowPosition(std::string(), {9, 9}));
}

// Two profiles, two positions: nothing is kept between calls.
TEST_F(CWindowPositionTest, EachProfileKeepsItsOwnPosition) {
  const std::string other = m_dir.FilePath("coils.INI");
  EXPECT_TRUE(SaveWindowPosition(Profile(), {10, 20}));
  EXPECT_TRUE(SaveWindowPosition(other, {-30, 40}));
  EXPECT_EQ(LoadWindowPosition(Profile()), (Point{10, 20}));
  EXPECT_EQ(LoadWindowPosition(other), (Point{-30, 40}));
}

// ---- Bringing a lost window back ------------------------------------------------------------

struct PlacementCase {
  const char* name;
  Point remembered;
  Point expected;
};

// Primary screen 1920 x 1080 with a 40-pixel panel at the top, so its available area starts
// at desktop y = 40; a second screen of 1280 x 1024 stands to its right. Window 400 x 300.
// The caption bar that must be grabbable is its top 20 rows, over 40 pixels of its width.
const Rect PRIMARY_AVAILABLE{0, 40, 1920, 1040};
const std::vector<Rect> TWO_SCREENS{PRIMARY_AVAILABLE, Rect{1920, 0, 1280, 1024}};
const Size FRAME{400, 300};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class CPositionOnScreenTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CPositionOnScreenTest, KeepsGrabbablePositionsAndRescuesTheOthers) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(PositionOnScreen(c.remembered, FRAME, TWO_SCREENS, PRIMARY_AVAILABLE), c.expected);
}

// Desktop y is the remembered y + 40 on the primary screen.
INSTANTIATE_TEST_SUITE_P(
    TwoScreens, CPositionOnScreenTest,
    ::testing::Values(
        PlacementCase{"Inside", {100, 200}, {100, 200}},
        PlacementCase{"PartlyPastLeft", {-35, 20}, {-35, 20}},
        // Left edge: x -360 leaves 40 pixels of the caption on the screen, -361 only 39.
        PlacementCase{"FortyPixelsLeftOfPrimary", {-360, 10}, {-360, 10}},
        PlacementCase{"ThirtyNinePixelsLeft", {-361, 10}, {0, 0}},
        PlacementCase{"OnePixelLeftOfPrimary", {-399, 10}, {0, 0}},
        PlacementCase{"JustTouchingLeftEdge", {-400, 10}, {0, 0}},
        PlacementCase{"FarLeft", {-5000, 10}, {0, 0}},
        // Top edge: the caption's first row under the panel is too much.
        PlacementCase{"CaptionAtThePanel", {10, 0}, {10, 0}},
        PlacementCase{"CaptionOneRowUnderThePanel", {10, -1}, {0, 0}},
        PlacementCase{"PartlyPastLeftAndTop", {-35, -20}, {0, 0}},
        PlacementCase{"OnlyTheLowerPartOnScreen", {10, -100}, {0, 0}},
        PlacementCase{"OneRowBelowPanel", {10, -299}, {0, 0}},
        PlacementCase{"AbovePanelOnly", {10, -300}, {0, 0}},
        // Bottom edge: desktop rows 1060-1079 are the primary's last twenty.
        PlacementCase{"CaptionOnTheLastRows", {100, 1020}, {100, 1020}},
        PlacementCase{"CaptionOneRowPastTheBottom", {100, 1021}, {0, 0}},
        PlacementCase{"BelowPrimary", {100, 1040}, {0, 0}},
        PlacementCase{"StraddlingBothScreens", {1700, 100}, {1700, 100}},
        PlacementCase{"OnSecondScreen", {2500, 500}, {2500, 500}},
        // The second screen's right edge is desktop x 3200, its bottom y 1024.
        PlacementCase{"FortyPixelsOnTheSecondsRight", {3160, 100}, {3160, 100}},
        PlacementCase{"ThirtyNinePixelsOnTheSecondsRight", {3161, 100}, {0, 0}},
        PlacementCase{"CaptionOnTheSecondsLastRows", {2500, 964}, {2500, 964}},
        PlacementCase{"CaptionOneRowBelowTheSecond", {2500, 965}, {0, 0}},
        PlacementCase{"BelowSecondScreen", {2500, 1000}, {0, 0}},
        PlacementCase{"RightOfEverything", {3200, 100}, {0, 0}},
        PlacementCase{"LowestLimit", {INT_MIN, INT_MIN}, {0, 0}},
        PlacementCase{"HighestLimit", {INT_MAX, INT_MAX}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PositionOnScreenEdgeTest, NoScreensMeansTopLeft) {
  EXPECT_EQ(PositionOnScreen({50, 50}, FRAME, {}, PRIMARY_AVAILABLE), (Point{0, 0}));
}

TEST(PositionOnScreenEdgeTest, ScreenLeftOfThePrimaryKeepsNegativePositions) {
  const Rect primary{0, 0, 1920, 1080};
  const std::vector<Rect> screens{primary, Rect{-1280, 56, 1280, 968}};
  EXPECT_EQ(PositionOnScreen({-1000, 100}, FRAME, screens, primary), (Point{-1000, 100}));
  EXPECT_EQ(PositionOnScreen({-1000, -300}, FRAME, screens, primary), (Point{0, 0}));
}

// The calculator's frame of 552 x 244 at (-551, -243) on a 1024 x 768 screen: one pixel of its
// lower right corner is on the screen, none of its caption.
TEST(PositionOnScreenEdgeTest, OnePixelOnScreenIsNotEnough) {
  const Rect screen{0, 0, 1024, 768};
  EXPECT_EQ(PositionOnScreen({-551, -243}, Size{552, 244}, {screen}, screen), (Point{0, 0}));
  EXPECT_EQ(PositionOnScreen({-512, 0}, Size{552, 244}, {screen}, screen), (Point{-512, 0}));
}

// Frames narrower or lower than the piece to grab need all of their width or height.
TEST(PositionOnScreenEdgeTest, SmallFramesNeedAllTheirCaption) {
  const Rect screen{0, 0, 800, 600};
  EXPECT_EQ(PositionOnScreen({10, 50}, Size{30, 300}, {screen}, screen), (Point{10, 50}));
  EXPECT_EQ(PositionOnScreen({-1, 50}, Size{30, 300}, {screen}, screen), (Point{0, 0}));
  EXPECT_EQ(PositionOnScreen({770, 50}, Size{30, 300}, {screen}, screen), (Point{770, 50}));
  EXPECT_EQ(PositionOnScreen({771, 50}, Size{30, 300}, {screen}, screen), (Point{0, 0}));
  EXPECT_EQ(PositionOnScreen({100, 590}, Size{400, 10}, {screen}, screen), (Point{100, 590}));
  EXPECT_EQ(PositionOnScreen({100, 591}, Size{400, 10}, {screen}, screen), (Point{0, 0}));
}

TEST(PositionOnScreenEdgeTest, EmptyFrameCountsItsCorner) {
  const Rect primary{0, 0, 800, 600};
  EXPECT_EQ(PositionOnScreen({799, 599}, Size{0, 0}, {primary}, primary), (Point{799, 599}));
  EXPECT_EQ(PositionOnScreen({800, 599}, Size{0, 0}, {primary}, primary), (Point{0, 0}));
}

}  // namespace
}  // namespace palvenor
