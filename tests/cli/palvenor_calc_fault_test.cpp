// palvenor-calc on hostile input and broken output: rows of the largest size, input without
// line ends, bytes that are not UTF-8, NUL bytes, closed or full standard streams. Each run must
// end on its own, with the right exit status and a message or a refused row; nothing may be cut
// short silently. Expected digits come from the worked coil table (1300, 760, 1000, 2 gives
// 436.766625785525 m, 6857.23602483274 kg).
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "process.h"
#include "tests/calc/worked_coils.h"
#include "tests/common/sanitizer.h"

namespace palvenor::test {

namespace {

constexpr const WorkedCoil& START = WorkedCoilNamed("start");

const std::string DEFAULT_HEADER =
    "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n";
const std::string WORKED_RESULTS = ResultFields(START);
const std::string NUL_HEADER_MESSAGE =
    "palvenor-calc: the header line holds a NUL byte (is the file UTF-16? save it as CSV in "
    "UTF-8)\n";
// The largest row, as the manual gives it: 1 MiB, line ends inside quotes included.
constexpr std::size_t ROW_LIMIT = std::size_t{1} << 20;

// One record may be held, and the output row built from it, but no more than a few copies:
// a line of 1 MiB may cost some megabytes, never hundreds. (Not under AddressSanitizer,
// which keeps freed memory in quarantine.)
#ifdef PALVENOR_UNDER_ASAN
void ExpectMemoryForOneLine(const RunResult&, std::size_t) {}
#else
// Peak memory of the program on a one-row input, the base for the bound.
long TinyRunResidentKb() {
  static const long KB = [] {
    const std::string path = WriteTempFile("tiny", "1300,760,1000,2\n");
    const long result = RunCalc({path}, "/dev/null", Stdout::DEV_NULL).maxResidentKb;
    unlink(path.c_str());
    return result;
  }();
  return KB;
}

void ExpectMemoryForOneLine(const RunResult& result, std::size_t lineBytes) {
  EXPECT_LT(result.maxResidentKb, TinyRunResidentKb() + static_cast<long>(8 * lineBytes / 1024));
}
#endif

RunResult RunOnFile(const std::string& input) {
  const std::string path = WriteTempFile("input", input);
  RunResult result = RunCalc({path}, "/dev/null");
  unlink(path.c_str());
  EXPECT_FALSE(result.timedOut);
  return result;
}

// A row of the largest size holding a long run of one character: prefix, the run, suffix. The
// program reads the whole text (as the window does), so the run decides the result.
struct LongRowCase {
  std::string name;
  std::string header;  // the input's first line; empty: none, so the long row comes first
  std::string prefix;
  char fill;
  std::string suffix;
  std::string results;  // what the output row has after the echoed fields
  int expectedExit;
};

void PrintTo(const LongRowCase& c, std::ostream* os) { *os << c.name; }

const LongRowCase LONG_ROW_CASES[] = {
    // Leading zeros, blanks and a long fraction are all read: the thickness is 2.
    {"LeadingZeros", "", "1300,760,1000,", '0', "2", WORKED_RESULTS, 0},
    {"LeadingBlanks", "", "1300,760,1000,", ' ', "2", WORKED_RESULTS, 0},
    {"LongFraction", "", "1300,760,1000,2.", '0', "1", WORKED_RESULTS, 0},
    // 2 and a million zeros overflows to infinity; 0.000...3 underflows to zero, a number
    // since the text starts with '0'; both are out of range.
    {"DigitsOverflow", "", "1300,760,1000,2", '0', "",
     ",,,thickness_mm: Please enter a number between 0.3 and 30.", 1},
    {"DigitsUnderflow", "", "1300,760,1000,0.", '0', "3",
     ",,,thickness_mm: Please enter a number between 0.3 and 30.", 1},
    // What follows a million digits still counts.
    {"LetterAfterDigits", "D,d,G,t\n", "1300,760,1000,", '0', "2x", ",,,t: Please enter a number.",
     1},
    {"TextField", "D,d,G,t\n", "1300,760,1000,", 'x', "", ",,,t: Please enter a number.", 1},
    // Separators inside a quoted field: one field, echoed quoted again.
    {"QuotedSeparators", "D,d,G,t\n", "1300,760,1000,\"", ',', "\"", ",,,t: Please enter a number.",
     1},
};

std::string PrintLongRowName(const ::testing::TestParamInfo<LongRowCase>& info) {
  return info.param.name;
}

class CLongRow : public ::testing::TestWithParam<LongRowCase> {};

TEST_P(CLongRow, IsReadWhole) {
  const LongRowCase& c = GetParam();
  const std::string row =
      c.prefix + std::string(ROW_LIMIT - c.prefix.size() - c.suffix.size(), c.fill) + c.suffix;
  const RunResult result = RunOnFile(c.header + row + "\n");
  const std::string header =
      c.header.empty() ? DEFAULT_HEADER : "D,d,G,t,length_m,weight_kg,error\n";
  // Compared piecewise: a mismatch in 1 MiB of text must stay readable.
  ASSERT_EQ(result.out.size(), header.size() + row.size() + c.results.size() + 1);
  EXPECT_EQ(result.out.substr(0, header.size()), header);
  EXPECT_TRUE(result.out.compare(header.size(), row.size(), row) == 0);
  EXPECT_EQ(result.out.substr(header.size() + row.size()), c.results + "\n");
  EXPECT_EQ(result.exitCode, c.expectedExit);
  EXPECT_EQ(result.err, "");
  ExpectMemoryForOneLine(result, row.size());
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalcFault, CLongRow, ::testing::ValuesIn(LONG_ROW_CASES),
                         PrintLongRowName);

// A quote left open must neither pull the rest of the input into memory nor hide the rows after
// it: in a header name it is text, in a row it ends the row at its line end. The reader looks
// ahead at most 1 MiB for the line end or closing quote.
struct OpenQuoteCase {
  std::string name;
  std::string head;  // the input before the many rows
  std::string expectedHead;
  int expectedExit;
};

void PrintTo(const OpenQuoteCase& c, std::ostream* os) { *os << c.name; }

const OpenQuoteCase OPEN_QUOTE_CASES[] = {
    {"StrayQuoteInHeader", "Dış çap 5\";İç;G;t\n",
     "\"Dış çap 5\"\"\";İç;G;t;length_m;weight_kg;error\n", 0},
    {"UnclosedQuoteInRow", "D;d;G;t\n1300;760;1000;\"2\n",
     "D;d;G;t;length_m;weight_kg;error\n1300;760;1000;2;;;A quoted field has no closing quote.\n",
     1},
};

// A child's peak memory includes its parent's from before the exec (the spawn shares the
// parent's memory until then), so an earlier test's large texts would hide the child's own:
// hand freed memory back and restart this process's peak from what it now holds.
void ForgetPeakMemory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

class COpenQuote : public ::testing::TestWithParam<OpenQuoteCase> {};

TEST_P(COpenQuote, RowsAfterItAreComputedAsTheyCome) {
  const OpenQuoteCase& c = GetParam();
  constexpr int ROWS = 1'000'000;  // 16 MB, well past the look-ahead
  const std::string row = "1300;760;1000;2\n";
  // Written piecewise and measured first, while this process is small.
  const std::string path = WriteTempFile("input", c.head);
  {
    std::ofstream file(path, std::ios::app | std::ios::binary);
    for (int i = 0; i < ROWS; ++i) {
      file << row;
    }
  }
  ForgetPeakMemory();
  ExpectMemoryForOneLine(RunCalc({path}, "/dev/null", Stdout::DEV_NULL), std::size_t{1} << 20);
  const RunResult result = RunCalc({path}, "/dev/null");
  unlink(path.c_str());
  EXPECT_EQ(result.exitCode, c.expectedExit);
  ASSERT_TRUE(result.out.starts_with(c.expectedHead)) << result.out.substr(0, 200);
  std::string expectedRows;
  for (int i = 0; i < ROWS; ++i) {
    expectedRows += ResultRow(START, ';') + "\n";
  }
  EXPECT_TRUE(result.out.substr(c.expectedHead.size()) == expectedRows);
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalcFault, COpenQuote, ::testing::ValuesIn(OPEN_QUOTE_CASES),
                         [](const auto& info) { return info.param.name; });

// A million digits that do not end in zeros, filling the largest row: the thickness is their
// correctly rounded value, found here by std::from_chars, and the row is the one-coil result for
// that double's shortest text.
TEST(PalvenorCalcFault, LongMantissaIsRoundedOnce) {
  std::minstd_rand random(20260101);
  std::string thickness = "1.";
  while (thickness.size() < ROW_LIMIT - std::string_view("1300,760,1000,").size()) {
    thickness += static_cast<char>('0' + random() % 10);
  }
  double value = 0;
  std::from_chars(thickness.data(), thickness.data() + thickness.size(), value);
  char shortest[32];
  const std::string shortText(shortest, std::to_chars(shortest, std::end(shortest), value).ptr);
  const RunResult reference = RunCalc({"1300", "760", "1000", shortText}, Streams{});
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  const std::string referenceRow = reference.out.substr(reference.out.find('\n') + 1);
  const std::string echoed = "1300,760,1000," + shortText;
  ASSERT_TRUE(referenceRow.starts_with(echoed)) << referenceRow;
  const std::string results = referenceRow.substr(echoed.size());

  const RunResult result = RunOnFile("D,d,G,t\n1300,760,1000," + thickness + "\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.out.ends_with(thickness + results)) << reference.out;
}

// A million separators make a million and one empty fields, every one echoed: the four
// columns' three separators, the results' three, then one before each of the other 1048573.
TEST(PalvenorCalcFault, LineOfSeparatorsIsRefusedWithItsCount) {
  const std::string line(ROW_LIMIT, ';');
  const RunResult result = RunOnFile("D;d;G;t\n" + line + "\n1300;760;1000;2\n");
  EXPECT_TRUE(result.out ==
              "D;d;G;t;length_m;weight_kg;error\n"
              ";;;;;;Expected 4 fields but found 1048577." +
                  std::string(1048573, ';') + "\n" + ResultRow(START, ';') + "\n");
  EXPECT_EQ(result.exitCode, 1);
  ExpectMemoryForOneLine(result, line.size());
}

// A first line that long is a header of the wrong width: nothing is computed.
TEST(PalvenorCalcFault, HeaderOfSeparatorsIsRefused) {
  const std::string line(ROW_LIMIT, ',');
  const RunResult result = RunOnFile(line + "\n1300,760,1000,2\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("the header line must name 4 columns"), std::string::npos);
  EXPECT_NE(result.err.find("not 1048577"), std::string::npos) << result.err;
  ExpectMemoryForOneLine(result, line.size());
}

// A header naming the coil's columns among a million empty ones is read by name, its row too,
// and memory stays within a few copies of the line: the names are kept, not copied one by one.
TEST(PalvenorCalcFault, NamedHeaderOfSeparators) {
  const std::string names = "inner_diameter_mm,width_mm,thickness_mm,weight_kg";
  const std::string header = names + std::string(ROW_LIMIT - names.size(), ',');
  const std::size_t columns = 4 + ROW_LIMIT - names.size();
  const std::string given = "760,1000,2,5000" + std::string(columns - 4, ',');
  const RunResult result = RunOnFile(header + "\n" + given + "\n760,1000,2,5000\n");
  EXPECT_EQ(result.exitCode, 1);
  const std::string first = header + ",outer_diameter_mm,length_m,error\n";
  ASSERT_TRUE(result.out.starts_with(first + given + ",")) << result.out.substr(0, 200);
  // Then the outer diameter and the length, and no error. The window gives 5316.7 kg for
  // 1200 mm and 6857.2 kg for 1300 mm of 760/1000/2, so the least reaching 5000 kg lies below.
  const std::size_t results = first.size() + given.size() + 1;
  const std::size_t end = result.out.find('\n', results);
  ASSERT_NE(end, std::string::npos);
  const std::string rest = result.out.substr(results, end - results);
  ASSERT_EQ(std::count(rest.begin(), rest.end(), ','), 2) << rest;
  EXPECT_TRUE(rest.ends_with(",")) << rest;
  const double outer = std::stod(rest.substr(0, rest.find(',')));
  EXPECT_TRUE(outer > 760 && outer < 1200) << rest;
  EXPECT_EQ(result.out.substr(end + 1), "760,1000,2,5000" + std::string(columns - 4, ',') +
                                            ",,,Expected " + std::to_string(columns) +
                                            " fields but found 4.\n");
  ExpectMemoryForOneLine(result, header.size());
}

// A column name of nearly 1 MiB is echoed in the header and in each message about its column.
TEST(PalvenorCalcFault, LongColumnNameInHeaderAndMessage) {
  const std::string name(ROW_LIMIT - std::string_view("D,d,G,").size(), 'T');
  const RunResult result = RunOnFile("D,d,G," + name + "\n1300,760,1000,x\n");
  EXPECT_EQ(result.exitCode, 1);
  const std::string expected = "D,d,G," + name + ",length_m,weight_kg,error\n" +
                               "1300,760,1000,x,,," + name + ": Please enter a number.\n";
  ASSERT_EQ(result.out.size(), expected.size());
  EXPECT_TRUE(result.out == expected);
  ExpectMemoryForOneLine(result, 2 * name.size());
}

// Bytes are bytes: texts that are not UTF-8 (a Windows-1254 export, a cut sequence) are neither
// refused nor changed, only not numbers. A NUL byte appears in no text file, and a spreadsheet
// would show its field cut short there, so a row holding one is refused saying so; a header
// holding one (as every UTF-16 file does) stops the run.
struct EncodingCase {
  std::string name;
  std::string input;
  std::string expectedOut;
  int expectedExit;
  std::string expectedErr = {};
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

std::string Utf16LittleEndian(const std::string& ascii) {
  std::string text = "\xFF\xFE";
  for (char c : ascii) {
    text += c;
    text += '\0';
  }
  return text;
}

const std::string HEADER_IN = "D,d,G,t\n";
const std::string HEADER_OUT = "D,d,G,t,length_m,weight_kg,error\n";
using namespace std::string_literals;  // "\0"s keeps the NUL inside the string

const EncodingCase ENCODING_CASES[] = {
    {"InvalidUtf8InFields",
     HEADER_IN + "1300,7\xFF"
                 "60,1000,2\n1300,760,1000,2\xC3\n1300,760,1000,2\n",
     HEADER_OUT +
         "1300,7\xFF"
         "60,1000,2,,,d: Please enter a number.\n"
         "1300,760,1000,2\xC3,,,t: Please enter a number.\n"
         "1300,760,1000,2" +
         WORKED_RESULTS + "\n",
     1},
    {"Windows1254Header",
     "D\xFD\xFE \xE7"
     "ap;\xDD\xE7 \xE7"
     "ap;Geni\xFElik;Kal\xFDnl\xFDk\n1300;76O;1000;2\n",
     "D\xFD\xFE \xE7"
     "ap;\xDD\xE7 \xE7"
     "ap;Geni\xFElik;Kal\xFDnl\xFDk;Sac uzunlu\xF0u;Rulo a\xF0\xFDrl\xFD\xF0\xFD;Hata\n"
     "1300;76O;1000;2;;;\xDD\xE7 \xE7"
     "ap: Please enter a number.\n",
     1},
    {"CutUtf8SequenceInHeader", "D,d\xC3,G,t\n1300,x,1000,2\n",
     "D,d\xC3,G,t,length_m,weight_kg,error\n1300,x,1000,2,,,d\xC3: Please enter a number.\n", 1},
    {"NulInsideField",
     HEADER_IN + "1300,76\0"s
                 "0,1000,2\n",
     HEADER_OUT + "1300,76\0"s
                  "0,1000,2,,,d: The field holds a NUL byte.\n",
     1},
    {"NulAloneInQuotedField", HEADER_IN + "1300,760,\"\0\",2\n"s,
     HEADER_OUT + "1300,760,\0,2,,,G: The field holds a NUL byte.\n"s, 1},
    // Before the number checks: the NUL explains the row, "not a number" would not.
    {"NulBeforeEarlierRefusal", HEADER_IN + "abc,760,1000,2\0\n"s,
     HEADER_OUT + "abc,760,1000,2\0,,,t: The field holds a NUL byte.\n"s, 1},
    // After the field count, which says more about a broken row.
    {"NulInRowOfThreeFields", HEADER_IN + "1300,\0,1000\n"s,
     HEADER_OUT + "1300,\0,1000,,,,Expected 4 fields but found 3.\n"s, 1},
    {"NulInHeader", "D,d\0,G,t\n1300,760,1000,2\n"s, "", 2, NUL_HEADER_MESSAGE},
    // A first line with a number in it is a coil, refused for its NUL like any other row.
    {"NulInFirstRowWithoutHeader",
     "1300,76\0"s
     "0,1000,2\n",
     DEFAULT_HEADER + "1300,76\0"s
                      "0,1000,2,,,inner_diameter_mm: The field holds a NUL byte.\n",
     1},
    {"Utf16File", Utf16LittleEndian("D;d;G;t\r\n1300;760;1000;2\r\n"), "", 2, NUL_HEADER_MESSAGE},
};

std::string PrintEncodingName(const ::testing::TestParamInfo<EncodingCase>& info) {
  return info.param.name;
}

class CEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(CEncoding, RefusedRowOrMessage) {
  const EncodingCase& c = GetParam();
  const RunResult result = RunOnFile(c.input);
  EXPECT_EQ(result.out, c.expectedOut);
  EXPECT_EQ(result.exitCode, c.expectedExit);
  EXPECT_EQ(result.err, c.expectedErr);
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalcFault, CEncoding, ::testing::ValuesIn(ENCODING_CASES),
                         PrintEncodingName);

// Output that cannot be written, whatever produces it: status 2 and the reason. (A file
// argument with one row is covered with the other end-to-end cases.)
struct OutputSource {
  std::string name;
  std::vector<std::string> args;  // "{file}" stands for a file holding `input`
  std::string input;              // on standard input unless args name {file}
};

struct OutputFault {
  std::string name;
  Stdout stdoutKind;
  std::string reason;
};

void PrintTo(const OutputSource& s, std::ostream* os) { *os << s.name; }
void PrintTo(const OutputFault& f, std::ostream* os) { *os << f.name; }

std::string ManyRows() {
  std::string rows;
  for (int i = 0; i < 100000; ++i) {
    rows += "1300,760,1000,2\n";
  }
  return rows;
}

const OutputSource OUTPUT_SOURCES[] = {
    {"StandardInput", {}, "1300,760,1000,2\n"},
    {"EmptyInput", {}, ""},
    // The write fails while rows are still being read, not only at the end.
    {"ManyRowsFromFile", {"{file}"}, ManyRows()},
    {"FourArguments", {"1300", "760", "1000", "2"}, ""},
    {"Help", {"--help"}, ""},
    {"Version", {"--version"}, ""},
};

const OutputFault OUTPUT_FAULTS[] = {
    {"Closed", Stdout::CLOSED, "Bad file descriptor"},
    {"DevFull", Stdout::DEV_FULL, "No space left on device"},
};

class COutputFailure : public ::testing::TestWithParam<std::tuple<OutputSource, OutputFault>> {};

TEST_P(COutputFailure, GivesStatusTwoAndSaysWhy) {
  const auto& [source, fault] = GetParam();
  const std::string inputPath = WriteTempFile("input", source.input);
  std::vector<std::string> args = source.args;
  for (std::string& arg : args) {
    if (arg == "{file}") {
      arg = inputPath;
    }
  }
  const RunResult result = RunCalc(args, Streams{inputPath, fault.stdoutKind});
  unlink(inputPath.c_str());
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "palvenor-calc: cannot write to standard output: " + fault.reason + "\n");
}

std::string PrintOutputFailureName(
    const ::testing::TestParamInfo<std::tuple<OutputSource, OutputFault>>& info) {
  return std::get<0>(info.param).name + "To" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalcFault, COutputFailure,
                         ::testing::Combine(::testing::ValuesIn(OUTPUT_SOURCES),
                                            ::testing::ValuesIn(OUTPUT_FAULTS)),
                         PrintOutputFailureName);

// Standard input fed by a writer that never stops (as `yes ... | palvenor-calc > /dev/full`):
// after the first failed write the program must stop reading and end, not run forever.
class CEndlessInput : public ::testing::TestWithParam<OutputFault> {};

TEST_P(CEndlessInput, StopsAtTheFirstFailedWrite) {
  std::signal(SIGPIPE, SIG_IGN);  // the writer learns of the reader's end by EPIPE
  const std::string fifo = WriteTempFile("fifo", "");
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&fifo] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    const std::string rows = ManyRows();
    while (fd >= 0 && write(fd, rows.data(), rows.size()) > 0) {
    }
    close(fd);
  });
  const RunResult result = RunCalc({}, Streams{fifo, GetParam().stdoutKind});
  writer.join();
  unlink(fifo.c_str());
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "palvenor-calc: cannot write to standard output: " + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalcFault, CEndlessInput,
                         ::testing::Values(OUTPUT_FAULTS[0], OUTPUT_FAULTS[1],
                                           OutputFault{"BrokenPipe", Stdout::BROKEN_PIPE,
                                                       "Broken pipe"}),
                         [](const auto& info) { return info.param.name; });

// Hundreds of megabytes without a line end, streamed (as from /dev/zero), are read in the
// memory of one row and refused as one row; the rows before and after it come out.
TEST(PalvenorCalcFault, EndlessLineIsReadInBoundedMemory) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::string fifo = WriteTempFile("fifo", "");
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  constexpr std::size_t CHUNKS = 4096;  // of 64 KiB: 256 MiB
  std::thread writer([&fifo] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    const std::string chunk(std::size_t{1} << 16, 'a');
    auto put = [fd](std::string_view text) {
      while (fd >= 0 && !text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n <= 0) {
          return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
      }
    };
    put("1300,760,1000,2\n");
    for (std::size_t i = 0; i < CHUNKS; ++i) {
      put(chunk);
    }
    put("\n1300,760,1000,2\n");
    close(fd);
  });
  ForgetPeakMemory();
  const RunResult result = RunCalc({}, Streams{fifo, Stdout::FILE});
  writer.join();
  unlink(fifo.c_str());
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, DEFAULT_HEADER + "1300,760,1000,2" + WORKED_RESULTS + "\n" +
                            ",,,,,,The row is longer than 1 MiB (1048576 bytes).\n" +
                            "1300,760,1000,2" + WORKED_RESULTS + "\n");
  ExpectMemoryForOneLine(result, ROW_LIMIT);
}

// With standard error closed too, the message is lost but the status still tells.
TEST(PalvenorCalcFault, StatusSurvivesClosedStandardError) {
  const std::string input = WriteTempFile("input", "1300,760,1000,2\n");
  const RunResult result = RunCalc({}, Streams{input, Stdout::CLOSED, true});
  unlink(input.c_str());
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 2);
}

TEST(PalvenorCalcFault, ClosedStandardInputIsAReadError) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-"}}) {
    const RunResult result = RunCalc(args, Streams{"", Stdout::FILE});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "palvenor-calc: cannot read standard input: Bad file descriptor\n");
  }
}

}  // namespace
}  // namespace palvenor::test
