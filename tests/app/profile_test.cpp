/*
 * Checks how integers are read from and written to an INI-style profile, using real files in a
 * temporary folder. Tests write a fixture, call the reader or writer on its path, and usually
 * compare the whole file afterwards, so a stray change to any other byte shows up. Tables of cases
 * cover values, lookups, layouts and the size limit, with one test body serving each table. Where
 * the outcome depends on permissions, the body goes through RunWithoutRoot and its findings come
 * back as text, empty when all held. Process-wide settings such as locale, umask and environment
 * are changed only for a limited stretch.
 */
#include "app/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/without_root.h"
#include "tests/common/file_bytes.h"
#include "tests/common/scoped_environment.h"
#include "tests/common/temp_dir.h"

namespace palvenor {
namespace {

namespace fs = std::filesystem;

// The names of the regular files in `folder`, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  // Directory iteration has no specified order, so a comparison with a literal list needs the
  // sort.
  std::sort(names.begin(), names.end());
  return names;
}

// GoogleTest builds a new fixture object for each test and each table row, so dir_ starts fresh
// and file names can be reused between tests without clashing.
class ProfileTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a usable folder.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  std::string PathOf(const std::string& name) const { return dir_.filePath(name); }

  std::string WriteFixture(const std::string& bytes,
                           const std::string& name = "palvenor.INI") const {
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function returning a string. A failed write is still recorded as a test failure.
    EXPECT_TRUE(test::WriteFileBytes(PathOf(name), bytes));
    return PathOf(name);
  }

  // A missing file gives the marker as well as one without read permission, so a comparison with
  // expected bytes fails with a readable reason in both cases.
  static std::string Contents(const std::string& path) {
    return access(path.c_str(), R_OK) == 0 ? test::ReadFileBytes(path) : "<unreadable>";
  }

  test::TempDir dir_;
};

// ---- Reading values -------------------------------------------------------------------------

struct ValueCase {
  const char* text;
  int expected;
};

class ProfileValueTest : public ProfileTest, public ::testing::WithParamInterface<ValueCase> {};

// Blanks and an opening quote before the number are skipped, then an optional sign and the digits
// are read up to the first other character: " 12abc" gives 12 and "3.9" gives 3. A sign must touch
// its digits, so "- 5" gives 0. The wrap also holds for negative text: -4294967295 is 1 - 2^32,
// which gives 1.
TEST_P(ProfileValueTest, ReadsSignAndLeadingDigits) {
  const ValueCase& c = GetParam();
  const std::string path = WriteFixture(std::string("[Settings]\nxpos=") + c.text + "\n");
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), c.expected) << "value text: " << c.text;
}

// Overflowing numbers wrap modulo 2^32 like the old 32-bit reader:
// 4294967297 = 2^32 + 1; 99999999999 - 23 * 2^32 = 1215752191; 2^31 wraps to -2^31.
INSTANTIATE_TEST_SUITE_P(
    OddValues, ProfileValueTest,
    ::testing::Values(ValueCase{"120", 120}, ValueCase{" 12abc", 12}, ValueCase{"-35", -35},
                      ValueCase{"+7", 7}, ValueCase{"abc", 0}, ValueCase{"\t 42 \t", 42},
                      ValueCase{"007", 7}, ValueCase{"12 34", 12}, ValueCase{"- 5", 0},
                      ValueCase{"0x1F", 0}, ValueCase{"3.9", 3}, ValueCase{"\"15\"", 15},
                      ValueCase{"'-8'", -8}, ValueCase{"2147483647", INT_MAX},
                      ValueCase{"-2147483648", INT_MIN}, ValueCase{"2147483648", INT_MIN},
                      ValueCase{"4294967297", 1}, ValueCase{"-4294967295", 1},
                      ValueCase{"99999999999", 1215752191}));

// A key that is present but holds nothing, or only blanks, counts as having no value. The two
// different defaults show that the result is the caller's argument and not a fixed number.
TEST_F(ProfileTest, EmptyValueGivesTheDefault) {
  const std::string path = WriteFixture("[Settings]\nxpos=\nypos=   \n");
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 9), 9);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", -4), -4);
}

