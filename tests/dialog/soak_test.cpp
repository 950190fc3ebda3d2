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
constexpr bool MEMORY_IS_MEASURABLE = false;
#else
constexpr bool MEMORY_IS_MEASURABLE = true;
#endif
constexpr long ALLOWED_GROWTH = 1024 * 1024;

// Two worked coils, alternated so every Calculate changes the inputs.
const WorkedCoil* const COILS[] = {&WorkedCoilNamed("largest_thinnest"),
                                   &WorkedCoilNamed("medium")};
constexpr const RefusalCase& K_REFUSED = RefusalNamed("EmptyThickness");

class CSoakTest : public CWindowTest {
 protected:
  void Tick() {
    QTimerEvent tick(BANNER_TIMER_ID);
    QCoreApplication::sendEvent(m_window, &tick);
  }

  // Calculate, a refused Calculate, and a user edit that clears; false at the first wrong
  // result or message.
  bool Cycle(const WorkedCoil& coil) {
    const double inputs[] = {coil.D, coil.d, coil.G, coil.t};
    for (int i = 0; i < 4; ++i) Field(INPUT_IDS[i])->setText(Input(inputs[i]));
    QTest::keyClick(Button(), Qt::Key_Return);
    if (Text(IDC_LENGTH) != coil.length || Text(IDC_WEIGHT) != coil.weight) return false;
    if (!m_app.messages.isEmpty()) return false;

    Field(IDC_THICKNESS)
        ->setText(QString::fromUtf8(K_REFUSED.texts[3].data(), K_REFUSED.texts[3].size()));
    QTest::keyClick(Button(), Qt::Key_Return);
    if (m_app.messages != QStringList{QString::fromUtf8(K_REFUSED.message.data())}) return false;
    m_app.messages.clear();
    if (Text(IDC_LENGTH) != "0" || Text(IDC_WEIGHT) != "0") return false;

    Field(IDC_THICKNESS)->setText(Input(coil.t));
    QTest::keyClick(Field(IDC_WIDTH), Qt::Key_End);
    QTest::keyClick(Field(IDC_WIDTH), Qt::Key_0);  // a user edit: the results clear
    return Text(IDC_LENGTH) == "0" && Text(IDC_WEIGHT) == "0";
  }
};

TEST_F(CSoakTest, MillionTicksKeepMemoryAndComeBackToTheBanner) {
  const QString start = m_window->windowTitle();
  ASSERT_EQ(start, Banner());
  for (int i = 0; i < 1000; ++i) Tick();  // let caches settle before the first reading
  const long before = ResidentBytes();
  for (int i = 1000; i < 1000000; ++i) Tick();
  const long growth = ResidentBytes() - before;

  const qsizetype shift = 1000000 % Banner().size();  // the banner's letters are all in the BMP
  EXPECT_EQ(m_window->windowTitle(), Banner().mid(shift) + Banner().left(shift));
  RecordProperty("resident_growth_bytes", std::to_string(growth));
  if (MEMORY_IS_MEASURABLE) {
    EXPECT_LT(growth, ALLOWED_GROWTH);
  }
}

TEST_F(CSoakTest, TenThousandCalculateCyclesStayExact) {
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Cycle(*COILS[i % 2]));  // warm-up
  const long before = ResidentBytes();
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(Cycle(*COILS[i % 2])) << "cycle " << i << ": " << Text(IDC_LENGTH).toStdString()
                                      << ' ' << Text(IDC_WEIGHT).toStdString();
  }
  const long growth = ResidentBytes() - before;
  RecordProperty("resident_growth_bytes", std::to_string(growth));
  if (MEMORY_IS_MEASURABLE) {
    EXPECT_LT(growth, ALLOWED_GROWTH);
  }
}

}  // namespace
}  // namespace palvenor::test
