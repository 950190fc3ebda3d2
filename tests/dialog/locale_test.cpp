// Run with LC_ALL=tr_TR.UTF-8: the C library then writes and reads numbers with ',', but the
// window must go on showing and reading '.'.
#include <clocale>

#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

TEST_F(CWindowTest, TurkishLocaleStillShowsAndReadsDecimalPoints) {
  ASSERT_STREQ(std::localeconv()->decimal_point, ",")
      << "run with LC_ALL=tr_TR.UTF-8 (the locale must be installed)";
  EXPECT_EQ(Text(IDC_WEIGHT), "6857.23602483274");
  EXPECT_EQ(Text(IDC_LENGTH), "436.766625785525");

  const char* typed[] = {"2150", "130", "3000", "0.3"};
  for (std::size_t i = 0; i < INPUT_IDS.size(); ++i) TypeInto(INPUT_IDS[i], typed[i]);
  Press(Qt::Key_Return);
  EXPECT_TRUE(m_app.messages.isEmpty()) << m_app.messages.join('|').toStdString();
  EXPECT_EQ(Text(IDC_LENGTH), "12051.191299179");
  EXPECT_EQ(Text(IDC_WEIGHT), "85141.6665286997");

  TypeInto(IDC_THICKNESS, "0,3");
  Press(Qt::Key_Return);
  EXPECT_EQ(m_app.messages, QStringList{"Please enter a number."});
}

}  // namespace
}  // namespace palvenor::test
