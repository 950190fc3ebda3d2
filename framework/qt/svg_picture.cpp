/*
 * Loads an SVG once at construction and paints it at its default size from the widget's top-left
 * corner, whatever size the widget has.
 */
#include "framework/qt/svg_picture.h"

#include <QPainter>

namespace palvenor {

SvgPicture::SvgPicture(const QString& resourcePath, QWidget* parent)
    : QWidget(parent), m_renderer(resourcePath) {}

QSize SvgPicture::sizeHint() const { return m_renderer.defaultSize(); }

void SvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(m_renderer.defaultSize())));
}

}  // namespace palvenor
