// The profile's byte rules: what reads as a value, what a save changes and keeps, the size limit
// that reading and writing share, and leftovers of killed saves. The same on every platform.
#include "profile/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "profile/profile_file.h"
#include "tests/common/scoped_environment.h"
#include "tests/profile/profile_fixture.h"

namespace palvenor {
namespace {

using test::CProfileTest;
using test::FilesIn;
namespace fs = std::filesystem;

// ---- Reading values -------------------------------------------------------------------------

struct ValueCase {
  // Placed straight behind "xpos=" up to the line end, so leading blanks, tabs and quotes in it
  // reach the reader unchanged.
  const char* text;
  int expected;
};

// gtest builds a new fixture object for each case, so the cases share no folder and can all write
// the same palvenor.INI.
class CProfileValueTest : public CProfileTest, public ::testing::WithParamInterface<ValueCase> {};

// Digits are read up to the first character that is none: "0x1F" stops at the x and gives 0, "3.9"
// gives 3. One pair of quotes around the value is dropped first. The sign takes part in the wrap:
// 4294967295 is 2^32 - 1, so "-4294967295" is 1 - 2^32, which is 1 modulo 2^32.
TEST_P(CProfileValueTest, ReadsSignAndLeadingDigits) {
  const ValueCase& c = GetParam();
  const std::string path = WriteFixture(std::string("[Settings]\nxpos=") + c.text + "\n");
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), c.expected) << "value text: " << c.text;
}

// Overflowing numbers wrap modulo 2^32 like the old 32-bit reader:
// 4294967297 = 2^32 + 1; 99999999999 - 23 * 2^32 = 1215752191; 2^31 wraps to -2^31.
INSTANTIATE_TEST_SUITE_P(
    OddValues, CProfileValueTest,
    ::testing::Values(ValueCase{"120", 120}, ValueCase{" 12abc", 12}, ValueCase{"-35", -35},
                      ValueCase{"+7", 7}, ValueCase{"abc", 0}, ValueCase{"\t 42 \t", 42},
                      ValueCase{"007", 7}, ValueCase{"12 34", 12}, ValueCase{"- 5", 0},
                      ValueCase{"0x1F", 0}, ValueCase{"3.9", 3}, ValueCase{"\"15\"", 15},
                      ValueCase{"'-8'", -8}, ValueCase{"2147483647", INT_MAX},
                      ValueCase{"-2147483648", INT_MIN}, ValueCase{"2147483648", INT_MIN},
                      ValueCase{"4294967297", 1}, ValueCase{"-4294967295", 1},
                      ValueCase{"99999999999", 1215752191}));

// A value of blanks alone counts as empty, like no value at all. The two defaults are nonzero and
// differ, which tells a returned default from a parsed 0.
TEST_F(CProfileTest, EmptyValueGivesTheDefault) {
  const std::string path = WriteFixture("[Settings]\nxpos=\nypos=   \n");
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 9), 9);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", -4), -4);
}

// ---- Finding the section and key ------------------------------------------------------------

struct LookupCase {
  // Becomes the end of the gtest test name through the lambda below, so it must be unique in the
  // table and hold only letters, digits and underscores.
  const char* name;
  // The whole file. Being a C string it ends at its first NUL, so a case that needs a NUL byte
  // belongs in the encoding table, which uses std::string.
  const char* file;
  int expected;  // the default is 77
};

// gtest finds this overload by the argument's type and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class CProfileLookupTest : public CProfileTest, public ::testing::WithParamInterface<LookupCase> {};

// 77 is a value in none of the files, so getting it back proves that the key was not found, not
// merely that a wrong line was read.
TEST_P(CProfileLookupTest, FindsSettingsXpos) {
  const std::string path = WriteFixture(GetParam().file);
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 77), GetParam().expected);
}