// ---- Finding the section and key ------------------------------------------------------------

struct LookupCase {
  const char* name;
  const char* file;
  // No row's file holds 77, so getting 77 back can only mean that the key was not found.
  int expected;  // the default is 77
};

// GoogleTest finds this overload by argument-dependent lookup and names the row in its messages;
// without it, the struct would be printed as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class ProfileLookupTest : public ProfileTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ProfileLookupTest, FindsSettingsXpos) {
  const std::string path = WriteFixture(GetParam().file);
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 77), GetParam().expected);
}

// Names match without regard to ASCII case, and the blanks around them do not count. Only the
// first matching section is searched: in OnlyInLaterDuplicateSection it has no xpos, so the
// default comes back although a later [Settings] has one. The last name rows hold UTF-8 letters
// that Unicode case rules relate to i or s; they must not match. The LongS literal is split
// because a hex escape takes in every hex digit after it, and the "e" of "ettings" is one.
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileLookupTest,
    ::testing::Values(
        LookupCase{"Plain", "[Settings]\nxpos=1\n", 1},
        LookupCase{"UpperCase", "[SETTINGS]\nXPOS=2\n", 2},
        LookupCase{"MixedCase", "[sEtTiNgS]\nXpOs=3\n", 3},
        LookupCase{"BlanksAroundNames", "  [ Settings ]  \n\t xpos \t= 4\n", 4},
        LookupCase{"CrLf", "[Settings]\r\nxpos=5\r\n", 5},
        LookupCase{"NoFinalLineEnd", "[Settings]\nxpos=6", 6},
        LookupCase{"AfterCommentsAndBlanks", "; note\n\n[Settings]\n; xpos=1\n\nxpos=7\n", 7},
        LookupCase{"FirstKeyWins", "[Settings]\nxpos=8\nXPOS=9\n", 8},
        LookupCase{"FirstSectionWins", "[Settings]\nxpos=10\n[settings]\nxpos=11\n", 10},
        LookupCase{"OnlyInLaterDuplicateSection", "[Settings]\nypos=1\n[Settings]\nxpos=12\n", 77},
        LookupCase{"MissingSection", "[Other]\nxpos=13\n", 77},
        LookupCase{"KeyInOtherSection", "[Settings]\nypos=1\n[Other]\nxpos=14\n", 77},
        LookupCase{"KeyBeforeAnySection", "xpos=15\n[Settings]\n", 77},
        LookupCase{"CommentedOut", "[Settings]\n;xpos=16\n", 77},
        LookupCase{"BareWord", "[Settings]\nxpos\n", 77},
        LookupCase{"LongerKey", "[Settings]\nxposition=17\n", 77},
        LookupCase{"DottedCapitalI", "[SETT\xC4\xB0NGS]\nxpos=18\n", 77},
        LookupCase{"DotlessSmallI", "[sett\xC4\xB1ngs]\nxpos=19\n", 77},
        LookupCase{"LongS",
                   "[\xC5\xBF"
                   "ettings]\nxpos=20\n",
                   77},
        LookupCase{"EmptyFile", "", 77}),
    [](const auto& info) { return std::string(info.param.name); });

// Under Turkish rules the capital of "i" is not "I", so a comparison using the C library's
// locale-dependent case functions would fail to match "settings" with "[SETTINGS]".
TEST_F(ProfileTest, TurkishLocaleDoesNotChangeMatching) {
  const test::ScopedLocale turkish("tr_TR.UTF-8");
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 locale not installed";
  // The decoy section comes first on purpose. If it matched, it would win as the first section:
  // ypos would read 3, and xpos and width would fall back to 0.
  const std::string path =
      WriteFixture("[SETT\xC4\xB0NGS]\nypos=3\n[SETTINGS]\nXPOS=1\nWIDTH=2\nypos=4\n");
  EXPECT_EQ(GetProfileInt(path, "settings", "xpos", 0), 1);
  EXPECT_EQ(GetProfileInt(path, "Settings", "XpOs", 0), 1);
  EXPECT_EQ(GetProfileInt(path, "Settings", "width", 0), 2);
  // U+0130 is the dotted capital I. The file does have WIDTH=2, so a 2 here would mean the letter
  // had been folded to a plain I.
  EXPECT_EQ(GetProfileInt(path, "Settings", "W\u0130DTH", 0), 0);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), 4);  // "[SETTİNGS]" is not it
}

