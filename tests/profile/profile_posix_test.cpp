// The profile on POSIX file systems: special files, modes and the umask, read-only files and
// folders for a user who is not root, owners kept when root saves, links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "profile/profile.h"
#include "tests/common/scoped_environment.h"
#include "tests/profile/profile_fixture.h"
#include "tests/profile/without_root.h"

namespace palvenor {
namespace {

using test::CProfileTest;
using test::FilesIn;
namespace fs = std::filesystem;

TEST_F(CProfileTest, FifoReadsAsDefaultWithoutBlocking) {
  ASSERT_EQ(mkfifo(PathOf("fifo.INI").c_str(), 0600), 0);
  EXPECT_EQ(GetProfileInt(PathOf("fifo.INI"), "Settings", "xpos", 3), 3);
  EXPECT_FALSE(WriteProfileInts(PathOf("fifo.INI"), "Settings", {{"xpos", 1}}));
}

// A new profile is an ordinary file of the user's: its mode comes from their umask (0666 less
// the umask), not a private 0600 of a temporary file; and the save leaves nothing else behind.
TEST_F(CProfileTest, NewProfileTakesTheUmask) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  for (const Case c : {Case{022, 0644}, Case{002, 0664}, Case{077, 0600}}) {
    const std::string path = PathOf("umask" + std::to_string(c.umask) + ".INI");
    const mode_t previous = umask(c.umask);
    const bool saved = WriteProfileInts(path, "Settings", {{"xpos", 1}});
    umask(previous);
    ASSERT_TRUE(saved);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode) << "umask " << std::oct << c.umask;
  }
  EXPECT_EQ(FilesIn(m_dir.Path()),
            (std::vector<std::string>{"umask18.INI", "umask2.INI", "umask63.INI"}));
}

// As root these run as "nobody" (see RunWithoutRoot): root itself writes anywhere.
TEST_F(CProfileTest, ReadOnlyFolderFailsWithoutHarm) {
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  const std::string complaints = test::RunWithoutRoot(m_dir.Path(), [&] {
    test::CComplaints complaints;
    const char* folder = m_dir.Path().c_str();
    complaints.Expect(chmod(folder, 0500) == 0, "cannot make the folder read-only");
    complaints.Expect(!WriteProfileInts(path, "Settings", {{"xpos", 5}, {"ypos", 6}}),
                      "saving over the profile claimed success");
    complaints.Expect(!WriteProfileInts(PathOf("new.INI"), "Settings", {{"xpos", 5}}),
                      "creating a profile claimed success");
    chmod(folder, 0700);
    complaints.Expect(Contents(path) == "[Settings]\nxpos=1\nypos=2\n", "the profile changed");
    complaints.Expect(!fs::exists(PathOf("new.INI")), "a new profile appeared");
    return complaints.Text();
  });
  EXPECT_EQ(complaints, "");
}

TEST_F(CProfileTest, ReadOnlyFileIsLeftAlone) {
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  ASSERT_EQ(chmod(path.c_str(), 0400), 0);
  const std::string complaints = test::RunWithoutRoot(m_dir.Path(), [&] {
    test::CComplaints complaints;
    complaints.Expect(!WriteProfileInts(path, "Settings", {{"xpos", 5}, {"ypos", 6}}),
                      "saving claimed success");
    complaints.Expect(Contents(path) == "[Settings]\nxpos=1\nypos=2\n", "the profile changed");
    struct stat info {};
    complaints.Expect(stat(path.c_str(), &info) == 0 && (info.st_mode & 07777) == 0400,
                      "the file's permissions changed");
    return complaints.Text();
  });
  EXPECT_EQ(complaints, "");
}

// A profile kept elsewhere (a dotfiles folder) and linked in: saved through the link.
TEST_F(CProfileTest, LinkedProfileIsSavedWhereTheLinkPoints) {
  ASSERT_TRUE(fs::create_directory(PathOf("dotfiles")));
  const std::string target =
      WriteFixture("; mine\n[Settings]\nxpos=1\nypos=2\n", "dotfiles/palvenor.INI");
  const std::string link = PathOf("palvenor.INI");
  fs::create_symlink(target, link);
  EXPECT_EQ(GetProfileInt(link, "Settings", "xpos", 0), 1);
  ASSERT_TRUE(WriteProfileInts(link, "Settings", {{"xpos", 5}, {"ypos", 6}}));
  EXPECT_EQ(fs::read_symlink(link).string(), target);
  EXPECT_EQ(Contents(target), std::string("; mine\n[Settings]\nxpos=5\nypos=6\n"));
}

