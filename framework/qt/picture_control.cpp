#include "framework/qt/picture_control.h"

#include <QPainter>

namespace palvenor {

CPictureControl::CPictureControl(int imageId, QWidget* parent) : QWidget(parent) {
  m_picture.load(QStringLiteral(":/images/%1.pic").arg(imageId));
}

// The recording's bounding rectangle is the drawing's own size, not what its strokes cover.
QSize CPictureControl::sizeHint() const { return m_picture.boundingRect().size(); }

void CPictureControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPicture(0, 0, m_picture);
}

}  // namespace palvenor
