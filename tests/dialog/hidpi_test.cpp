// Run with QT_SCALE_FACTOR=2: the window keeps its logical layout, and the coil picture is
// drawn at the doubled resolution from its vectors, not as a scaled-up bitmap.
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "framework/dialog_units.h"
#include "framework/qt/qt_geometry.h"
#include "framework/qt/svg_picture.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

QImage RenderSvg(const QString& path, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QSvgRenderer(path).render(&painter);
  return image;
}

class HiDpiTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), "2") << "run with QT_SCALE_FACTOR=2";
    WindowTest::SetUp();
  }
};

TEST_F(HiDpiTest, LayoutStaysInLogicalPixels) {
  EXPECT_EQ(window->devicePixelRatio(), 2.0);
  // The client area is the template's 273 x 135 units in the font's logical metrics.
  const DialogBaseUnits units = MeasureDialogBaseUnits(window->font());
  EXPECT_EQ(window->size(), ToQRect(MapDialogRect(units, {20, 20, 273, 135})).size());
  const auto* picture = window->findChild<SvgPicture*>();
  ASSERT_NE(picture, nullptr);
  // The picture control sits at (4, 4) units and shows the drawing at its own size.
  EXPECT_EQ(picture->geometry(), QRect(ToQPoint(MapDialogPoint(units, 4, 4)), QSize(165, 150)));
}

TEST_F(HiDpiTest, PictureIsRenderedAtDevicePixels) {
  const auto* picture = window->findChild<SvgPicture*>();
  ASSERT_NE(picture, nullptr);
  const QImage shown = const_cast<SvgPicture*>(picture)->grab().toImage().convertToFormat(
      QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(shown.size(), QSize(330, 300));  // 165 x 150 at two device pixels per pixel

  const QString svg = QStringLiteral(":/images/%1.svg").arg(IDB_COIL_PICTURE);
  QImage sharp = RenderSvg(svg, QSize(330, 300));
  QImage upscaled = RenderSvg(svg, QSize(165, 150)).scaled(330, 300);
  sharp.setDevicePixelRatio(shown.devicePixelRatio());
  upscaled.setDevicePixelRatio(shown.devicePixelRatio());
  EXPECT_EQ(shown, sharp);
  EXPECT_NE(shown, upscaled);
}

}  // namespace
}  // namespace palvenor::test