// ---- Files that are not plain profiles ------------------------------------------------------

TEST_F(ProfileTest, MissingOrUnreadablePathsGiveTheDefault) {
  EXPECT_EQ(GetProfileInt(PathOf("absent.INI"), "Settings", "xpos", 5), 5);
  EXPECT_EQ(GetProfileInt(std::string(), "Settings", "xpos", 6), 6);
  // A folder can be opened for reading on Linux and only fails when it is read, so this takes a
  // different path from the absent file above.
  ASSERT_TRUE(fs::create_directory(PathOf("folder.INI")));
  EXPECT_EQ(GetProfileInt(PathOf("folder.INI"), "Settings", "xpos", 7), 7);
}

// A plain open of a FIFO waits until something opens the other end, which nothing does here, so a
// reader or writer that opened it that way would hang the test instead of failing it.
TEST_F(ProfileTest, FifoReadsAsDefaultWithoutBlocking) {
  ASSERT_EQ(mkfifo(PathOf("fifo.INI").c_str(), 0600), 0);
  EXPECT_EQ(GetProfileInt(PathOf("fifo.INI"), "Settings", "xpos", 3), 3);
  EXPECT_FALSE(WriteProfileInts(PathOf("fifo.INI"), "Settings", {{"xpos", 1}}));
}

TEST_F(ProfileTest, OversizedFileIsNeitherReadNorRewritten) {
  std::string bytes("[Settings]\nxpos=5\n");
  // The 18 bytes of section and key come on top of a full limit's worth of filler. The key at the
  // head is well formed, so reading 0 shows that the file is refused as a whole, not cut at the
  // limit.
  bytes.append(kMaxProfileBytes, 'z');
  const std::string path = WriteFixture(bytes);
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 0);
  EXPECT_FALSE(WriteProfileInts(path, "Settings", {{"xpos", 1}}));
  EXPECT_EQ(Contents(path), bytes);
}

TEST_F(ProfileTest, BinaryGarbageBeforeTheSectionIsKept) {
  std::mt19937 random(4);  // fixed seed: the same garbage every run
  std::string garbage;
  for (int i = 0; i < 200000; ++i) {
    garbage.push_back(static_cast<char>(random() & 0xFF));
  }
  std::replace(garbage.begin(), garbage.end(), '[', '#');  // no line may open a section
  // The leading LF ends whatever line the garbage stops in; without it "[Settings]" would not
  // stand at the start of a line.
  const std::string tail = "\n[Settings]\nxpos=5\nypos=6\n";
  const std::string path = WriteFixture(garbage + tail);
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 5);
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", -1}, {"ypos", 2}}));
  EXPECT_EQ(Contents(path), garbage + "\n[Settings]\nxpos=-1\nypos=2\n");
}

// ---- Writing --------------------------------------------------------------------------------

TEST_F(ProfileTest, SaveKeepsEveryOtherByteOfACrLfProfile) {
  // The xpos under [Colors] and the ypos under [Zeta] are decoys and must survive. In "XPos = 7
  // ; old" the key's spelling and the blank after "=" stay, but the rest of the line is the value,
  // so "; old" goes with the 7. The missing ypos is added straight after "other", the section's
  // last key, ahead of the blank line, and with the file's CRLF.
  const std::string path = WriteFixture(
      "; PALVENOR window position\r\n"
      "[Colors]\r\n"
      "xpos=999\r\n"
      "\r\n"
      "[settings]\r\n"
      "; where the window was\r\n"
      "XPos = 7   ; old\r\n"
      "other=keep me\r\n"
      "\r\n"
      "[Zeta]\r\n"
      "ypos=5\r\n");
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 120}, {"ypos", -35}}));
  EXPECT_EQ(Contents(path), std::string("; PALVENOR window position\r\n"
                                        "[Colors]\r\n"
                                        "xpos=999\r\n"
                                        "\r\n"
                                        "[settings]\r\n"
                                        "; where the window was\r\n"
                                        "XPos = 120\r\n"
                                        "other=keep me\r\n"
                                        "ypos=-35\r\n"
                                        "\r\n"
                                        "[Zeta]\r\n"
                                        "ypos=5\r\n"));
}

