// Run with QT_SCALE_FACTOR=2: the window keeps its logical layout (its pictures are painted at
// the doubled resolution: picture_test.cpp).
#include "framework/qt/picture_control.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

class CHiDpiTest : public CWindowTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), "2") << "run with QT_SCALE_FACTOR=2";
    CWindowTest::SetUp();
  }
};

TEST_F(CHiDpiTest, LayoutStaysInLogicalPixels) {
  EXPECT_EQ(m_window->devicePixelRatio(), 2.0);
  // The client area and the picture in logical pixels, as at a scale factor of 1: docs/window.png
  // shows the template's 273 x 135 units as 546 x 219 pixels, the picture at (4, 4) units from
  // (8, 7) on, at the drawing's own 165 x 150.
  EXPECT_EQ(m_window->size(), QSize(546, 219));
  const auto* picture = m_window->findChild<CPictureControl*>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->geometry(), QRect(8, 7, 165, 150));
}

}  // namespace
}  // namespace palvenor::test
