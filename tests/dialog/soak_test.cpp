// Long use in one process: a million banner ticks and ten thousand Calculate / refuse / clear
// cycles leave resident memory where it was and every result exact.
#include <unistd.h>

#include <QTimerEvent>
#include <fstream>
#include <string>

#include "dialog/banner.h"
#include "tests/common/sanitizer.h"
#include "tests/dialog/window_fixture.h"

namespace palvenor::test {
namespace {

long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

#ifdef PALVENOR_UNDER_ASAN
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif
constexpr long kAllowedGrowth = 1024 * 1024;

// Two worked coils, alternated so every Calculate changes the inputs.
const WorkedCoil* const kCoils[] = {&WorkedCoilNamed("largest_thinnest"),
                                    &WorkedCoilNamed("medium")};
constexpr const RefusalCase& kRefused = RefusalNamed("EmptyThickness");

class SoakTest : public WindowTest {
 protected:
  void Tick() {
    QTimerEvent tick(BANNER_TIMER_ID);
    QCoreApplication::sendEvent(window, &tick);
  }

  // Calculate, a refused Calculate, and a user edit that clears; false at the first wrong
  // result or message.
  bool Cycle(const WorkedCoil& coil) {
    const double inputs[] = {coil.D, coil.d, coil.G, coil.t};
    for (int i = 0; i < 4; ++i) Field(kInputIds[i])->setText(Input(inputs[i]));
    QTest::keyClick(Button(), Qt::Key_Return);
    if (Text(IDC_LENGTH) != coil.length || Text(IDC_WEIGHT) != coil.weight) return false;
    if (!app.messages.isEmpty()) return false;

    Field(IDC_THICKNESS)
        ->setText(QString::fromUtf8(kRefused.texts[3].data(), kRefused.texts[3].size()));
    QTest::keyClick(Button(), Qt::Key_Return);
    if (app.messages != QStringList{QString::fromUtf8(kRefused.message.data())}) return false;
    app.messages.clear();
    if (Text(IDC_LENGTH) != "0" || Text(IDC_WEIGHT) != "0") return false;

    Field(IDC_THICKNESS)->setText(Input(coil.t));
    QTest::keyClick(Field(IDC_WIDTH), Qt::Key_End);
    QTest::keyClick(Field(IDC_WIDTH), Qt::Key_0);  // a user edit: the results clear
    return Text(IDC_LENGTH) == "0" && Text(IDC_WEIGHT) == "0";
  }
};

TEST_F(SoakTest, MillionTicksKeepMemoryAndComeBackToTheBanner) {
  const QString start = window->windowTitle();
  ASSERT_EQ(start, Banner());
  for (int i = 0; i < 1000; ++i) Tick();  // let caches settle before the first reading
  const long before = ResidentBytes();
  for (int i = 1000; i < 1000000; ++i) Tick();
  const long growth = ResidentBytes() - before;

  const qsizetype shift = 1000000 % Banner().size();  // the banner's letters are all in the BMP
  EXPECT_EQ(window->windowTitle(), Banner().mid(shift) + Banner().left(shift));
  RecordProperty("resident_growth_bytes", std::to_string(growth));
  if (kMemoryIsMeasurable) {
    EXPECT_LT(growth, kAllowedGrowth);
  }
}

TEST_F(SoakTest, TenThousandCalculateCyclesStayExact) {
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Cycle(*kCoils[i % 2]));  // warm-up
  const long before = ResidentBytes();
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(Cycle(*kCoils[i % 2])) << "cycle " << i << ": " << Text(IDC_LENGTH).toStdString()
                                       << ' ' << Text(IDC_WEIGHT).toStdString();
  }
  const long growth = ResidentBytes() - before;
  RecordProperty("resident_growth_bytes", std::to_string(growth));
  if (kMemoryIsMeasurable) {
    EXPECT_LT(growth, kAllowedGrowth);
  }
}

}  // namespace
}  // namespace palvenor::test