// Names match by ASCII case alone: the dotted capital I (C4 B0), the dotless small i (C4 B1) and
// the long s (C5 BF) equal no ASCII letter. The search ends with the first section of the right
// name, even when only a later duplicate holds the key. The LongS literal is split because "\xBFe"
// would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Names, CProfileLookupTest,
    ::testing::Values(
        LookupCase{"Plain", "[Settings]\nxpos=1\n", 1},
        LookupCase{"UpperCase", "[SETTINGS]\nXPOS=2\n", 2},
        LookupCase{"MixedCase", "[sEtTiNgS]\nXpOs=3\n", 3},
        LookupCase{"BlanksAroundNames", "  [ Settings ]  \n\t xpos \t= 4\n", 4},
        LookupCase{"CrLf", "[Settings]\r\nxpos=5\r\n", 5},
        LookupCase{"CrOnly", "[Settings]\rxpos=21\r", 21},
        LookupCase{"CrOnlyLaterSection", "[Other]\rxpos=1\r[Settings]\rypos=2\rxpos=22", 22},
        LookupCase{"MixedLineEnds", "[Other]\r\nxpos=1\n[Settings]\rypos=2\r\nxpos=23\n", 23},
        LookupCase{"CrOnlyOtherSectionAfter", "[Settings]\rypos=2\r[Other]\rxpos=24\r", 77},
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

TEST_F(CProfileTest, TurkishLocaleDoesNotChangeMatching) {
  const test::CScopedLocale turkish("tr_TR.UTF-8");
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 locale not installed";
  const std::string path =
      WriteFixture("[SETT\xC4\xB0NGS]\nypos=3\n[SETTINGS]\nXPOS=1\nWIDTH=2\nypos=4\n");
  EXPECT_EQ(GetProfileInt(path, "settings", "xpos", 0), 1);
  EXPECT_EQ(GetProfileInt(path, "Settings", "XpOs", 0), 1);
  EXPECT_EQ(GetProfileInt(path, "Settings", "width", 0), 2);
  // The same rule for keys, with the odd letter on the asking side: the file's WIDTH must not
  // answer to it.
  EXPECT_EQ(GetProfileInt(path, "Settings", "W\u0130DTH", 0), 0);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), 4);  // "[SETTİNGS]" is not it
}

// ---- Files that are not plain profiles ------------------------------------------------------

TEST_F(CProfileTest, MissingOrUnreadablePathsGiveTheDefault) {
  // A missing file, an empty path and a folder in the file's place are all treated as a profile
  // without the key: the caller's default comes back.
  EXPECT_EQ(GetProfileInt(PathOf("absent.INI"), "Settings", "xpos", 5), 5);
  EXPECT_EQ(GetProfileInt(std::string(), "Settings", "xpos", 6), 6);
  ASSERT_TRUE(fs::create_directory(PathOf("folder.INI")));
  EXPECT_EQ(GetProfileInt(PathOf("folder.INI"), "Settings", "xpos", 7), 7);
}

// The first 18 bytes are a good section and key, and the filler takes the file 18 bytes past the
// limit. The reader must refuse the file as a whole: reading just a head of it would find the 5.
// The writer must refuse it too, since rewriting from a partial read would lose the rest.
TEST_F(CProfileTest, OversizedFileIsNeitherReadNorRewritten) {
  std::string bytes("[Settings]\nxpos=5\n");
  bytes.append(MAX_PROFILE_BYTES, 'z');
  const std::string path = WriteFixture(bytes);
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 0);
  EXPECT_FALSE(WriteProfileInts(path, "Settings", {{"xpos", 1}}));
  EXPECT_EQ(Contents(path), bytes);
}

// The seed matters beyond repeatability: a file that happened to start with FF FE would be taken
// for UTF-16, as the encoding cases below show, and this test would then check something else.
TEST_F(CProfileTest, BinaryGarbageBeforeTheSectionIsKept) {
  std::mt19937 random(4);  // fixed seed: the same garbage every run
  std::string garbage;
  for (int i = 0; i < 200000; ++i) {
    garbage.push_back(static_cast<char>(random() & 0xFF));
  }
  std::replace(garbage.begin(), garbage.end(), '[', '#');  // no line may open a section
  // The leading LF puts the header at the start of a line of its own, whatever byte the garbage
  // ends with.
  const std::string tail = "\n[Settings]\nxpos=5\nypos=6\n";
  const std::string path = WriteFixture(garbage + tail);
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 5);
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", -1}, {"ypos", 2}}));
  EXPECT_EQ(Contents(path), garbage + "\n[Settings]\nxpos=-1\nypos=2\n");
}