struct WriteCase {
  const char* name;
  const char* before;
  const char* after;  // after saving xpos=120, ypos=80
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class ProfileWriteTest : public ProfileTest, public ::testing::WithParamInterface<WriteCase> {};

// Comparing the whole file checks both halves of the rule: the two values arrive, and the
// remaining bytes stay as they were.
TEST_P(ProfileWriteTest, ChangesOnlyWhatItMust) {
  const std::string path = WriteFixture(GetParam().before);
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 120}, {"ypos", 80}}));
  EXPECT_EQ(Contents(path), std::string(GetParam().after));
}

// A missing key goes after the section's last key, before trailing comments and blank lines, or
// right under the header when the section is empty. An unterminated last line is ended first, so
// "xpos=1" at the end of a file does not run into "ypos=80". Quotes and trailing blanks belong to
// the old value and vanish, while a blank right after "=" stays: "ypos= 2 " becomes "ypos= 80".
// With duplicate sections ypos is added to the first, since a reader looks only there.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"EmptyFile", "", "[Settings]\nxpos=120\nypos=80\n"},
        WriteCase{"BothPresent", "[Settings]\nxpos=1\nypos=2\n", "[Settings]\nxpos=120\nypos=80\n"},
        WriteCase{"ValuesInQuotes", "[Settings]\nxpos=\"1\"\nypos= 2 \n",
                  "[Settings]\nxpos=120\nypos= 80\n"},
        WriteCase{"SectionAppendedLf", "[Other]\na=1\n",
                  "[Other]\na=1\n[Settings]\nxpos=120\nypos=80\n"},
        WriteCase{"SectionAppendedCrLf", "[Other]\r\na=1\r\n",
                  "[Other]\r\na=1\r\n[Settings]\r\nxpos=120\r\nypos=80\r\n"},
        WriteCase{"SectionAfterUnterminatedLine", "[Other]\na=1",
                  "[Other]\na=1\n[Settings]\nxpos=120\nypos=80\n"},
        WriteCase{"EmptySectionBeforeAnother", "[Settings]\n[Other]\na=1\n",
                  "[Settings]\nxpos=120\nypos=80\n[Other]\na=1\n"},
        WriteCase{"KeyAfterLastKeyNotAfterComment", "[Settings]\nypos=2\n; end\n\n[Other]\n",
                  "[Settings]\nypos=80\nxpos=120\n; end\n\n[Other]\n"},
        WriteCase{"UnterminatedLastKey", "[Settings]\nxpos=1", "[Settings]\nxpos=120\nypos=80\n"},
        WriteCase{"OtherKeysStay", "[Settings]\nzoom=3\nxpos=1\nlang=tr\n",
                  "[Settings]\nzoom=3\nxpos=120\nlang=tr\nypos=80\n"},
        WriteCase{"FirstOfDuplicates", "[Settings]\nxpos=1\n[Settings]\nxpos=2\nypos=3\n",
                  "[Settings]\nxpos=120\nypos=80\n[Settings]\nxpos=2\nypos=3\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, MissingFileAndFolderAreCreated) {
  // Neither "config" nor "sub" exists yet, so the save has to create two levels of folders before
  // the file.
  const std::string path = dir_.filePath("config/sub/palvenor.INI");
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 120}, {"ypos", 80}}));
  EXPECT_EQ(Contents(path), std::string("[Settings]\nxpos=120\nypos=80\n"));
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 120);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), 80);
}

