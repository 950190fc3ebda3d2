// palvenor-calc end to end: the built program run on inputs, its output, messages and exit
// status compared with texts written out in full. Digits come from the worked coil table.
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "tests/common/sanitizer.h"

namespace palvenor::test {

namespace {

const std::string kHeader =
    "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n";
const std::string kFile = "{file}";  // in args: a file holding the case's input

struct EndToEndCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;  // on standard input unless args name {file}
  std::string expectedOut;
  int expectedExit;
  std::string expectedErr = {};  // a part of standard error; empty: nothing at all
};

void PrintTo(const EndToEndCase& c, std::ostream* os) { *os << c.name; }

std::string PrintCaseName(const ::testing::TestParamInfo<EndToEndCase>& info) {
  return info.param.name;
}

const EndToEndCase kCases[] = {
    // The worked table, all computed rows, without a header.
    {"WorkedRows",
     {},
     "1300,760,1000,2\n1000,500,1250,1.5\n2150,130,3000,0.5\n2150,130,3000,0.3\n"
     "2150,130,3000,30\n300,130,30,30\n300,130,30,0.3\n760,760,1000,2\n",
     kHeader + "1300,760,1000,2,436.766625785525,6857.23602483274,\n"
               "1000,500,1250,1.5,392.59640803419,5778.52838075323,\n"
               "2150,130,3000,0.5,7230.72123077524,85141.7424923784,\n"
               "2150,130,3000,0.3,12051.191299179,85141.6665286997,\n"
               "2150,130,3000,30,120.534056133778,85157.3106585145,\n"
               "300,130,30,30,1.94045561880253,13.7093189468399,\n"
               "300,130,30,0.3,191.302109322701,13.5154940236488,\n"
               "760,760,1000,2,0.157730712166383,2.47637218101222,\n",
     0},
    // The worked table's refused rows: inner larger than outer, zero thickness.
    {"WorkedRowsRefused",
     {},
     "300,1000,1000,2\n1300,760,1000,0\n",
     kHeader + "300,1000,1000,2,,,inner_diameter_mm: Please enter an inner diameter no larger "
               "than the outer diameter.\n"
               "1300,760,1000,0,,,thickness_mm: Please enter a number between 0.3 and 30.\n",
     1},
    {"FileArgument",
     {kFile},
     "1300,760,1000,2\n",
     kHeader + "1300,760,1000,2,436.766625785525,6857.23602483274,\n",
     0},
    {"DashReadsStandardInput",
     {"-"},
     "1300,760,1000,2\n",
     kHeader + "1300,760,1000,2,436.766625785525,6857.23602483274,\n",
     0},
    {"SemicolonHeaderKeepsItsNames",
     {kFile},
     "D;d;G;t\n1300;760;1000;2\n",
     "D;d;G;t;length_m;weight_kg;error\n1300;760;1000;2;436.766625785525;6857.23602483274;\n",
     0},
    {"TabWithoutHeader",
     {},
     "2150\t130\t3000\t0.3\n",
     "outer_diameter_mm\tinner_diameter_mm\twidth_mm\tthickness_mm\tlength_m\tweight_kg\terror\n"
     "2150\t130\t3000\t0.3\t12051.191299179\t85141.6665286997\t\n",
     0},
    // One ';' and one ',' in the first line: the ';' is the separator, in the output too.
    {"SeparatorTieGoesToSemicolon",
     {},
     "1300;760,1000\n",
     "outer_diameter_mm;inner_diameter_mm;width_mm;thickness_mm;length_m;weight_kg;error\n"
     "1300;760,1000;;;;;Expected 4 fields but found 2.\n",
     1},
    {"CrlfAndByteOrderMarkAreKept",
     {},
     "\xEF\xBB\xBF"
     "D;d;G;t\r\n1300;760;1000;2\r\n",
     "\xEF\xBB\xBF"
     "D;d;G;t;length_m;weight_kg;error\r\n1300;760;1000;2;436.766625785525;6857.23602483274;\r\n",
     0},
    {"ByteOrderMarkBeforeDataRow",
     {},
     "\xEF\xBB\xBF"
     "760,760,1000,2\n",
     "\xEF\xBB\xBF" + kHeader + "760,760,1000,2,0.157730712166383,2.47637218101222,\n",
     0},
    {"LastLineWithoutLineEnd",
     {},
     "1300,760,1000,2\r\n760,760,1000,2",
     "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\r\n"
     "1300,760,1000,2,436.766625785525,6857.23602483274,\r\n"
     "760,760,1000,2,0.157730712166383,2.47637218101222,\r\n",
     0},
    {"LoneCarriageReturnsEndRows",
     {},
     "1300,760,1000,2\r760,760,1000,2\r",
     kHeader + "1300,760,1000,2,436.766625785525,6857.23602483274,\n"
               "760,760,1000,2,0.157730712166383,2.47637218101222,\n",
     0},
    {"BlankLinesAreSkipped",
     {},
     "\n1300,760,1000,2\n\n\r\n760,760,1000,2\n\n",
     kHeader + "1300,760,1000,2,436.766625785525,6857.23602483274,\n"
               "760,760,1000,2,0.157730712166383,2.47637218101222,\n",
     0},
    // Field texts reach the number reader untouched and are echoed as given.
    {"FieldTextsAsGiven",
     {},
     "D,d,G,t\n 1300 ,0760,1e3,\t2\n2150,130,3000,.3\n1300x,760,1000,2\n",
     "D,d,G,t,length_m,weight_kg,error\n"
     " 1300 ,0760,1e3,\t2,436.766625785525,6857.23602483274,\n"
     "2150,130,3000,.3,12051.191299179,85141.6665286997,\n"
     "1300x,760,1000,2,,,D: Please enter a number.\n",
     1},
    // The window's order: the first failing field, then the diameters.
    {"RefusalsInWindowOrder",
     {},
     "D,d,G,t\n"
     "abc,5000,1,0\n"
     "1e400,760,1000,-1\n"
     "1300,1001,1000,2\n"
     "1300,760,29.9,2\n"
     "1300,760,1000,30.5\n"
     "1300,760,1000,-0\n"
     "1300,760,1000,\n"
     "900,1000,1000,0\n"
     "300,1000,1000,2\n",
     "D,d,G,t,length_m,weight_kg,error\n"
     "abc,5000,1,0,,,D: Please enter a number.\n"
     "1e400,760,1000,-1,,,D: Please enter a number between 300 and 2150.\n"
     "1300,1001,1000,2,,,d: Please enter a number between 130 and 1000.\n"
     "1300,760,29.9,2,,,G: Please enter a number between 30 and 3000.\n"
     "1300,760,1000,30.5,,,t: Please enter a number between 0.3 and 30.\n"
     "1300,760,1000,-0,,,t: Please enter a number.\n"
     "1300,760,1000,,,,t: Please enter a number.\n"
     "900,1000,1000,0,,,t: Please enter a number between 0.3 and 30.\n"
     "300,1000,1000,2,,,d: Please enter an inner diameter no larger than the outer diameter.\n",
     1},
    {"ResultsAreNotRangeChecked",
     {},
     "2150,130,3000,0.3\n",
     kHeader + "2150,130,3000,0.3,12051.191299179,85141.6665286997,\n",
     0},
    {"NonAsciiColumnNamesInMessages",
     {},
     "Dış çap;İç çap;Genişlik;Kalınlık\n1300;76O;1000;2\n",
     "Dış çap;İç çap;Genişlik;Kalınlık;length_m;weight_kg;error\n"
     "1300;76O;1000;2;;;İç çap: Please enter a number.\n",
     1},
    {"UnnamedColumnTakesDefaultName",
     {},
     "D,,G,t\n1300,x,1000,2\n",
     "D,,G,t,length_m,weight_kg,error\n1300,x,1000,2,,,inner_diameter_mm: Please enter a number.\n",
     1},
    // A refused row loses no field: the first four in their columns (padded when fewer), the
    // results and message under their names, then the rest, quoted again where needed.
    {"WrongFieldCount",
     {},
     "1300,760,1000,2\n1300,760,1000\n1300,760,1000,2,9\n\"\"\n"
     "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\n"
     "1300,760,1000,2,\"a,b\",\"c\"\"d\",\n",
     kHeader + "1300,760,1000,2,436.766625785525,6857.23602483274,\n"
               "1300,760,1000,,,,Expected 4 fields but found 3.\n"
               "1300,760,1000,2,,,Expected 4 fields but found 5.,9\n"
               ",,,,,,Expected 4 fields but found 1.\n"
               "1,2,3,4,,,Expected 4 fields but found 18.,5,6,7,8,9,10,11,12,13,14,15,16,17,18\n"
               "1300,760,1000,2,,,Expected 4 fields but found 7.,\"a,b\",\"c\"\"d\",\n",
     1},
    {"OpenQuoteAfterExtraField",
     {},
     "D;d;G;t\n1300;760;1000;2;x;\"y\n760;760;1000;2\n",
     "D;d;G;t;length_m;weight_kg;error\n"
     "1300;760;1000;2;;;A quoted field has no closing quote.;x;y\n"
     "760;760;1000;2;0.157730712166383;2.47637218101222;\n",
     1},
    // RFC 4180: quotes are read, and written where the separator, a quote or a line end occurs.
    {"QuotedFields",
     {},
     "\"Outer \"\"D\"\"\",d,G,t\n"
     "\"1300\",760,\"1000\",2\n"
     "1300,760,1000,\"0,3\"\n"
     "\"13\n00\",760,1000,2\n",
     "\"Outer \"\"D\"\"\",d,G,t,length_m,weight_kg,error\n"
     "1300,760,1000,2,436.766625785525,6857.23602483274,\n"
     "1300,760,1000,\"0,3\",,,t: Please enter a number.\n"
     "\"13\n00\",760,1000,2,,,\"Outer \"\"D\"\": Please enter a number.\"\n",
     1},
    {"SemicolonFileWithDecimalCommas",
     {},
     "D;d;G;t\n1300;760;1000;0,3\n",
     "D;d;G;t;length_m;weight_kg;error\n1300;760;1000;0,3;;;t: Please enter a number.\n",
     1},
    // A quote left open ends its row at the line end; the next line is the next row.
    {"UnterminatedQuote",
     {},
     "1300,760,1000,2\n1300,760,1000,\"2\n760,760,1000,2\n",
     kHeader + "1300,760,1000,2,436.766625785525,6857.23602483274,\n"
               "1300,760,1000,2,,,A quoted field has no closing quote.\n"
               "760,760,1000,2,0.157730712166383,2.47637218101222,\n",
     1},
    {"UnterminatedQuoteInHeader",
     {},
     "\"D;d;G;t\n1300;760;1000;2\n",
     "",
     2,
     "palvenor-calc: the header line has a quoted field without its closing quote"},
    // A quote inside a name is text: it neither hides the separators nor joins lines.
    {"StrayQuoteInHeader",
     {},
     "Dış çap 5\";İç;G;t\n1300;760;1000;2\n",
     "\"Dış çap 5\"\"\";İç;G;t;length_m;weight_kg;error\n"
     "1300;760;1000;2;436.766625785525;6857.23602483274;\n",
     0},
    {"EmptyInputGivesHeader", {}, "", kHeader, 0},
    {"HeaderOnly", {}, "D;d;G;t\n", "D;d;G;t;length_m;weight_kg;error\n", 0},
    {"HeaderWithWrongColumnCount",
     {},
     "D,d,G,t,note\n1300,760,1000,2,x\n",
     "",
     2,
     "palvenor-calc: the header line must name 4 columns"},
    // One coil from the command line: the same CSV with the default header.
    {"FourArguments",
     {"1300", "760", "1000", "2"},
     "",
     kHeader + "1300,760,1000,2,436.766625785525,6857.23602483274,\n",
     0},
    {"FourArgumentsRefused",
     {"300", "1000", "1000", "2"},
     "",
     kHeader + "300,1000,1000,2,,,inner_diameter_mm: Please enter an inner diameter no larger "
               "than the outer diameter.\n",
     1},
    {"FourArgumentsQuotedWhenNeeded",
     {"1300", "760", "1000", "0,3"},
     "",
     kHeader + "1300,760,1000,\"0,3\",,,thickness_mm: Please enter a number.\n",
     1},
    {"MissingFile",
     {"/nonexistent/coils.csv"},
     "",
     "",
     2,
     "palvenor-calc: cannot open /nonexistent/coils.csv: No such file or directory\n"},
    {"DirectoryIsNotReadable", {"/"}, "", "", 2, "palvenor-calc: cannot read /: Is a directory\n"},
    {"TwoArguments", {"1300", "760"}, "", "", 2, "got 2 arguments"},
    {"UnknownOption", {"--frobnicate"}, "", "", 2, "unknown option --frobnicate"},
    // Windows' help spelling is a file name here.
    {"SlashQuestionMarkIsAName",
     {"/?"},
     "",
     "",
     2,
     "palvenor-calc: cannot open /?: No such file or directory\n"},
};

class EndToEnd : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(EndToEnd, OutputAndExitStatus) {
  const EndToEndCase& c = GetParam();
  const std::string inputPath = WriteTempFile("input", c.input);
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) {
    if (arg == kFile) {
      arg = inputPath;
    }
  }
  RunResult result = RunCalc(args, inputPath);
  unlink(inputPath.c_str());
  EXPECT_EQ(result.out, c.expectedOut);
  EXPECT_EQ(result.exitCode, c.expectedExit);
  if (c.expectedErr.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(result.err.find(c.expectedErr), std::string::npos) << result.err;
  }
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalc, EndToEnd, ::testing::ValuesIn(kCases), PrintCaseName);

