// The profile under faults: files that are no profile, a folder that turns read-only before the
// save, a writer killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "profile/profile.h"
#include "tests/common/file_bytes.h"
#include "tests/common/temp_dir.h"
#include "tests/profile/without_root.h"

namespace palvenor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto PROMPTLY = std::chrono::seconds(1);

std::string Contents(const std::string& path) {
  return access(path.c_str(), R_OK) == 0 ? test::ReadFileBytes(path) : "<unreadable>";
}

void Store(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(test::WriteFileBytes(path, bytes)) << path;
}

// The names of the regular files in `folder`, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

// Two values saved in one replace, as the window keeps its position: a save cut short must
// leave both old or both new.
struct Pair {
  int x;
  int y;
  bool operator==(const Pair&) const = default;
};

Pair LoadPair(const std::string& path) {
  return {GetProfileInt(path, "Settings", "xpos", 0), GetProfileInt(path, "Settings", "ypos", 0)};
}

bool SavePair(const std::string& path, Pair pair) {
  return WriteProfileInts(path, "Settings", {{"xpos", pair.x}, {"ypos", pair.y}});
}

using test::CComplaints;
using test::RunWithoutRoot;

// The configuration folder points at a fresh folder for each test; the profile is in it.
class CProfileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }

  std::string Profile() const { return m_dir.FilePath("palvenor.INI"); }

  test::CTempConfigHome m_dir;
};

// ---- Files that are no profile --------------------------------------------------------------

constexpr std::uintmax_t FIFTY_MEGABYTES = 50 * 1024 * 1024;
const std::string BIG_FILE_HEAD = "[Settings]\nxpos=5\nypos=6\n";
const std::string LOCKED_PROFILE = "[Settings]\nxpos=5\nypos=6\n";

// Random bytes with NULs, but no '[' (so no section) and LF line ends; fixed seed.
std::string Garbage() {
  std::mt19937 random(6);
  std::string bytes("\x01\xfe\n", 3);
  for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
  std::replace(bytes.begin(), bytes.end(), '[', '#');
  return bytes + '\n';
}

struct NotAProfile {
  const char* name;
  std::function<void(const std::string& path)> make;
  // After loading (which must give 0, 0) and saving (-7, 9): what must hold.
  std::function<void(const std::string& path, CComplaints& complaints)> afterSave;
};

void PrintTo(const NotAProfile& c, std::ostream* out) { *out << c.name; }

const NotAProfile NOT_A_PROFILE[] = {
    {"Directory",
     [](const std::string& path) {
       ASSERT_TRUE(fs::create_directory(path));
       Store(path + "/inside", "keep");
     },
     [](const std::string& path, CComplaints& complaints) {
       complaints.Expect(fs::is_directory(path), "the folder was replaced");
       complaints.Expect(Contents(path + "/inside") == "keep", "the folder's file changed");
     }},
    {"FiftyMegabytes",
     [](const std::string& path) {
       Store(path, BIG_FILE_HEAD);
       fs::resize_file(path, FIFTY_MEGABYTES);  // sparse: quick to make and to compare
     },
     [](const std::string& path, CComplaints& complaints) {
       std::ifstream file(path, std::ios::binary);
       complaints.Expect(file.is_open(), "the big file cannot be opened");
       std::error_code error;
       complaints.Expect(fs::file_size(path, error) == FIFTY_MEGABYTES,
                         "the big file changed its size");
       std::string head(BIG_FILE_HEAD.size(), '\0');
       file.read(head.data(), static_cast<std::streamsize>(head.size()));
       complaints.Expect(head == BIG_FILE_HEAD, "its head changed");
       bool zeros = true;
       std::string chunk(1 << 20, '\0');
       while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
              file.gcount() > 0) {
         const auto got = static_cast<std::size_t>(file.gcount());
         zeros = zeros && std::count(chunk.begin(), chunk.begin() + got, '\0') ==
                              static_cast<std::ptrdiff_t>(got);
       }
       complaints.Expect(zeros, "the big file's body changed");
     }},
    {"BinaryGarbage", [](const std::string& path) { Store(path, Garbage()); },
     [](const std::string& path, CComplaints& complaints) {
       // Small enough to be a profile: kept byte for byte, the section added at its end.
       complaints.Expect(Contents(path) == Garbage() + "[Settings]\nxpos=-7\nypos=9\n",
                         "the garbage was not kept with the section after it");
     }},
    {"SymlinkToDevZero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
     [](const std::string& path, CComplaints& complaints) {
       std::error_code error;
       complaints.Expect(fs::read_symlink(path, error) == "/dev/zero", "the link was replaced");
     }},
    {"Unreadable",
     [](const std::string& path) {
       Store(path, LOCKED_PROFILE);
       ASSERT_EQ(chmod(path.c_str(), 0), 0);
     },
     [](const std::string& path, CComplaints& complaints) {
       complaints.Expect(ModeOf(path) == 0, "the unreadable file was replaced");
       chmod(path.c_str(), 0600);
       complaints.Expect(Contents(path) == LOCKED_PROFILE, "the unreadable file changed");
     }},
};