// ---- Writing --------------------------------------------------------------------------------

TEST_F(CProfileTest, SaveKeepsEveryOtherByteOfACrLfProfile) {
  // xpos in [Colors] and ypos in [Zeta] are decoys that must stay. In "XPos = 7   ; old" the key's
  // spelling and the blanks around '=' survive, but everything after them is the value, so "; old"
  // goes with the 7. The missing ypos lands behind "other=keep me", the section's last key line,
  // and so ahead of the blank line.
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

// The lookup table's rules for names and for NUL bytes hold here too.
struct WriteCase {
  const char* name;
  const char* before;
  const char* after;  // after saving xpos=120, ypos=80
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class CProfileWriteTest : public CProfileTest, public ::testing::WithParamInterface<WriteCase> {};

// Comparing whole files catches a stray change anywhere, and reading back catches a key written
// where the first-section, first-key rule of the reader would not find it.
TEST_P(CProfileWriteTest, ChangesOnlyWhatItMust) {
  const std::string path = WriteFixture(GetParam().before);
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 120}, {"ypos", 80}}));
  EXPECT_EQ(Contents(path), std::string(GetParam().after));
  // The keys land where reading finds them.
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 120);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), 80);
}

// An existing key is replaced in place; a missing one goes behind the section's last key line, or
// right under the header if there is none. So in KeyAfterLastKeyNotAfterComment xpos ends up after
// ypos although the caller lists it first. In FirstOfDuplicates the second section's ypos=3 does
// not count as present, because reading stops at the first section: ypos=80 is added there and the
// 3 stays.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CProfileWriteTest,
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
                  "[Settings]\nxpos=120\nypos=80\n[Settings]\nxpos=2\nypos=3\n"},
        // Classic Mac line ends: read as lines, and new lines end the same way.
        WriteCase{"CrOnlyValuesReplaced", "[Settings]\rxpos=1\rypos=2\r",
                  "[Settings]\rxpos=120\rypos=80\r"},
        WriteCase{"CrOnlyKeyAdded", "[Settings]\rxpos=1\r[Other]\ra=1\r",
                  "[Settings]\rxpos=120\rypos=80\r[Other]\ra=1\r"},
        WriteCase{"CrOnlySectionAppended", "[Other]\ra=1\r",
                  "[Other]\ra=1\r[Settings]\rxpos=120\rypos=80\r"},
        WriteCase{"CrOnlyUnterminated", "[Other]\ra=1",
                  "[Other]\ra=1\r[Settings]\rxpos=120\rypos=80\r"},
        // A new line ends as the one before it: after "ypos=2\n" an LF, which keeps the blank
        // line below apart (a CR there would pair with its LF).
        WriteCase{"MixedEndsFollowTheLineBefore", "[Settings]\rypos=2\n\n[Other]\r",
                  "[Settings]\rypos=80\nxpos=120\n\n[Other]\r"},
        WriteCase{"CrLfFileWithAnLfKeyLine", "[Settings]\r\nxpos=1\n",
                  "[Settings]\r\nxpos=120\nypos=80\n"},
        // Found by fuzzing: a file ending in a lone CR. That CR ends its last line, and no new
        // LF may pair with it. "[Settings\r" is a section line: the name runs to the line end.
        WriteCase{"UnclosedSectionIsTheSection", "[Other]\n[Settings\r",
                  "[Other]\n[Settings\rxpos=120\rypos=80\r"},
        WriteCase{"CrOnlyFileStaysCrOnly", "[Settings]\rxpos=5\r",
                  "[Settings]\rxpos=120\rypos=80\r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CProfileTest, MissingFileAndFolderAreCreated) {
  // Two folder levels are missing, so creating just the last one would not be enough. With no
  // earlier line to copy, the new file ends its lines in a plain LF on any platform.
  const std::string path = m_dir.FilePath("config/sub/palvenor.INI");
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 120}, {"ypos", 80}}));
  EXPECT_EQ(Contents(path), std::string("[Settings]\nxpos=120\nypos=80\n"));
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 120);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), 80);
}

