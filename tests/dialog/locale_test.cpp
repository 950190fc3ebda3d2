// Run with LC_ALL=tr_TR.UTF-8: the C library then writes and reads numbers with ',', but the
// window must go on showing and reading '.'.
#include <clocale>

#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

TEST_F(CWindowTest, TurkishLocaleStillShowsAndReadsDecimalPoints) {
  ASSERT_STREQ(std::localeconv()->decimal_point, ",")
      << "run with LC_ALL=tr_TR.UTF-8 (the locale must be installed)";
  constexpr const WorkedCoil& START = WorkedCoilNamed("start");
  EXPECT_EQ(Text(IDC_WEIGHT), START.weight);
  EXPECT_EQ(Text(IDC_LENGTH), START.length);

  constexpr const WorkedCoil& LARGEST = WorkedCoilNamed("largest_thinnest");
  TypeCoil(LARGEST);
  Press(Qt::Key_Return);
  EXPECT_TRUE(m_app.messages.isEmpty()) << m_app.messages.join('|').toStdString();
  EXPECT_EQ(Text(IDC_LENGTH), LARGEST.length);
  EXPECT_EQ(Text(IDC_WEIGHT), LARGEST.weight);

  constexpr const RefusalCase& COMMA = RefusalNamed("DecimalComma");
  for (std::size_t i = 0; i < INPUT_IDS.size(); ++i) {
    TypeInto(INPUT_IDS[i], QString::fromUtf8(COMMA.texts[i].data(), COMMA.texts[i].size()));
  }
  Press(Qt::Key_Return);
  EXPECT_EQ(m_app.messages, QStringList{QString::fromUtf8(COMMA.message.data())});
}

}  // namespace
}  // namespace palvenor::test
