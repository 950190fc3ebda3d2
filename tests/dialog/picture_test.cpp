// The pictures look exactly as QtSvg paints their SVG sources straight onto the window, at the
// screen's scaling and over whatever background the window has: the coil picture in the
// calculator, the icon in the About box. Built into the suite at 100 % and into the one at
// 200 % (QT_SCALE_FACTOR=2).
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QTimer>
#include <iterator>
#include <vector>

#include "dialog/about_dlg.h"
#include "framework/qt/picture_control.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

// The backgrounds: the style's own, a dark theme's, and one whose edges show any rounding of
// the pictures' soft edges.
const QColor BACKGROUNDS[] = {QColor(), QColor(0x31, 0x36, 0x3b), QColor(0x80, 0x20, 0xc0)};

// The SVG painted over the background at the control's size, at the given pixel ratio.
QImage PaintSvg(const char* name, QSize size, qreal ratio, const QColor& background) {
  QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(background);
  QPainter painter(&image);
  QSvgRenderer renderer(QStringLiteral(PALVENOR_RES_DIR "/%1").arg(QLatin1String(name)));
  EXPECT_TRUE(renderer.isValid()) << name;
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// Gives the window each background in turn and returns, for each, the pixels where the window
// under the picture differs from the SVG painted there directly (-1: the sizes differ).
std::vector<int> DifferingPixels(QWidget* window, CPictureControl* picture, const char* svg) {
  std::vector<int> result;
  const qreal ratio = window->devicePixelRatioF();
  EXPECT_TRUE(ratio == 1.0 || ratio == 2.0) << ratio;
  for (const QColor& wanted : BACKGROUNDS) {
    if (wanted.isValid()) {
      QPalette palette = window->palette();
      palette.setColor(QPalette::Window, wanted);
      window->setPalette(palette);
    }
    const QColor background = window->palette().color(QPalette::Window);
    const QImage shown = window->grab(picture->geometry())
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = PaintSvg(svg, picture->size(), ratio, background);
    if (shown.size() != expected.size()) {
      ADD_FAILURE() << svg << ": " << shown.width() << "x" << shown.height();
      result.push_back(-1);
      continue;
    }
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x)
        differing += shown.pixel(x, y) != expected.pixel(x, y);
    }
    result.push_back(differing);
  }
  return result;
}

const std::vector<int> NONE_DIFFER(std::size(BACKGROUNDS), 0);

TEST_F(CWindowTest, CoilPictureIsTheSvgAtTheScreensScaling) {
  auto* picture = m_window->findChild<CPictureControl*>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSize(165, 150));  // the SVG's own size
  EXPECT_EQ(DifferingPixels(m_window, picture, "coil_picture.svg"), NONE_DIFFER);
}

TEST_F(CWindowTest, AboutIconIsTheSvgAtTheScreensScaling) {
  std::vector<int> differing;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* icon = box->findChild<CPictureControl*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(32, 32));
    differing = DifferingPixels(box, icon, "palvenor_icon.svg");
    box->done(QDialog::Rejected);
  });
  m_dlg->OnShowAbout();
  EXPECT_EQ(differing, NONE_DIFFER);
}

}  // namespace
}  // namespace palvenor::test
