// The floor for start-up measurements: the smallest Qt Widgets program with one window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label("PALVENOR");
  label.show();
  return app.exec();
}