// INT_MIN is the hard one: its magnitude 2147483648 does not fit an int, so code that takes the
// digits and the sign apart in int arithmetic would overflow.
TEST_F(CProfileTest, ExtremeValuesRoundTrip) {
  const std::string path = PathOf("palvenor.INI");
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", INT_MIN}, {"ypos", INT_MAX}}));
  EXPECT_EQ(Contents(path), std::string("[Settings]\nxpos=-2147483648\nypos=2147483647\n"));
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), INT_MIN);
  EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), INT_MAX);
}

// The folder part of the path names a regular file, so no folder can be made there. The save has
// to report failure and must not clear the file out of its way.
TEST_F(CProfileTest, ParentThatIsAFileFailsWithoutHarm) {
  const std::string blocker = WriteFixture("not a folder\n", "blocker");
  EXPECT_FALSE(WriteProfileInts(blocker + "/palvenor.INI", "Settings", {{"xpos", 1}, {"ypos", 2}}));
  EXPECT_EQ(Contents(blocker), std::string("not a folder\n"));
}

TEST_F(CProfileTest, DirectoryInPlaceOfTheFileFails) {
  ASSERT_TRUE(fs::create_directory(PathOf("palvenor.INI")));
  EXPECT_FALSE(WriteProfileInts(PathOf("palvenor.INI"), "Settings", {{"xpos", 1}}));
  EXPECT_TRUE(fs::is_directory(PathOf("palvenor.INI")));
}

// ---- Size limit -----------------------------------------------------------------------------

// `size` bytes of comment lines, the last ending in LF: no section, no key.
std::string CommentBytes(std::size_t size) {
  // Built from lines of at most 1000 bytes: a size of 2500 gives lines of 1000, 1000 and 500, and
  // 0 gives an empty string.
  std::string bytes;
  while (bytes.size() < size) {
    // The count includes the ';' and the LF, hence the line - 2 below. A last line of one byte has
    // no room for both, and the unsigned subtraction would wrap, so `size` must not leave a
    // remainder of 1 when divided by 1000.
    const std::size_t line = std::min<std::size_t>(size - bytes.size(), 1000);
    bytes += ';' + std::string(line - 2, 'z') + '\n';
  }
  return bytes;
}