// A new profile is an ordinary file of the user's: its mode comes from their umask (0666 less
// the umask), not a private 0600 of a temporary file; and the save leaves nothing else behind.
TEST_F(ProfileTest, NewProfileTakesTheUmask) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  for (const Case c : {Case{022, 0644}, Case{002, 0664}, Case{077, 0600}}) {
    // to_string writes the mask in decimal: octal 022, 002 and 077 become 18, 2 and 63, which
    // explains the file names expected at the end.
    const std::string path = PathOf("umask" + std::to_string(c.umask) + ".INI");
    const mode_t previous = umask(c.umask);
    const bool saved = WriteProfileInts(path, "Settings", {{"xpos", 1}});
    // The umask belongs to the whole process. It goes back before the first assertion, because a
    // fatal one would leave the test with the changed mask still in force.
    umask(previous);
    ASSERT_TRUE(saved);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // st_mode also carries the file type; the mask keeps just the permission bits and the set-id
    // and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, c.mode) << "umask " << std::oct << c.umask;
  }
  EXPECT_EQ(FilesIn(dir_.path()),
            (std::vector<std::string>{"umask18.INI", "umask2.INI", "umask63.INI"}));
}

// INT_MIN has no positive counterpart in an int, so code that negated it to write its digits, or
// built 2147483648 in an int before applying the sign, would overflow.
TEST_F(ProfileTest, ExtremeValuesRoundTrip) {
  const std::string path = PathOf("palvenor.INI");
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", INT_MIN}, {"ypos", INT_MAX}}));
  EXPECT_EQ(Contents(path), std::string("[Settings]\nxpos=-2147483648\nypos=2147483647\n"));
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), INT_MIN);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), INT_MAX);
}

TEST_F(ProfileTest, ParentThatIsAFileFailsWithoutHarm) {
  // A regular file stands where the path needs a folder, so the folder can neither be created nor
  // entered.
  const std::string blocker = WriteFixture("not a folder\n", "blocker");
  EXPECT_FALSE(WriteProfileInts(blocker + "/palvenor.INI", "Settings", {{"xpos", 1}, {"ypos", 2}}));
  EXPECT_EQ(Contents(blocker), std::string("not a folder\n"));
}

TEST_F(ProfileTest, DirectoryInPlaceOfTheFileFails) {
  ASSERT_TRUE(fs::create_directory(PathOf("palvenor.INI")));
  EXPECT_FALSE(WriteProfileInts(PathOf("palvenor.INI"), "Settings", {{"xpos", 1}}));
  EXPECT_TRUE(fs::is_directory(PathOf("palvenor.INI")));
}

// As root these run as "nobody" (see RunWithoutRoot): root itself writes anywhere.
TEST_F(ProfileTest, ReadOnlyFolderFailsWithoutHarm) {
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  // The body can run in a child process, where a failed EXPECT would not reach this one. The
  // checks are therefore collected as text and judged after the call.
  const std::string complaints = test::RunWithoutRoot(dir_.path(), [&] {
    test::Complaints complaints;
    const char* folder = dir_.path().c_str();
    // Mode 0500 lets the folder be listed and entered but not have entries added, removed or
    // renamed. The profile's own mode is untouched, so a save that needs a new file beside it has
    // to fail here.
    complaints.Expect(chmod(folder, 0500) == 0, "cannot make the folder read-only");
    complaints.Expect(!WriteProfileInts(path, "Settings", {{"xpos", 5}, {"ypos", 6}}),
                      "saving over the profile claimed success");
    complaints.Expect(!WriteProfileInts(PathOf("new.INI"), "Settings", {{"xpos", 5}}),
                      "creating a profile claimed success");
    // Write permission returns so that the files in the folder can be deleted again.
    chmod(folder, 0700);
    complaints.Expect(Contents(path) == "[Settings]\nxpos=1\nypos=2\n", "the profile changed");
    complaints.Expect(!fs::exists(PathOf("new.INI")), "a new profile appeared");
    return complaints.Text();
  });
  EXPECT_EQ(complaints, "");
}

