// A picture control showing an SVG at its own size, drawn as vectors so it stays crisp at
// any device pixel ratio.
#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace palvenor {

class SvgPicture : public QWidget {
  Q_OBJECT

 public:
  SvgPicture(const QString& resourcePath, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool IsLoaded() const { return m_renderer.isValid(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer m_renderer;
};

}  // namespace palvenor