struct LimitCase {
  const char* name;
  std::string before;
  // True if the result still fits in MAX_PROFILE_BYTES; false means that the save must be refused
  // and `before` left as it was.
  bool saved;  // saving xpos=120, ypos=80
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class CProfileLimitTest : public CProfileTest, public ::testing::WithParamInterface<LimitCase> {};

// Appending "[Settings]\nxpos=120\nypos=80\n" adds 11 + 9 + 8 = 28 bytes; replacing "xpos=1"
// and "ypos=2" by "xpos=120" and "ypos=80" adds 2 + 1 = 3.
TEST_P(CProfileLimitTest, WritesOnlyWhatTheReaderAccepts) {
  // Were the writer's limit higher than the reader's, a save could succeed and leave a profile
  // that reads as nothing but defaults from then on.
  const LimitCase& c = GetParam();
  const std::string path = WriteFixture(c.before);
  EXPECT_EQ(WriteProfileInts(path, "Settings", {{"xpos", 120}, {"ypos", 80}}), c.saved);
  const std::string after = Contents(path);
  if (c.saved) {
    EXPECT_LE(after.size(), MAX_PROFILE_BYTES);
    EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", 0), 120);
    EXPECT_EQ(GetProfileInt(path, "Settings", "ypos", 0), 80);
  } else {
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps two strings of about MAX_PROFILE_BYTES
    // out of the failure message; the size is enough to see what happened.
    EXPECT_TRUE(after == c.before) << "the file changed; now " << after.size() << " bytes";
  }
}

const std::string SHORT_KEYS = "[Settings]\nxpos=1\nypos=2\n";  // 25 bytes

// What counts is the size after the save. AtTheLimitValuesGrowToIt starts at 25 + (MAX - 3 - 25) =
// MAX - 3 bytes and grows by 3 to exactly MAX; ValuesGrowOneByteOver starts at MAX - 2 and would
// reach MAX + 1. SameSizeAtTheLimit starts at MAX (28 + MAX - 28) and may still be saved, since
// 999 to 120 and 99 to 80 change no length.
INSTANTIATE_TEST_SUITE_P(
    Boundary, CProfileLimitTest,
    ::testing::Values(
        LimitCase{"AppendedReachesTheLimit", CommentBytes(MAX_PROFILE_BYTES - 28), true},
        LimitCase{"AppendedOneByteOver", CommentBytes(MAX_PROFILE_BYTES - 27), false},
        LimitCase{"OneByteUnderTheLimitGrows", CommentBytes(MAX_PROFILE_BYTES - 1), false},
        LimitCase{"AtTheLimitValuesGrowToIt", SHORT_KEYS + CommentBytes(MAX_PROFILE_BYTES - 3 - 25),
                  true},
        LimitCase{"ValuesGrowOneByteOver", SHORT_KEYS + CommentBytes(MAX_PROFILE_BYTES - 2 - 25),
                  false},
        LimitCase{"SameSizeAtTheLimit",
                  "[Settings]\nxpos=999\nypos=99\n" + CommentBytes(MAX_PROFILE_BYTES - 28), true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Encodings ------------------------------------------------------------------------------

// ASCII text as UTF-16 code units, little- or big-endian, each byte pair written out here.
std::string Utf16(std::string_view ascii, bool bigEndian = false) {
  std::string bytes;
  for (char c : ascii) {
    // An ASCII character's high byte is zero, and the byte order decides which side it goes: '['
    // is 5B 00 in little-endian and 00 5B in big-endian. Other characters do not fit this scheme,
    // so the cases splice them in as raw bytes.
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// The texts are std::string because they hold NUL bytes. A literal with a NUL inside needs its
// length spelled out, and that length must follow an edit: in NulAfterTheStart it is 4 + 11 + 7 =
// 22 before the save and 7 more, 29, after it.
struct EncodingCase {
  const char* name;
  std::string before;  // the file as the user left it
  int xpos;            // what it reads as
  // The same bytes as `before` mark a file that must be refused.
  std::string after;   // after saving xpos=7, ypos=8
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class CProfileEncodingTest : public CProfileTest,
                             public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(CProfileEncodingTest, ReadsTheTextAndKeepsTheForm) {
  const EncodingCase& c = GetParam();
  const std::string path = WriteFixture(c.before);
  // The default of -1 is no case's stored value, so an `xpos` of -1 in the table means that the
  // file was not read as a profile at all.
  EXPECT_EQ(GetProfileInt(path, "Settings", "xpos", -1), c.xpos);
  // The expected return value is derived: a save succeeds exactly where the table shows changed
  // bytes. A case that already held xpos=7 and ypos=8 would wrongly be expected to fail here.
  EXPECT_EQ(WriteProfileInts(path, "Settings", {{"xpos", 7}, {"ypos", 8}}), c.after != c.before);
  EXPECT_EQ(Contents(path), c.after);
}

// U+015F (s with cedilla) is C5 9F in UTF-8, 5F 01 in UTF-16LE, 01 5F in UTF-16BE.
INSTANTIATE_TEST_SUITE_P(
    Forms, CProfileEncodingTest,
    ::testing::Values(
        EncodingCase{"Utf8Mark", "\xEF\xBB\xBF[Settings]\r\nxpos=150\r\n", 150,
                     "\xEF\xBB\xBF[Settings]\r\nxpos=7\r\nypos=8\r\n"},
        EncodingCase{"Utf16LittleEndian",
                     "\xFF\xFE" + Utf16("; ") + std::string("\x5F\x01", 2) +
                         Utf16("\r\n[Settings]\r\nxpos=150\r\nypos=100\r\n"),
                     150,
                     "\xFF\xFE" + Utf16("; ") + std::string("\x5F\x01", 2) +
                         Utf16("\r\n[Settings]\r\nxpos=7\r\nypos=8\r\n")},
        EncodingCase{
            "Utf16BigEndian",
            "\xFE\xFF" + std::string("\x01\x5F", 2) + Utf16("\r\n[Settings]\r\nxpos=-3\r\n", true),
            -3,
            "\xFE\xFF" + std::string("\x01\x5F", 2) +
                Utf16("\r\n[Settings]\r\nxpos=7\r\nypos=8\r\n", true)},
        // Not well-formed UTF-16: an odd byte count, a lone low surrogate. Left alone.
        EncodingCase{"Utf16OddLength", "\xFF\xFE" + Utf16("[Settings]\nxpos=5\n") + "x", -1,
                     "\xFF\xFE" + Utf16("[Settings]\nxpos=5\n") + "x"},
        EncodingCase{"Utf16LoneSurrogate",
                     "\xFF\xFE" + std::string("\x00\xDC", 2) + Utf16("\n[Settings]\nxpos=5\n"), -1,
                     "\xFF\xFE" + std::string("\x00\xDC", 2) + Utf16("\n[Settings]\nxpos=5\n")},
        // UTF-16 whose mark is missing, and UTF-32 behind its mark (FF FE 00 00): no UTF-8 lines
        // may be added to them. Left alone.
        EncodingCase{"Utf16LittleEndianWithoutMark", Utf16("[Settings]\r\nxpos=5\r\n"), -1,
                     Utf16("[Settings]\r\nxpos=5\r\n")},
        EncodingCase{"Utf16BigEndianWithoutMark", Utf16("; a\n[Settings]\nxpos=5\n", true), -1,
                     Utf16("; a\n[Settings]\nxpos=5\n", true)},
        EncodingCase{"Utf32WithMark", std::string("\xFF\xFE\0\0[\0\0\0x\0\0\0", 12), -1,
                     std::string("\xFF\xFE\0\0[\0\0\0x\0\0\0", 12)},
        EncodingCase{"Utf8MarkThenUtf16", "\xEF\xBB\xBF" + Utf16("[Settings]\nxpos=5\n"), -1,
                     "\xEF\xBB\xBF" + Utf16("[Settings]\nxpos=5\n")},
        // A NUL further on is a stray byte in a text, not a wider encoding: read and written.
        EncodingCase{"NulAfterTheStart", std::string("; \0\n[Settings]\nxpos=5\n", 22), 5,
                     std::string("; \0\n[Settings]\nxpos=7\nypos=8\n", 29)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- File rules -----------------------------------------------------------------------------

TEST(ProfileFileRulesTest, SplitPathFindsTheFolderAndTheName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // The root keeps its separator, since cutting it off would leave an empty folder name. A bare
  // name belongs to the current folder, ".", and a path ending in a separator has an empty name.
  const Case cases[] = {
      {"/home/u/.config/palvenor.INI", "/home/u/.config", "palvenor.INI"},
      {"/palvenor.INI", "/", "palvenor.INI"},
      {"palvenor.INI", ".", "palvenor.INI"},
      {"config/", "config", ""},
  };
  for (const Case& c : cases) {
    const FolderAndName split = SplitPath(c.path);
    EXPECT_EQ(split.folder, c.folder) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
  // Joining writes the first of PATH_SEPARATORS, so the order of that list matters, and adds none
  // when the folder already ends in one, as "/" does.
  EXPECT_EQ(JoinPath("/home/u", "palvenor.INI"),
            std::string("/home/u") + PATH_SEPARATORS.front() + "palvenor.INI");
  EXPECT_EQ(JoinPath("/", "palvenor.INI"), "/palvenor.INI");
}

TEST(ProfileFileRulesTest, WindowsPathsSplitAtEitherSeparator) {
  // On POSIX a backslash is an ordinary character in a file name, so splitting at it there would
  // be wrong.
  if (PATH_SEPARATORS.find('\\') == std::string_view::npos) {
    GTEST_SKIP() << "'\\' is no path separator here";
  }
  // The backslash has to stay: on Windows "C:" alone means the current folder of that drive, not
  // its root.
  const FolderAndName drive = SplitPath("C:\\palvenor.INI");
  EXPECT_EQ(drive.folder, "C:\\");
  EXPECT_EQ(drive.name, "palvenor.INI");
  // The split is at the last separator of either kind, and the ones before it are kept as written.
  const FolderAndName mixed = SplitPath("C:\\Users\\u/AppData\\Roaming\\palvenor.INI");
  EXPECT_EQ(mixed.folder, "C:\\Users\\u/AppData\\Roaming");
  EXPECT_EQ(JoinPath("C:\\", "palvenor.INI"), "C:\\palvenor.INI");
}

// Every name a save draws is one the sweep takes for a save's, and no two saves in a row draw
// the same.
TEST(ProfileFileRulesTest, TemporaryNamesAreWhatTheSweepLooksFor) {
  std::mt19937_64 random = TemporaryNameDrawer();
  std::set<std::string> drawn;
  // 1000 draws make 499500 pairs over about 56.8 billion names, so a single repeat has a chance of
  // roughly 1 in 100000. A count of 990 or less therefore points to a broken generator, not to bad
  // luck.
  for (int i = 0; i < 1000; ++i) {
    const std::string suffix = DrawTemporarySuffix(random);
    ASSERT_TRUE(IsSaveLeftoverName("palvenor.INI" + suffix, "palvenor.INI")) << suffix;
    // The name in front must be the asking profile's own, or the sweep for one profile would
    // delete the files of another one's save.
    ASSERT_FALSE(IsSaveLeftoverName("coils.INI" + suffix, "palvenor.INI")) << suffix;
    drawn.insert(suffix);
  }
  EXPECT_GT(drawn.size(), 990u);  // 62^6 names: even one repeat in 1000 draws is most unlikely
  // Two saves starting at once must not draw the same names one after the other.
  std::mt19937_64 first = TemporaryNameDrawer();
  std::mt19937_64 second = TemporaryNameDrawer();
  EXPECT_NE(DrawTemporarySuffix(first), DrawTemporarySuffix(second));
}

// ---- Leftovers ------------------------------------------------------------------------------

void Age(const std::string& path, std::int64_t seconds) {
  std::error_code error;
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds),
                      error);
  // A failed ASSERT in a helper returns from the helper only; the calling test is marked as failed
  // but runs on.
  ASSERT_FALSE(error) << path;
}

TEST_F(CProfileTest, StaleSaveLeftoversAreRemovedAndNothingElse) {
  const std::string profile = WriteFixture("[Settings]\nxpos=1\nypos=2\n");
  struct Entry {
    const char* name;
    std::int64_t ageSeconds;
    bool removed;
  };
  // A file goes only if its name is the profile's, a dot and exactly six letters or digits, and it
  // is also older than STALE_SAVE_LEFTOVER_SECONDS. The 60 seconds on top of that limit keep the
  // second entry clearly past it; the third entry relies on the limit being more than 60 seconds.
  const Entry entries[] = {
      {"palvenor.INI.LzFZTT", 3600, true},
      {"palvenor.INI.a1B2c3", STALE_SAVE_LEFTOVER_SECONDS + 60, true},
      {"palvenor.INI.tnFtMa", 60, false},     // another instance may be saving
      {"palvenor.INI.backup1", 3600, false},  // seven characters
      {"palvenor.INI.ab-c12", 3600, false},   // not a letter or digit
      {"palvenor.INI~", 3600, false},
      {"coils.INI.LzFZTT", 3600, false},  // another profile's
      {"xpalvenor.INI.LzFZTT", 3600, false},
  };
  for (const Entry& e : entries) {
    WriteFixture("[Settings]\nxpos=9\nypos=9\n", e.name);
    // Ageing has to follow the write, which sets the file's time to now.
    Age(PathOf(e.name), e.ageSeconds);
  }
  // The profile is made old as well, to show that age without a leftover's name removes nothing.
  Age(profile, 3600);
  // The name fits the pattern of a leftover, but a folder is not something a save leaves.
  ASSERT_TRUE(fs::create_directory(PathOf("palvenor.INI.Dir123")));
  EXPECT_EQ(RemoveStaleSaveLeftovers(profile), 2);
  // Exactly one of "still there" and "should be removed" must be true, which unequal flags
  // express.
  for (const Entry& e : entries) EXPECT_NE(fs::exists(PathOf(e.name)), e.removed) << e.name;
  EXPECT_EQ(Contents(profile), std::string("[Settings]\nxpos=1\nypos=2\n"));
  EXPECT_TRUE(fs::is_directory(PathOf("palvenor.INI.Dir123")));
  EXPECT_EQ(RemoveStaleSaveLeftovers(std::string()), 0);
  EXPECT_EQ(RemoveStaleSaveLeftovers(PathOf("missing/palvenor.INI")), 0);
}

TEST_F(CProfileTest, TwoWritersInTurnLastOneWins) {
  const std::string path = WriteFixture("; mine\n[Settings]\nxpos=0\nypos=0\n");
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", 10}, {"ypos", 20}}));
  // The second save works on the file as the first one left it, so the comment and the layout must
  // come through both.
  ASSERT_TRUE(WriteProfileInts(path, "Settings", {{"xpos", -30}, {"ypos", 40}}));
  EXPECT_EQ(Contents(path), std::string("; mine\n[Settings]\nxpos=-30\nypos=40\n"));
}

TEST_F(CProfileTest, ConcurrentWritersNeverLeaveATornFile) {
  const std::string path = WriteFixture("[Settings]\nxpos=1\nypos=1\n");
  // The fixture already equals this text, so these two are the only complete contents the file can
  // have. They differ in length and both values in a file are equal, so a cut or mixed file
  // matches neither.
  const std::string first("[Settings]\nxpos=1\nypos=1\n");
  const std::string second("[Settings]\nxpos=-22222\nypos=-22222\n");
  auto writer = [&](int value) {
    for (int i = 0; i < 40; ++i) {
      // The result is not checked: the test is about what a reader sees, not about which save gets
      // through.
      WriteProfileInts(path, "Settings", {{"xpos", value}, {"ypos", value}});
    }
  };
  std::thread a(writer, 1);
  std::thread b(writer, -22222);
  // Torn reads are counted and judged after the joins. An ASSERT in the loop would return while
  // the threads are still joinable, and destroying a joinable std::thread ends the whole program.
  int torn = 0;
  std::string example;
  for (int i = 0; i < 400; ++i) {
    const std::string seen = Contents(path);
    // Outside Windows "<unreadable>" counts as torn too, so the file must exist at every moment: a
    // save that removed the old file before putting the new one in place would fail here.
    if (seen == first || seen == second) continue;
#if defined(_WIN32)
    // Windows may refuse to open the file while another process replaces it: that reader waits
    // for nothing and reads no value, but it never sees half a file.
    if (seen == "<unreadable>") continue;
#endif
    ++torn;
    example = seen;
  }
  a.join();
  b.join();
  EXPECT_EQ(torn, 0) << "for example: " << example;
  // Read after both joins, so no save is under way and even on Windows the file has to open and be
  // complete.
  const std::string last = Contents(path);
  EXPECT_TRUE(last == first || last == second) << last;
}

}  // namespace
}  // namespace palvenor