TEST_F(ProfileTest, ReadOnlyFileIsLeftAlone) {
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  // The folder stays writable, and renaming a new file over this one would need only the folder's
  // permission. The refusal must therefore come from looking at the file's own mode.
  ASSERT_EQ(chmod(path.c_str(), 0400), 0);
  const std::string complaints = test::RunWithoutRoot(dir_.path(), [&] {
    test::Complaints complaints;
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

// ---- Size limit -----------------------------------------------------------------------------

// `size` bytes of comment lines, the last ending in LF: no section, no key.
std::string CommentBytes(std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) {
    // Each round adds exactly `line` bytes: a semicolon, line - 2 fillers and an LF. A size of
    // 2500 gives lines of 1000, 1000 and 500. The size must not leave a last line of one byte,
    // since line - 2 is unsigned and would wrap to a huge count; a size of 0 gives an empty
    // string.
    const std::size_t line = std::min<std::size_t>(size - bytes.size(), 1000);
    bytes += ';' + std::string(line - 2, 'z') + '\n';
  }
  return bytes;
}

struct LimitCase {
  const char* name;
  std::string before;
  // False also means that the file must keep its old bytes exactly.
  bool saved;  // saving xpos=120, ypos=80
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class ProfileLimitTest : public ProfileTest, public ::testing::WithParamInterface<LimitCase> {};

// Appending "[Settings]\nxpos=120\nypos=80\n" adds 11 + 9 + 8 = 28 bytes; replacing "xpos=1"
// and "ypos=2" by "xpos=120" and "ypos=80" adds 2 + 1 = 3.
TEST_P(ProfileLimitTest, WritesOnlyWhatTheReaderAccepts) {
  const LimitCase& c = GetParam();
  const std::string path = WriteFixture(c.before);
  EXPECT_EQ(WriteProfileInts(path, "Settings", {{"xpos", 120}, {"ypos", 80}}), c.saved);
  const std::string after = Contents(path);
  if (c.saved) {
    // A file that passed the limit would be refused by the next read, and the saved values would
    // be lost to it. The two reads below confirm that the result is still accepted.
    EXPECT_LE(after.size(), kMaxProfileBytes);
    EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 120);
    EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), 80);
  } else {
    // EXPECT_TRUE on the comparison keeps two nearly limit-sized texts out of the failure message;
    // the size is enough to tell what happened.
    EXPECT_TRUE(after == c.before) << "the file changed; now " << after.size() << " bytes";
  }
}

const std::string kShortKeys = "[Settings]\nxpos=1\nypos=2\n";  // 25 bytes

// What counts is the size after the save. Limit - 28 plus 28 lands exactly on the limit and is
// saved; limit - 27 ends one byte over and is refused. With kShortKeys the file starts at limit -
// 3 and grows by 3 to the limit, or starts at limit - 2 and ends one over. In the last row the
// head is 28 bytes and 999 and 99 are as wide as 120 and 80, so a file already at the limit can
// still be saved.
INSTANTIATE_TEST_SUITE_P(
    Boundary, ProfileLimitTest,
    ::testing::Values(
        LimitCase{"AppendedReachesTheLimit", CommentBytes(kMaxProfileBytes - 28), true},
        LimitCase{"AppendedOneByteOver", CommentBytes(kMaxProfileBytes - 27), false},
        LimitCase{"OneByteUnderTheLimitGrows", CommentBytes(kMaxProfileBytes - 1), false},
        LimitCase{"AtTheLimitValuesGrowToIt", kShortKeys + CommentBytes(kMaxProfileBytes - 3 - 25),
                  true},
        LimitCase{"ValuesGrowOneByteOver", kShortKeys + CommentBytes(kMaxProfileBytes - 2 - 25),
                  false},
        LimitCase{"SameSizeAtTheLimit",
                  "[Settings]\nxpos=999\nypos=99\n" + CommentBytes(kMaxProfileBytes - 28), true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Owner and leftovers --------------------------------------------------------------------

// Root saving a user's profile (sudo, a root shell with the user's HOME) leaves it the user's.
TEST_F(ProfileTest, RootKeepsTheOwnerGroupAndModeOfTheFile) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can make a file of another user";
  }
  // chown takes plain numbers, so the test does not depend on accounts with these ids existing.
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNogroup = 65534;
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  const char* name = path.c_str();
  ASSERT_EQ(chown(name, kNobody, kNogroup), 0);
  // Mode 0640 differs from the 0600 of a private temporary file and from the 0644 that a umask of
  // 022 gives, so finding it again after the save points to a mode taken from the old file.
  ASSERT_EQ(chmod(name, 0640), 0);
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 5}, {"ypos", 6}}));
  struct stat after {};
  ASSERT_EQ(stat(name, &after), 0);
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_gid, kNogroup);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(Contents(path), std::string("[Settings]\nxpos=5\nypos=6\n"));
}

