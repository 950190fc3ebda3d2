// A picture control: the program's image of the control's image id at its own size. The image is
// a drawing recorded at build time (a QPicture), played back where the control paints: it stays
// crisp at any device pixel ratio and needs no SVG library.
#pragma once

#include <QPicture>
#include <QWidget>

namespace palvenor {

class CPictureControl : public QWidget {
  Q_OBJECT

 public:
  // The Qt resource :/images/<id>.pic.
  explicit CPictureControl(int imageId, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool IsLoaded() const { return !m_picture.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPicture m_picture;
};

}  // namespace palvenor