class CNotAProfileTest : public CProfileFaultTest,
                         public ::testing::WithParamInterface<NotAProfile> {};

TEST_P(CNotAProfileTest, LoadsZeroPromptlyAndSavingHarmsNothing) {
  const NotAProfile& c = GetParam();
  c.make(Profile());
  const std::string complaints = RunWithoutRoot(m_dir.Path(), [&] {
    CComplaints complaints;
    Clock::time_point start = Clock::now();
    const Pair loaded = LoadPair(Profile());
    complaints.Expect(Clock::now() - start < PROMPTLY, "loading took a second or more");
    complaints.Expect(loaded == Pair{0, 0}, "loading did not give 0, 0");
    start = Clock::now();
    SavePair(Profile(), {-7, 9});
    complaints.Expect(Clock::now() - start < PROMPTLY, "saving took a second or more");
    c.afterSave(Profile(), complaints);
    return complaints.Text();
  });
  EXPECT_EQ(complaints, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, CNotAProfileTest, ::testing::ValuesIn(NOT_A_PROFILE),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A folder made read-only before the save ------------------------------------------------

TEST_F(CProfileFaultTest, ReadOnlyFolderKeepsTheOldProfileByteForByte) {
  const std::string old =
      "; mine\r\n[Settings]\r\nxpos=1\r\nypos=2\r\n\r\n[Other]\r\nkey=value\r\n";
  Store(Profile(), old);
  const std::string complaints = RunWithoutRoot(m_dir.Path(), [&] {
    CComplaints complaints;
    complaints.Expect(LoadPair(Profile()) == Pair{1, 2}, "the profile did not load");
    const char* folder = m_dir.Path().c_str();
    complaints.Expect(chmod(folder, 0500) == 0, "cannot make the folder read-only");
    complaints.Expect(!SavePair(Profile(), {300, 400}), "the save claimed success");
    chmod(folder, 0700);
    complaints.Expect(Contents(Profile()) == old, "the old profile changed");
    complaints.Expect(FilesIn(m_dir.Path()) == std::vector<std::string>{"palvenor.INI"},
                      "the failed save left a file behind");
    return complaints.Text();
  });
  EXPECT_EQ(complaints, "");
}

// ---- Killed while writing -------------------------------------------------------------------

// Comments, another section before and after, and keys around the two values.
std::string KillFixture(int x) {
  const std::string text = "; window position, kept by hand\n[Colors]\nxpos=999\n\n[Settings]\n" +
                           std::string("; last moved\nxpos=") + std::to_string(x) +
                           "\ntheme=dark\nypos=" + std::to_string(-x) + "\n\n[Zeta]\nypos=5\n";
  return text;
}

// A writer saving (v, -v) for v = base + 1, base + 2, ... until it is killed; before each save
// it publishes v in memory shared with the parent.
pid_t StartWriter(const std::string& profile, std::atomic<int>* started, int base) {
  const pid_t child = fork();
  if (child == 0) {
    for (int v = base + 1;; ++v) {
      started->store(v);
      SavePair(profile, {v, -v});
    }
  }
  return child;
}

TEST_F(CProfileFaultTest, KilledWhileSavingLeavesOneCompletePair) {
  constexpr int KILLS = 200;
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
  for (int round = 1; round <= KILLS; ++round) {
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
    const Pair loaded = LoadPair(Profile());
    const int x = loaded.x;
    ASSERT_TRUE(x == lastDone || (inFlight > base && x == inFlight))
        << "round " << round << ": read " << x << ", saves ran up to " << inFlight;
    ASSERT_EQ(loaded.y, -x) << "round " << round;
    ASSERT_EQ(Contents(Profile()), KillFixture(x)) << "round " << round;
    previous = x;
  }
  munmap(shared, sizeof(std::atomic<int>));
  // Whatever the killed saves left is theirs, and the sweep knows it once it is old.
  for (const std::string& name : FilesIn(m_dir.Path())) {
    if (name == "palvenor.INI") continue;
    std::error_code error;
    fs::last_write_time(m_dir.FilePath(name),
                        fs::file_time_type::clock::now() - std::chrono::hours(1), error);
    ASSERT_FALSE(error) << name;
  }
  RemoveStaleSaveLeftovers(Profile());
  EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"palvenor.INI"});
}

}  // namespace
}  // namespace palvenor
