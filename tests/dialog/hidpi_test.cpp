// Run with QT_SCALE_FACTOR=2: the window keeps its logical layout (its pictures are painted at
// the doubled resolution: picture_test.cpp).
#include "framework/dialog_units.h"
#include "framework/qt/picture_control.h"
#include "framework/qt/qt_geometry.h"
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
  // The client area is the template's 273 x 135 units in the font's logical metrics.
  const DialogBaseUnits units = MeasureDialogBaseUnits(m_window->font());
  EXPECT_EQ(m_window->size(), ToQRect(MapDialogRect(units, {20, 20, 273, 135})).size());
  const auto* picture = m_window->findChild<CPictureControl*>();
  ASSERT_NE(picture, nullptr);
  // The picture control sits at (4, 4) units and shows the drawing at its own size.
  EXPECT_EQ(picture->geometry(), QRect(ToQPoint(MapDialogPoint(units, 4, 4)), QSize(165, 150)));
}

}  // namespace
}  // namespace palvenor::test
