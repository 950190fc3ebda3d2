// Building the window opens the one face its controls show. A QLineEdit lays out its first,
// empty, text in the application's font before it takes its parent's; that opened the regular
// face too, a quarter of a megabyte of font file mapped at start-up for nothing. A program of
// its own, so that no earlier test has opened a face.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>

#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

bool MapsFontFile(const QString& name) {
  QFile maps("/proc/self/maps");
  if (!maps.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    if (line.endsWith("/" + name.toUtf8())) return true;
  }
  return false;
}

TEST_F(CWindowTest, OpensOnlyTheBoldFaceAndGivesTheApplicationItsFontBack) {
  ASSERT_TRUE(QFile::exists("/proc/self/maps")) << "needs Linux's /proc";
  EXPECT_TRUE(MapsFontFile("DejaVuSans-Bold.ttf"));
  EXPECT_FALSE(MapsFontFile("DejaVuSans.ttf"));

  // Windows of the toolkit's own, such as a message box, keep the application's font.
  EXPECT_FALSE(QGuiApplication::font().bold());
  EXPECT_FALSE(QLabel().font().bold());
  EXPECT_TRUE(Field(IDC_OUTER_DIAMETER)->font().bold());
}

}  // namespace
}  // namespace palvenor::test
