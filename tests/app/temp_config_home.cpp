// Every test in this program runs with a configuration folder of its own, so no test reads or
// writes the profile of the user who runs them.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

class CTempConfigHome : public ::testing::Environment {
 public:
  void SetUp() override {
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
  }
  void TearDown() override { m_dir.reset(); }

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
};

[[maybe_unused]] ::testing::Environment* const TEMP_CONFIG_HOME =
    ::testing::AddGlobalTestEnvironment(new CTempConfigHome);

}  // namespace
