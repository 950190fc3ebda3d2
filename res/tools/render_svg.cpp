// Build-time helper: turns an SVG into the forms the programs show, so no program needs an SVG
// library when it runs.
//   render_svg --picture IN.svg OUT.pic      the SVG's painting recorded as a QPicture at its
//                                            own size (the Qt window's resources): played back
//                                            it paints exactly what QtSvg would, at any scaling
//                                            and over any background
//   render_svg IN.svg OUT.png SIZE           a square PNG (the icon theme)
//   render_svg --bmp IN.svg OUT.bmp SCALE    the picture at SCALE times its own size, as a
//                                            32-bit bitmap with alpha (Windows resources)
//   render_svg --ico IN.svg OUT.ico S1,S2... an icon with a square PNG image per size
//   render_svg --maskable IN.svg OUT.png SIZE #RRGGBB
//                                            a square PNG filled with the colour to its edges
//                                            and the picture inside the central circle that
//                                            every mask keeps (an installed web page's icon)
// Every form comes from the same renderer (QtSvg), so the Linux and the Windows window show
// the same drawing.
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>
#include <QtEndian>
#include <cmath>
#include <cstdio>

namespace {

QImage Render(QSvgRenderer& renderer, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

void PutLE16(QByteArray& out, quint16 value) {
  const quint16 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), 2);
}

void PutLE32(QByteArray& out, quint32 value) {
  const quint32 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), 4);
}

// BITMAPFILEHEADER + BITMAPINFOHEADER (BI_RGB, 32 bits, bottom-up); the fourth byte of each
// pixel is its alpha, straight, as LoadImage with LR_CREATEDIBSECTION keeps it.
QByteArray Bitmap(const QImage& image) {
  const quint32 pixels = static_cast<quint32>(image.width() * image.height() * 4);
  QByteArray out;
  out.append("BM");
  PutLE32(out, 14 + 40 + pixels);
  PutLE32(out, 0);
  PutLE32(out, 14 + 40);
  PutLE32(out, 40);
  PutLE32(out, static_cast<quint32>(image.width()));
  PutLE32(out, static_cast<quint32>(image.height()));
  PutLE16(out, 1);
  PutLE16(out, 32);
  PutLE32(out, 0);  // BI_RGB
  PutLE32(out, pixels);
  PutLE32(out, 2835);  // 72 dpi, as pixels per metre
  PutLE32(out, 2835);
  PutLE32(out, 0);
  PutLE32(out, 0);
  for (int y = image.height() - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      out.append(static_cast<char>(qBlue(line[x])));
      out.append(static_cast<char>(qGreen(line[x])));
      out.append(static_cast<char>(qRed(line[x])));
      out.append(static_cast<char>(qAlpha(line[x])));
    }
  }
  return out;
}

// ICONDIR, one ICONDIRENTRY per size, then each image as a PNG (Windows Vista on reads them).
QByteArray Icon(QSvgRenderer& renderer, const QList<int>& sizes) {
  QList<QByteArray> pngs;
  for (int size : sizes) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Render(renderer, QSize(size, size)).save(&buffer, "PNG");
    pngs.append(png);
  }
  QByteArray out;
  PutLE16(out, 0);
  PutLE16(out, 1);  // an icon
  PutLE16(out, static_cast<quint16>(sizes.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
  for (qsizetype i = 0; i < sizes.size(); ++i) {
    out.append(static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]));  // 0 means 256
    out.append(static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]));
    out.append('\0');  // no palette
    out.append('\0');
    PutLE16(out, 1);   // planes
    PutLE16(out, 32);  // bits per pixel
    PutLE32(out, static_cast<quint32>(pngs[i].size()));
    PutLE32(out, offset);
    offset += static_cast<quint32>(pngs[i].size());
  }
  for (const QByteArray& png : pngs) out.append(png);
  return out;
}

// The bounding rectangle is the SVG's own size, whatever the drawing covers: the control's size.
bool WritePicture(QSvgRenderer& renderer, const char* path) {
  QPicture picture;
  picture.setBoundingRect(QRect(QPoint(0, 0), renderer.defaultSize()));
  QPainter painter(&picture);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
  painter.end();
  return picture.save(QString::fromLocal8Bit(path));
}

// A launcher may cut a maskable icon to any shape that keeps the circle of 40 % of its size
// around the centre: the picture's square goes inside that circle (its diagonal 80 % of the
// size, less a pixel for the edges' smoothing); everything else is the background.
QImage Maskable(QSvgRenderer& renderer, int size, const QColor& background) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(background);
  const int side = static_cast<int>(size * 0.8 / std::sqrt(2.0)) - 1;
  const int origin = (size - side) / 2;
  QPainter painter(&image);
  renderer.render(&painter, QRectF(origin, origin, side, side));
  painter.end();
  return image;
}

bool Write(const char* path, const QByteArray& bytes) {
  QFile file(QString::fromLocal8Bit(path));
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QByteArray mode = argc >= 2 && argv[1][0] == '-' ? QByteArray(argv[1]) : QByteArray();
  const int first = mode.isEmpty() ? 1 : 2;
  const int operands = mode == "--picture" ? 2 : mode == "--maskable" ? 4 : 3;
  if (argc - first != operands || (!mode.isEmpty() && mode != "--picture" && mode != "--bmp" &&
                                   mode != "--ico" && mode != "--maskable")) {
    std::fprintf(stderr,
                 "usage: render_svg --picture IN.svg OUT.pic\n"
                 "       render_svg IN.svg OUT.png SIZE\n"
                 "       render_svg --bmp IN.svg OUT.bmp SCALE\n"
                 "       render_svg --ico IN.svg OUT.ico SIZE,SIZE...\n"
                 "       render_svg --maskable IN.svg OUT.png SIZE #RRGGBB\n");
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[first]));
  const char* out = argv[first + 1];
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_svg: cannot read %s\n", argv[first]);
    return 1;
  }
  if (mode == "--picture") return WritePicture(renderer, out) ? 0 : 1;
  const QByteArray sizeText(argv[first + 2]);
  if (mode == "--ico") {
    QList<int> sizes;
    for (const QByteArray& part : sizeText.split(',')) sizes.append(part.toInt());
    return Write(out, Icon(renderer, sizes)) ? 0 : 1;
  }
  const int n = sizeText.toInt();
  if (n <= 0) {
    std::fprintf(stderr, "render_svg: bad size %s\n", argv[first + 2]);
    return 1;
  }
  if (mode == "--maskable") {
    const QColor background(QString::fromLatin1(argv[first + 3]));
    // The launcher's mask shows whatever is under a see-through background.
    if (!background.isValid() || background.alpha() != 255) {
      std::fprintf(stderr, "render_svg: bad colour %s\n", argv[first + 3]);
      return 1;
    }
    return Maskable(renderer, n, background).save(QString::fromLocal8Bit(out), "PNG") ? 0 : 1;
  }
  if (mode == "--bmp")
    return Write(out, Bitmap(Render(renderer, renderer.defaultSize() * n))) ? 0 : 1;
  return Render(renderer, QSize(n, n)).save(QString::fromLocal8Bit(out), "PNG") ? 0 : 1;
}