// A user who may write into a folder but does not own the profile in it cannot give a new file
// that owner: the profile stays as it is, rather than becoming the saver's.
TEST_F(ProfileTest, ProfileOfAnotherOwnerIsLeftAlone) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to hand the folder and the file to different users";
  }
  ASSERT_TRUE(fs::create_directory(PathOf("shared")));
  const std::string folder = PathOf("shared");
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=2\n", "shared/palvenor.INI");
  // The last digit of each mode gives other users full use of the folder, and reading and writing
  // of the profile. Permissions thus do not stand in the way, and ownership is left as the reason
  // to refuse.
  ASSERT_EQ(chmod(folder.c_str(), 0707), 0);
  ASSERT_EQ(chmod(path.c_str(), 0606), 0);
  // The child is "nobody"; the folder and the profile in it stay root's.
  const std::string complaints = test::RunWithoutRoot(dir_.path(), [&] {
    test::Complaints complaints;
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

void Age(const std::string& path, std::int64_t seconds) {
  // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
  // time, moved back by `seconds` from now.
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(ProfileTest, StaleSaveLeftoversAreRemovedAndNothingElse) {
  const std::string profile = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  struct Entry {
    const char* name;
    std::int64_t ageSeconds;
    bool removed;
  };
  // A leftover is the profile's full name, a dot and exactly six ASCII letters or digits, and it
  // must be old enough. The rows that stay each break one part of that. Adding 60 to the constant
  // keeps the second row just past the threshold even if the constant changes.
  const Entry entries[] = {
      {"palvenor.INI.LzFZTT", 3600, true},
      {"palvenor.INI.a1B2c3", kStaleSaveLeftoverSeconds + 60, true},
      {"palvenor.INI.tnFtMa", 60, false},     // another instance may be saving
      {"palvenor.INI.backup1", 3600, false},  // seven characters
      {"palvenor.INI.ab-c12", 3600, false},   // not a letter or digit
      {"palvenor.INI~", 3600, false},
      {"coils.INI.LzFZTT", 3600, false},  // another profile's
      {"xpalvenor.INI.LzFZTT", 3600, false},
  };
  for (const Entry& e : entries) {
    WriteFixture("[Settings]\nxpos=9\nypos=9\n", e.name);
    Age(PathOf(e.name), e.ageSeconds);
  }
  // The profile is made old as well, so its survival cannot be put down to being recent.
  Age(profile, 3600);
  ASSERT_TRUE(fs::create_directory(PathOf("palvenor.INI.Dir123")));
  EXPECT_EQ(RemoveStaleSaveLeftovers(profile), 2);
  // A file must exist exactly when it is not marked as removed, hence the NE between the two
  // flags.
  for (const Entry& e : entries) EXPECT_NE(fs::exists(PathOf(e.name)), e.removed) << e.name;
  EXPECT_EQ(Contents(profile), std::string("[Settings]\nxpos=1\nypos=2\n"));
  EXPECT_TRUE(fs::is_directory(PathOf("palvenor.INI.Dir123")));
  // An empty path and a folder that does not exist are ordinary input: nothing is removed and the
  // count is 0.
  EXPECT_EQ(RemoveStaleSaveLeftovers(std::string()), 0);
  EXPECT_EQ(RemoveStaleSaveLeftovers(PathOf("missing/palvenor.INI")), 0);
}

// A profile kept elsewhere (a dotfiles folder) and linked in: saved through the link.
TEST_F(ProfileTest, LinkedProfileIsSavedWhereTheLinkPoints) {
  ASSERT_TRUE(fs::create_directory(PathOf("dotfiles")));
  const std::string target =
      WriteFixture("; mine\n[Settings]\nxpos=1\nypos=2\n", "dotfiles/palvenor.INI");
  const std::string link = PathOf("palvenor.INI");
  fs::create_symlink(target, link);
  EXPECT_EQ(GetProfileInt(link, "Settings", "xpos", 0), 1);
  ASSERT_TRUE(WriteProfileInts(link, "Settings", {{"xpos", 5}, {"ypos", 6}}));
  // A save that renamed its new file onto the link itself would leave a regular file here, and
  // read_symlink would throw.
  EXPECT_EQ(fs::read_symlink(link).string(), target);
  EXPECT_EQ(Contents(target), std::string("; mine\n[Settings]\nxpos=5\nypos=6\n"));
}

// The second save has to find the lines the first one rewrote, although their lengths have
// changed, and replace them without adding a second pair.
TEST_F(ProfileTest, TwoWritersInTurnLastOneWins) {
  const std::string path = WriteFixture("; mine\n[Settings]\nxpos=0\nypos=0\n");
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 10}, {"ypos", 20}}));
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", -30}, {"ypos", 40}}));
  EXPECT_EQ(Contents(path), std::string("; mine\n[Settings]\nxpos=-30\nypos=40\n"));
}