TEST(PalvenorCalc, HelpGoesToStandardOutput) {
  RunResult result = RunCalc({"--help"}, "/dev/null");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("Usage: palvenor-calc [FILE]"), std::string::npos);
  EXPECT_EQ(result.err, "");
}

// The bound on a row, through the program: 1048576 bytes, line ends inside quotes counted, the
// row's own line end not. A row of that length is read whole; one byte more and it is refused in
// its place (a quote then still open ends its row at its first line end), and the rows around it
// come out as always.
struct RowBoundCase {
  std::string name;
  std::string lineEnd;
  std::string start;  // then filler up to the length, then `end`
  std::string end;
  std::string withinResults;  // after the echoed row when it is within the bound
  std::string overRows;       // in its place when it is one byte over; "{filler}" stands for it
};

TEST(PalvenorCalc, RowOfOneMebibyteIsReadAndOneByteMoreRefused) {
  constexpr std::size_t kBound = 1048576;
  const std::string worked = ",436.766625785525,6857.23602483274,";
  const std::string tooLong = ",,,,,,The row is longer than 1 MiB (1048576 bytes).";
  const RowBoundCase cases[] = {
      {"Lf", "\n", "1300,760,1000,", "2", worked, tooLong},
      {"CrLf", "\r\n", "1300,760,1000,", "2", worked, tooLong},
      {"QuotedCrLf", "\n", "1300,760,1000,\"2\r\n", "\"", ",,,thickness_mm: Please enter a number.",
       "1300,760,1000,2,,,A quoted field has no closing quote.\n"
       "\"{filler}\"\"\",,,,,,Expected 4 fields but found 1."},
  };
  for (const RowBoundCase& c : cases) {
    for (const std::size_t length : {kBound, kBound + 1}) {
      const std::string filler(length - c.start.size() - c.end.size(), '0');
      const std::string row = c.start + filler + c.end;
      const std::string input =
          "1300,760,1000,2" + c.lineEnd + row + c.lineEnd + "760,760,1000,2" + c.lineEnd;
      std::string middle = row + c.withinResults;
      if (length > kBound) {
        middle = c.overRows;
        const std::size_t at = middle.find("{filler}");
        if (at != std::string::npos) {
          middle.replace(at, 8, filler);
        }
      }
      const std::string expected =
          "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error" +
          c.lineEnd + "1300,760,1000,2" + worked + c.lineEnd + middle + c.lineEnd +
          "760,760,1000,2,0.157730712166383,2.47637218101222," + c.lineEnd;
      const std::string path = WriteTempFile("bound", input);
      const RunResult result = RunCalc({path}, "/dev/null");
      unlink(path.c_str());
      EXPECT_EQ(result.exitCode, length > kBound || c.withinResults != worked ? 1 : 0)
          << c.name << ' ' << length;
      EXPECT_EQ(result.err, "") << c.name << ' ' << length;
      // Not EXPECT_EQ: a mismatch in a megabyte must not print it.
      EXPECT_TRUE(result.out == expected)
          << c.name << ' ' << length << ": " << result.out.substr(0, 300);
    }
  }
}

