// The profile under faults: files that are no profile, a folder that turns read-only before the
// save, a writer killed at random moments, and odd file endings found by fuzzing.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "app/profile.h"
#include "app/window_position.h"
#include "tests/app/config_home.h"
#include "tests/app/without_root.h"

namespace palvenor {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPromptly = std::chrono::seconds(1);

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Store(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

using test::Complaints;
using test::RunWithoutRoot;

// The configuration folder points at a fresh folder for each test; the profile is in it.
class ProfileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString Profile() const { return dir_.filePath("palvenor.INI"); }

  test::ScopedConfigHome dir_;
};

// ---- Files that are no profile --------------------------------------------------------------

constexpr qint64 kFiftyMegabytes = 50 * 1024 * 1024;
const QByteArray kBigFileHead = "[Settings]\nxpos=5\nypos=6\n";
const QByteArray kLockedProfile = "[Settings]\nxpos=5\nypos=6\n";

// Random bytes with NULs, but no '[' (so no section) and LF line ends; fixed seed.
QByteArray Garbage() {
  std::mt19937 random(6);
  QByteArray bytes("\x01\xfe\n", 3);
  for (int i = 0; i < 100000; ++i) bytes.append(static_cast<char>(random() & 0xFF));
  bytes.replace('[', '#');
  return bytes + '\n';
}

struct NotAProfile {
  const char* name;
  std::function<void(const QString& path)> make;
  // After loading (which must give 0, 0) and saving (-7, 9): what must hold.
  std::function<void(const QString& path, Complaints& complaints)> afterSave;
};

void PrintTo(const NotAProfile& c, std::ostream* out) { *out << c.name; }

const NotAProfile kNotAProfile[] = {
    {"Directory",
     [](const QString& path) {
       ASSERT_TRUE(QDir().mkdir(path));
       Store(path + "/inside", "keep");
     },
     [](const QString& path, Complaints& complaints) {
       complaints.Expect(QFileInfo(path).isDir(), "the folder was replaced");
       complaints.Expect(Contents(path + "/inside") == "keep", "the folder's file changed");
     }},
    {"FiftyMegabytes",
     [](const QString& path) {
       Store(path, kBigFileHead);
       QFile file(path);
       ASSERT_TRUE(file.resize(kFiftyMegabytes));  // sparse: quick to make and to compare
     },
     [](const QString& path, Complaints& complaints) {
       QFile file(path);
       complaints.Expect(file.open(QIODevice::ReadOnly), "the big file cannot be opened");
       complaints.Expect(file.size() == kFiftyMegabytes, "the big file changed its size");
       complaints.Expect(file.read(kBigFileHead.size()) == kBigFileHead, "its head changed");
       bool zeros = true;
       for (QByteArray chunk; !(chunk = file.read(1 << 20)).isEmpty();)
         zeros = zeros && chunk.count('\0') == chunk.size();
       complaints.Expect(zeros, "the big file's body changed");
     }},
    {"BinaryGarbage", [](const QString& path) { Store(path, Garbage()); },
     [](const QString& path, Complaints& complaints) {
       // Small enough to be a profile: kept byte for byte, the section added at its end.
       complaints.Expect(Contents(path) == Garbage() + "[Settings]\nxpos=-7\nypos=9\n",
                         "the garbage was not kept with the section after it");
     }},
    {"SymlinkToDevZero", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
     [](const QString& path, Complaints& complaints) {
       complaints.Expect(QFileInfo(path).symLinkTarget() == "/dev/zero", "the link was replaced");
     }},
    {"Unreadable",
     [](const QString& path) {
       Store(path, kLockedProfile);
       ASSERT_TRUE(QFile::setPermissions(path, {}));
     },
     [](const QString& path, Complaints& complaints) {
       complaints.Expect(QFileInfo(path).permissions() == QFile::Permissions{},
                         "the unreadable file was replaced");
       QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
       complaints.Expect(Contents(path) == kLockedProfile, "the unreadable file changed");
     }},
};

class NotAProfileTest : public ProfileFaultTest,
                        public ::testing::WithParamInterface<NotAProfile> {};

TEST_P(NotAProfileTest, LoadsZeroPromptlyAndSavingHarmsNothing) {
  const NotAProfile& c = GetParam();
  c.make(Profile());
  const std::string complaints = RunWithoutRoot(dir_.path(), [&] {
    Complaints complaints;
    Clock::time_point start = Clock::now();
    const QPoint loaded = LoadWindowPosition(Profile());
    complaints.Expect(Clock::now() - start < kPromptly, "loading took a second or more");
    complaints.Expect(loaded == QPoint(0, 0), "loading did not give 0, 0");
    start = Clock::now();
    SaveWindowPosition(Profile(), {-7, 9});
    complaints.Expect(Clock::now() - start < kPromptly, "saving took a second or more");
    c.afterSave(Profile(), complaints);
    return complaints.Text();
  });
  EXPECT_EQ(complaints, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, NotAProfileTest, ::testing::ValuesIn(kNotAProfile),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A folder made read-only before the save ------------------------------------------------

TEST_F(ProfileFaultTest, ReadOnlyFolderKeepsTheOldProfileByteForByte) {
  const QByteArray old = "; mine\r\n[Settings]\r\nxpos=1\r\nypos=2\r\n\r\n[Other]\r\nkey=value\r\n";
  Store(Profile(), old);
  const std::string complaints = RunWithoutRoot(dir_.path(), [&] {
    Complaints complaints;
    complaints.Expect(LoadWindowPosition(Profile()) == QPoint(1, 2), "the profile did not load");
    const QByteArray folder = QFile::encodeName(dir_.path());
    complaints.Expect(chmod(folder.constData(), 0500) == 0, "cannot make the folder read-only");
    complaints.Expect(!SaveWindowPosition(Profile(), {300, 400}), "the save claimed success");
    chmod(folder.constData(), 0700);
    complaints.Expect(Contents(Profile()) == old, "the old profile changed");
    complaints.Expect(
        QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"palvenor.INI"},
        "the failed save left a file behind");
    return complaints.Text();
  });
  EXPECT_EQ(complaints, "");
}

// ---- Killed while writing -------------------------------------------------------------------

// Comments, another section before and after, and keys around the two values.
QByteArray KillFixture(int x) {
  const std::string text = "; window position, kept by hand\n[Colors]\nxpos=999\n\n[Settings]\n" +
                           std::string("; last moved\nxpos=") + std::to_string(x) +
                           "\ntheme=dark\nypos=" + std::to_string(-x) + "\n\n[Zeta]\nypos=5\n";
  return QByteArray::fromStdString(text);
}

// A writer saving (v, -v) for v = base + 1, base + 2, ... until it is killed; before each save
// it publishes v in memory shared with the parent.
pid_t StartWriter(const QString& profile, std::atomic<int>* started, int base) {
  const pid_t child = fork();
  if (child == 0) {
    for (int v = base + 1;; ++v) {
      started->store(v);
      SaveWindowPosition(profile, {v, -v});
    }
  }
  return child;
}

TEST_F(ProfileFaultTest, KilledWhileSavingLeavesOneCompletePair) {
  constexpr int kKills = 200;
  Store(Profile(), KillFixture(0));
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* started = new (shared) std::atomic<int>(0);
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 5000);
  int previous = 0;
  for (int round = 1; round <= kKills; ++round) {
    const int base = round * 1000000;
    started->store(base);
    const pid_t writer = StartWriter(Profile(), started, base);
    ASSERT_GT(writer, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(kill(writer, SIGKILL), 0);
    ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
    // The save under way either happened whole or not at all; all before it happened.
    const int inFlight = started->load();  // base when it was killed before its first save
    const int lastDone = inFlight > base + 1 ? inFlight - 1 : previous;
    const QPoint loaded = LoadWindowPosition(Profile());
    const int x = loaded.x();
    ASSERT_TRUE(x == lastDone || (inFlight > base && x == inFlight))
        << "round " << round << ": read " << x << ", saves ran up to " << inFlight;
    ASSERT_EQ(loaded.y(), -x) << "round " << round;
    ASSERT_EQ(Contents(Profile()), KillFixture(x)) << "round " << round;
    previous = x;
  }
  munmap(shared, sizeof(std::atomic<int>));
}

// ---- Odd endings found by fuzzing -----------------------------------------------------------

struct OddEnding {
  const char* name;
  const char* before;
  const char* after;  // after saving xpos=120, ypos=80
};

void PrintTo(const OddEnding& c, std::ostream* out) { *out << c.name; }

class OddEndingTest : public ProfileFaultTest, public ::testing::WithParamInterface<OddEnding> {};

// A file ending in a lone CR: the LF that ends its last line pairs with that CR, so the line
// reads without it afterwards; the keys must land where reading will find them, with the line
// end the file had before the save.
TEST_P(OddEndingTest, SavedValuesReadBack) {
  Store(Profile(), GetParam().before);
  ASSERT_TRUE(WriteProfileInts(Profile(), "Settings", {{"xpos", 120}, {"ypos", 80}}));
  EXPECT_EQ(Contents(Profile()), QByteArray(GetParam().after));
  EXPECT_EQ(GetProfileInt(Profile(), "Settings", "xpos", 0), 120);
  EXPECT_EQ(GetProfileInt(Profile(), "Settings", "ypos", 0), 80);
}

INSTANTIATE_TEST_SUITE_P(
    LoneCr, OddEndingTest,
    ::testing::Values(
        // "[Settings\r" names no section until its CR becomes part of a CRLF.
        OddEnding{"UnclosedSectionBecomesTheSection", "[Other]\n[Settings\r",
                  "[Other]\n[Settings\r\nxpos=120\nypos=80\n"},
        // No LF anywhere: the file's line end is LF, also after the first key made a CRLF.
        OddEnding{"LineEndChosenBeforeTheSave", "[Settings]\rxpos=5\r",
                  "[Settings]\rxpos=5\r\nxpos=120\nypos=80\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace palvenor