// The leftover sweep faces things named like a killed save's file that are none: an old folder,
// a link to an old file and an old FIFO. It removes none, follows no link, and never waits on
// the FIFO. It runs in a child that an alarm ends, so a sweep that blocks fails here.
TEST_F(CProfileTest, LeftoverSweepKeepsFoldersLinksAndFifos) {
  const std::string profile = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  ASSERT_TRUE(fs::create_directory(PathOf("outside")));
  const std::string target = WriteFixture("keep\n", "outside/old.txt");
  ASSERT_TRUE(fs::create_directory(PathOf("palvenor.INI.Dir123")));
  ASSERT_EQ(symlink(target.c_str(), PathOf("palvenor.INI.Link12").c_str()), 0);
  ASSERT_EQ(mkfifo(PathOf("palvenor.INI.Fifo12").c_str(), 0600), 0);
  WriteFixture("left by a killed save", "palvenor.INI.LzFZTT");
  // An hour old, links themselves and what they name alike.
  const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  for (const char* name : {"outside/old.txt", "palvenor.INI.Dir123", "palvenor.INI.Link12",
                           "palvenor.INI.Fifo12", "palvenor.INI.LzFZTT"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, PathOf(name).c_str(), anHourAgo, AT_SYMLINK_NOFOLLOW), 0) << name;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(10);
    _exit(RemoveStaleSaveLeftovers(profile));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the sweep did not end (signal " << WTERMSIG(status) << ")";
  EXPECT_EQ(WEXITSTATUS(status), 1);  // the killed save's file alone
  EXPECT_FALSE(fs::exists(PathOf("palvenor.INI.LzFZTT")));
  EXPECT_TRUE(fs::is_directory(PathOf("palvenor.INI.Dir123")));
  EXPECT_TRUE(fs::is_symlink(PathOf("palvenor.INI.Link12")));
  EXPECT_EQ(Contents(target), "keep\n");
  EXPECT_TRUE(fs::is_fifo(PathOf("palvenor.INI.Fifo12")));
  EXPECT_EQ(Contents(profile), "[Settings]\nxpos=1\nypos=2\n");
}

TEST(ProfilePathTest, UsesTheUserConfigurationFolder) {
  const test::CScopedEnv home("HOME", "/tmp/palvenor-home-test");
  {
    const test::CScopedEnv config("XDG_CONFIG_HOME", "/tmp/palvenor-config-test");
    EXPECT_EQ(ProfilePath("palvenor.INI"), "/tmp/palvenor-config-test/palvenor.INI");
  }
  const test::CScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(ProfilePath("PALVENOR.INI"), "/tmp/palvenor-home-test/.config/PALVENOR.INI");
}

// Root saving a user's profile (sudo, a root shell with the user's HOME) leaves it the user's.
TEST_F(CProfileTest, RootKeepsTheOwnerGroupAndModeOfTheFile) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can make a file of another user";
  }
  constexpr uid_t NOBODY = 65534;
  constexpr gid_t NOGROUP = 65534;
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  const char* name = path.c_str();
  ASSERT_EQ(chown(name, NOBODY, NOGROUP), 0);
  ASSERT_EQ(chmod(name, 0640), 0);
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 5}, {"ypos", 6}}));
  struct stat after {};
  ASSERT_EQ(stat(name, &after), 0);
  EXPECT_EQ(after.st_uid, NOBODY);
  EXPECT_EQ(after.st_gid, NOGROUP);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(Contents(path), std::string("[Settings]\nxpos=5\nypos=6\n"));
}

// A user who may write into a folder but does not own the profile in it cannot give a new file
// that owner: the profile stays as it is, rather than becoming the saver's.
TEST_F(CProfileTest, ProfileOfAnotherOwnerIsLeftAlone) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to hand the folder and the file to different users";
  }
  ASSERT_TRUE(fs::create_directory(PathOf("shared")));
  const std::string folder = PathOf("shared");
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=2\n", "shared/palvenor.INI");
  ASSERT_EQ(chmod(folder.c_str(), 0707), 0);
  ASSERT_EQ(chmod(path.c_str(), 0606), 0);
  // The child is "nobody"; the folder and the profile in it stay root's.
  const std::string complaints = test::RunWithoutRoot(m_dir.Path(), [&] {
    test::CComplaints complaints;
    complaints.Expect(!WriteProfileInts(path, "Settings", {{"xpos", 5}, {"ypos", 6}}),
                      "the save claimed success");
    complaints.Expect(Contents(path) == "[Settings]\nxpos=1\nypos=2\n", "the profile changed");
    struct stat info {};
    complaints.Expect(stat(path.c_str(), &info) == 0 && info.st_uid == 0,
                      "the profile changed its owner");
    complaints.Expect(FilesIn(folder) == std::vector<std::string>{"palvenor.INI"},
                      "the failed save left a file behind");
    return complaints.Text();
  });
  EXPECT_EQ(complaints, "");
}

}  // namespace
}  // namespace palvenor
