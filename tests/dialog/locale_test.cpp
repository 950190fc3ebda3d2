// Run with LC_ALL=tr_TR.UTF-8: the C library then writes and reads numbers with ',', but the
// window must go on showing and reading '.'.
#include <clocale>

#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

TEST_F(CWindowTest, TurkishLocaleStillShowsAndReadsDecimalPoints) {
  ASSERT_STREQ(std::localeconv()->decimal_point, ",")
      << "run with LC_ALL=tr_TR.UTF-8 (the locale must be installed)";
  constexpr const WorkedCoil& start = WorkedCoilNamed("start");
  EXPECT_EQ(Text(IDC_WEIGHT), start.weight);
  EXPECT_EQ(Text(IDC_LENGTH), start.length);

  constexpr const WorkedCoil& largest = WorkedCoilNamed("largest_thinnest");
  TypeCoil(largest);
  Press(Qt::Key_Return);
  EXPECT_TRUE(m_app.messages.isEmpty()) << m_app.messages.join('|').toStdString();
  EXPECT_EQ(Text(IDC_LENGTH), largest.length);
  EXPECT_EQ(Text(IDC_WEIGHT), largest.weight);

  constexpr const RefusalCase& comma = RefusalNamed("DecimalComma");
  for (std::size_t i = 0; i < INPUT_IDS.size(); ++i) {
    TypeInto(INPUT_IDS[i], QString::fromUtf8(comma.texts[i].data(), comma.texts[i].size()));
  }
  Press(Qt::Key_Return);
  EXPECT_EQ(m_app.messages, QStringList{QString::fromUtf8(comma.message.data())});
}

}  // namespace
}  // namespace palvenor::test