// A result that could not be written must not pass for success.
struct WriteFailureCase {
  Stdout stdoutKind;
  std::string expectedErr;
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.expectedErr; }

class WriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailure, GivesStatusTwoAndSaysWhy) {
  const std::string input = WriteTempFile("input", "1300,760,1000,2\n");
  RunResult result = RunCalc({input}, "/dev/null", GetParam().stdoutKind);
  unlink(input.c_str());
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "palvenor-calc: cannot write to standard output: " + GetParam().expectedErr + "\n");
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalc, WriteFailure,
                         ::testing::Values(WriteFailureCase{Stdout::kDevFull,
                                                            "No space left on device"},
                                           WriteFailureCase{Stdout::kClosed, "Bad file descriptor"},
                                           WriteFailureCase{Stdout::kBrokenPipe, "Broken pipe"}));

// Streaming: many megabytes through the program, its peak memory about that of a tiny input.
TEST(PalvenorCalc, MemoryDoesNotGrowWithRows) {
#ifdef PALVENOR_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#else
  std::string rows;
  for (int i = 0; i < 300000; ++i) {
    rows += "1300,760,1000,2\n";
  }
  const std::string small = WriteTempFile("small", "1300,760,1000,2\n");
  const std::string large = WriteTempFile("large", rows);
  RunResult tiny = RunCalc({small}, "/dev/null", Stdout::kDevNull);
  RunResult big = RunCalc({large}, "/dev/null", Stdout::kDevNull);
  unlink(small.c_str());
  unlink(large.c_str());
  ASSERT_EQ(big.exitCode, 0) << big.err;
  // Input 4.8 MB, output 16 MB: holding either would show.
  EXPECT_LT(big.maxResidentKb, tiny.maxResidentKb + 2048);
#endif
}

}  // namespace
}  // namespace palvenor::test