TEST_F(ProfileTest, ConcurrentWritersNeverLeaveATornFile) {
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=1\n");
  const std::string first("[Settings]\nxpos=1\nypos=1\n");
  // The two possible texts differ in length, 25 and 35 bytes, so a half-written file, or a short
  // text laid over a long one without truncation, equals neither.
  const std::string second("[Settings]\nxpos=-22222\nypos=-22222\n");
  auto writer = [&](int value) {
    for (int i = 0; i < 40; ++i) {
      // The result is not checked: this test asks only that whatever is on disk is whole, not that
      // each save gets through.
      WriteProfileInts(path, "Settings", {{"xpos", value}, {"ypos", value}});
    }
  };
  std::thread a(writer, 1);
  std::thread b(writer, -22222);
  int torn = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string seen = Contents(path);
    // Contents gives its marker for a missing file, so a moment in which the profile does not
    // exist under its name counts as torn too.
    torn += (seen != first && seen != second) ? 1 : 0;
  }
  // Both threads must be joined before they go out of scope, because destroying a joinable
  // std::thread ends the program.
  a.join();
  b.join();
  EXPECT_EQ(torn, 0);
  const std::string last = Contents(path);
  // Which thread saves last is up to the scheduler, so either text is right.
  EXPECT_TRUE(last == first || last == second) << last;
}

TEST(ProfilePathTest, UsesTheUserConfigurationFolder) {
  const test::ScopedEnv home("HOME", "/tmp/palvenor-home-test");
  {
    // Both variables are set here, which shows that XDG_CONFIG_HOME takes precedence over HOME.
    // The inner scope ends this setting before the fallback is tried.
    const test::ScopedEnv config("XDG_CONFIG_HOME", "/tmp/palvenor-config-test");
    EXPECT_EQ(ProfilePath("palvenor.INI"), "/tmp/palvenor-config-test/palvenor.INI");
  }
  // The variable has to be absent for the fallback to ~/.config, and the session running the tests
  // may well have set it. The upper-case name in the next check shows that the file name is used
  // as given.
  const test::ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(ProfilePath("PALVENOR.INI"), "/tmp/palvenor-home-test/.config/PALVENOR.INI");
}

}  // namespace
}  // namespace palvenor
