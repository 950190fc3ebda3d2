// The window as built from its template: face, frame, picture, and texts that fit their
// controls when measured with the font the window really uses.
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <set>

#include "framework/dialog_units.h"
#include "framework/qt/picture_control.h"
#include "framework/qt/qt_geometry.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

TEST_F(CWindowTest, UsesBoldDejaVuSansAtEightPoints) {
  const QFontInfo info(m_window->font());
  EXPECT_EQ(info.family(), "DejaVu Sans");
  EXPECT_TRUE(info.bold());
  EXPECT_EQ(info.pointSize(), 8);
  EXPECT_EQ(Field(IDC_LABEL_OUTER_DIAMETER)->font(), m_window->font());
}

TEST_F(CWindowTest, HasAFixedSizeAndCanBeMinimisedButNotMaximised) {
  EXPECT_EQ(m_window->minimumSize(), m_window->maximumSize());
  EXPECT_EQ(m_window->size(), m_window->minimumSize());
  // The template's 273 x 135 units, as docs/window.png shows them.
  EXPECT_EQ(m_window->size(), QSize(546, 219));
  const Qt::WindowFlags flags = m_window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(CWindowTest, RowsLineUpAsInTheTemplate) {
  // Caption, value and unit of a row share their top within a few units; rows go downwards.
  int previousTop = -1;
  for (int id :
       {IDC_OUTER_DIAMETER, IDC_INNER_DIAMETER, IDC_WIDTH, IDC_WEIGHT, IDC_LENGTH, IDC_THICKNESS}) {
    const QRect value = Field(id)->geometry();
    EXPECT_GT(value.top(), previousTop);
    previousTop = value.top();
    EXPECT_LE(value.right(), m_window->width());
    EXPECT_LE(value.bottom(), m_window->height());
  }
  EXPECT_LT(Field(IDC_LABEL_OUTER_DIAMETER)->geometry().right(),
            Field(IDC_OUTER_DIAMETER)->geometry().left());
}

TEST_F(CWindowTest, ShowsTheCoilPictureAtItsOwnSize) {
  auto pictures = m_window->findChildren<CPictureControl*>();
  ASSERT_EQ(pictures.size(), 1);
  CPictureControl* picture = pictures.front();
  EXPECT_TRUE(picture->IsLoaded());
  // (4, 4) units at the bold face's base units of 8 x 13 pixels: docs/window.png shows the
  // template's 273 x 135 units as 546 x 219 pixels, and the picture's white from (8, 7) on.
  EXPECT_EQ(picture->geometry(), QRect(8, 7, 165, 150));

  // Drawn at twice the pixels, as on a scale factor of 2; the colours of the drawing show.
  QPixmap pixmap(330, 300);
  pixmap.setDevicePixelRatio(2.0);
  picture->render(&pixmap);
  const QImage image = pixmap.toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  }
  for (QRgb expected : {0xFFFFFFu, 0xC0C0C0u, 0x808080u, 0x000000u, 0x0000FFu}) {
    EXPECT_TRUE(colours.count(expected)) << std::hex << expected;
  }
}

// True when the whole text is on view with the caret at its end: the field did not have to
// scroll, so nothing of it lies outside the field.
bool FitsWithoutScrolling(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setCursorPosition(0);
  field->repaint();
  const int start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
  field->setCursorPosition(static_cast<int>(text.size()));
  field->repaint();
  const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
  field->setCursorPosition(0);
  return end - start == QFontMetrics(field->font()).horizontalAdvance(text);
}

TEST_F(CWindowTest, NoCaptionIsClipped) {
  for (int id = IDC_LABEL_OUTER_DIAMETER; id <= IDC_MATERIAL_NOTE; ++id) {
    QLineEdit* caption = Field(id);
    const QString text = caption->text();
    const QFontMetrics metrics(caption->font());
    EXPECT_LE(metrics.horizontalAdvance(text), caption->width()) << text.toStdString();
    EXPECT_LE(metrics.height(), caption->height()) << text.toStdString();
    EXPECT_TRUE(FitsWithoutScrolling(caption, text)) << text.toStdString();
  }
}

TEST_F(CWindowTest, NoInputTextIsClipped) {
  const char* texts[] = {"1300", "760", "1000", "2", "2150", "130", "3000", "0.3", "0.29"};
  for (int id : {IDC_OUTER_DIAMETER, IDC_INNER_DIAMETER, IDC_WIDTH, IDC_THICKNESS}) {
    QLineEdit* field = Field(id);
    EXPECT_LE(QFontMetrics(field->font()).height(), field->contentsRect().height());
    for (const char* text : texts) EXPECT_TRUE(FitsWithoutScrolling(field, text)) << text;
  }
}

TEST_F(CWindowTest, NoUnitLabelOrButtonTextIsClipped) {
  const QList<QLabel*> labels = m_window->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 6);
  for (QLabel* label : labels) {
    const QFontMetrics metrics(label->font());
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
        << label->text().toStdString();
    EXPECT_LE(metrics.height(), label->contentsRect().height()) << label->text().toStdString();
  }
  EXPECT_LE(Button()->sizeHint().width(), Button()->width());
  EXPECT_LE(Button()->sizeHint().height(), Button()->height() + 4);
}

TEST(DialogUnitsTest, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {54, 8, 4, 108}, {12, 13, 8, 20},  {13, 13, 8, 21}, {10, 13, 8, 16},
      {5, 7, 4, 9},    {3, 1, 2, 2},     {-3, 1, 2, -2},  {3, -1, 2, -2},
      {3, 1, -2, -2},  {-3, -1, -2, -2}, {7, 1, 0, -1},   {0, 5, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << "*" << c.numerator << "/" << c.denominator;
  }
}

TEST(DialogUnitsTest, MapsUnitsWithQuarterWidthAndEighthHeight) {
  const DialogBaseUnits units{8, 13};
  EXPECT_EQ(ToQRect(MapDialogRect(units, {138, 10, 54, 13})), QRect(276, 16, 108, 21));
  EXPECT_EQ(ToQRect(MapDialogRect(units, {138, 30, 54, 12})), QRect(276, 49, 108, 20));
  EXPECT_EQ(ToQRect(MapDialogRect(units, {0, 0, 273, 135})), QRect(0, 0, 546, 219));
  const DialogBaseUnits narrow{6, 13};
  EXPECT_EQ(ToQRect(MapDialogRect(narrow, {5, 111, 116, 13})), QRect(8, 180, 174, 21));
}

}  // namespace
}  // namespace palvenor::test
