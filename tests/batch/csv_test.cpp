// The CSV side of the batch calculator on its own: which separator a first line implies, and
// records read correctly however the input arrives in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/csv_reader.h"
#include "tests/batch/trickle_source.h"
#include "tests/calc/worked_coils.h"
#include "tests/numtext/refusal_cases.h"

namespace palvenor::batch {
namespace {
constexpr const test::WorkedCoil& START = test::WorkedCoilNamed("start");
constexpr const test::WorkedCoil& EQUAL_DIAMETERS = test::WorkedCoilNamed("equal_diameters");

struct SeparatorCase {
  const char* line;
  char expected;
};

const SeparatorCase SEPARATOR_CASES[] = {
    {"1300,760,1000,2", ','},
    {"1300;760;1000;2", ';'},
    {"1300\t760\t1000\t2", '\t'},
    {"D;d;G;t", ';'},
    {"1300;760;1000;0,3", ';'},  // decimal commas in a semicolon file
    {"1,5;2,5;3,5;4,5", ';'},    // ',' is more frequent, but ';' gives four fields
    {"\"a;b;c\";d,e,f", ','},    // separators inside quotes do not count
    {"5\" D;d;G;t", ';'},        // a quote inside a field is text
    {"\"a\"b\"c;d;e;f", ';'},    // so is one after a closing quote
    {"\"a\"\";b;c;d\"", ','},    // "" inside quotes does not close them
    {"1300;760", ';'},           // no candidate gives four: the most frequent
    // Equally frequent: the earlier of ';', tab, ','.
    {"D;d,G", ';'},
    {"D,d;G", ';'},
    {"D,d\tG", '\t'},
    {"a,b\tc;d", ';'},
    {"a,,b\t\tc", '\t'},
    {"a,b,c,d\te\tf\tg", '\t'},  // both give four fields: tab comes first
    {"1300", ','},               // none at all
    {"", ','},
};

TEST(DetectSeparator, FromFirstLine) {
  for (const SeparatorCase& c : SEPARATOR_CASES) {
    EXPECT_EQ(DetectSeparator(c.line), c.expected) << c.line;
  }
}

using test::CTrickleSource;

std::string RunOn(CByteSource& source) {
  CStringSink sink;
  std::string diagnostic;
  RunBatch(source, sink, diagnostic);
  EXPECT_EQ(diagnostic, "");
  return sink.Text();
}

TEST(CCsvReader, RecordsSplitAcrossReads) {
  const std::string input =
      "\xEF\xBB\xBF"
      "\"D\";d;G;t\r\n"
      "\r\n"
      "\"1\"\"3\";760;1000;2\r\n"
      "\"13\r\n00\";760;1000;\"2\"\r\n"
      "1300;760;1000;2\r";
  const std::string expected =
      "\xEF\xBB\xBF"
      "D;d;G;t;length_m;weight_kg;error\r\n"
      "\"1\"\"3\";760;1000;2;;;D: Please enter a number.\r\n"
      "\"13\r\n00\";760;1000;2;;;D: Please enter a number.\r\n" +
      ResultRow(START, ';') + "\r\n";
  for (std::size_t step : {1, 2, 3, 7}) {
    CTrickleSource source(input, step);
    EXPECT_EQ(RunOn(source), expected) << "step " << step;
  }
}

struct FirstLineCase {
  const char* name;
  std::string firstLine;
  std::string expected;  // the output before the row that follows the first line
  ExitStatus status;
};

const std::string DEFAULT_OUT = "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm";
const std::string RESULTS_OUT = ",length_m,weight_kg,error\n";

// A first line is a header only when none of its fields is a number; any other first line is
// a coil, computed or refused, and never lost. The row after it (1300,760,1000,2) shows which
// names the messages and header took.
const FirstLineCase FIRST_LINE_CASES[] = {
    {"Names", "D,d,G,t", "D,d,G,t" + RESULTS_OUT, ALL_COMPUTED},
    {"FourNumbers", "1300,760,1000,2", DEFAULT_OUT + RESULTS_OUT + ResultRow(START) + "\n",
     ALL_COMPUTED},
    {"OneNumberAmongNames", "D,d,G,2",
     DEFAULT_OUT + RESULTS_OUT + "D,d,G,2,,,outer_diameter_mm: Please enter a number.\n",
     SOME_REFUSED},
    {"NumberOutOfRange", "5000,760,1000,x",
     DEFAULT_OUT + RESULTS_OUT +
         "5000,760,1000,x,,,outer_diameter_mm: Please enter a number between 300 and 2150.\n",
     SOME_REFUSED},
    {"NumberWithBlanks", " 1300 ,d,G,t",
     DEFAULT_OUT + RESULTS_OUT + " 1300 ,d,G,t,,,inner_diameter_mm: Please enter a number.\n",
     SOME_REFUSED},
    {"ThreeNumbers", "1300,760,1000",
     DEFAULT_OUT + RESULTS_OUT + "1300,760,1000,,,,Expected 4 fields but found 3.\n", SOME_REFUSED},
    {"FiveFieldsOneNumber", "a,b,c,d,7",
     DEFAULT_OUT + RESULTS_OUT + "a,b,c,d,,,Expected 4 fields but found 5.,7\n", SOME_REFUSED},
    {"OpenQuoteAfterNumbers", "1300,760,1000,\"2",
     DEFAULT_OUT + RESULTS_OUT + "1300,760,1000,2,,,A quoted field has no closing quote.\n",
     SOME_REFUSED},
    // Only empty fields: no number, so column names, each empty one reported by its default.
    {"EmptyNames", ",,,", ",,," + RESULTS_OUT, ALL_COMPUTED},
    {"QuoteInName", "5\" pipe,d,G,t", "\"5\"\" pipe\",d,G,t" + RESULTS_OUT, ALL_COMPUTED},
};

TEST(CCsvReader, FirstLineIsAHeaderOnlyWithoutNumbers) {
  for (const FirstLineCase& c : FIRST_LINE_CASES) {
    const char separator = c.firstLine.find(';') != std::string::npos ? ';' : ',';
    const std::string input =
        c.firstLine + "\n1300" + separator + "760" + separator + "1000" + separator + "2\n";
    CStringSource source(input);
    CStringSink sink;
    std::string diagnostic;
    EXPECT_EQ(RunBatch(source, sink, diagnostic), c.status) << c.name;
    EXPECT_EQ(diagnostic, "") << c.name;
    EXPECT_EQ(sink.Text(), c.expected + "1300" + separator + "760" + separator + "1000" +
                               separator + "2" + separator + "436.766625785525" + separator +
                               "6857.23602483274" + separator + "\n")
        << c.name;
  }
}

// The header rule again, over every first line of one to four fields drawn from a few texts, and
// over long lines whose one odd field comes first, in the middle or last: a first line is a
// header exactly when none of its field texts reads as a number. Each text's answer is worked
// out by hand from the number grammar (blanks around, a sign, digits with one point, an
// exponent; a zero only when written with a leading '0'; too small a value is zero).
struct HeaderRuleText {
  const char* csv;  // as written in the line
  bool number;
};

const HeaderRuleText HEADER_RULE_TEXTS[] = {
    {"D", false},  {"1300", true}, {" 2 ", true},   {"\"0,3\"", false},
    {"-0", false}, {"0", true},    {"\"3\"", true}, {"1e-400", false},
};

const HeaderRuleText ODD_TEXTS[] = {
    {".5", true},  {"1e3", true},   {"+7", true}, {"inf", false},
    {"1e", false}, {"0x1A", false}, {"", false},  {"7 7", false},
};

// Whether RunBatch took `firstLine` for a header: a refused one stops the run (status 2), a
// taken one is the output's first line; otherwise the output begins with the default names.
bool TakenForHeader(const std::string& firstLine) {
  const std::string input = firstLine + "\n1300,760,1000,2\n";
  CStringSource source(input);
  CStringSink sink;
  std::string diagnostic;
  const ExitStatus status = RunBatch(source, sink, diagnostic);
  return status == USAGE_OR_IO_ERROR || !sink.Text().starts_with(DEFAULT_OUT);
}

// Counts `digits` up as an odometer with `base` values a wheel; false when it wraps to zeros.
bool NextLine(std::vector<std::size_t>& digits, std::size_t base) {
  for (std::size_t& digit : digits) {
    if (++digit < base) {
      return true;
    }
    digit = 0;
  }
  return false;
}

TEST(CCsvReader, HeaderExactlyWhenNoFieldIsANumber) {
  for (std::size_t fields = 1; fields <= 4; ++fields) {
    std::vector<std::size_t> line(fields, 0);
    do {
      std::string text;
      bool anyNumber = false;
      for (std::size_t k = 0; k < fields; ++k) {
        text += k == 0 ? "" : ",";
        text += HEADER_RULE_TEXTS[line[k]].csv;
        anyNumber = anyNumber || HEADER_RULE_TEXTS[line[k]].number;
      }
      EXPECT_EQ(TakenForHeader(text), !anyNumber) << text;
    } while (NextLine(line, std::size(HEADER_RULE_TEXTS)));
  }
  // Twenty names with one odd field at the start, in the middle or at the end.
  for (const HeaderRuleText& odd : ODD_TEXTS) {
    for (std::size_t at : {0, 9, 16, 19}) {
      std::string text;
      for (std::size_t i = 0; i < 20; ++i) {
        text += (i == 0 ? "" : ",");
        text += i == at ? std::string(odd.csv) : "name" + std::to_string(i);
      }
      EXPECT_EQ(TakenForHeader(text), !odd.number) << text;
    }
  }
}

// A first line of names with the wrong width, an open quote or a NUL byte stops the run.
TEST(CCsvReader, RefusedHeaderStopsTheRun) {
  using namespace std::string_literals;
  for (const std::string& firstLine : {"D,d,G"s, "D,d,G,t,u"s, "D,d,G,\"t"s, "D,d\0,G,t"s}) {
    const std::string input = firstLine + "\n1300,760,1000,2\n";
    CStringSource source(input);
    CStringSink sink;
    std::string diagnostic;
    EXPECT_EQ(RunBatch(source, sink, diagnostic), USAGE_OR_IO_ERROR) << firstLine;
    EXPECT_NE(diagnostic, "") << firstLine;
    EXPECT_EQ(sink.Text(), "") << firstLine;
  }
}

// Longer than one read buffer, in the first line (looked at before reading) and in a field.
TEST(CCsvReader, FieldLongerThanTheBuffer) {
  const std::string zeros(100000, '0');
  const std::string input = zeros + "1300,760,1000,2\n760,760,1000," + zeros + "2\n";
  const std::string expected =
      "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n" +
      zeros + ResultRow(START) + "\n" + "760,760,1000," + zeros + "2" +
      ResultFields(EQUAL_DIAMETERS) + "\n";
  CStringSource whole(input);
  EXPECT_EQ(RunOn(whole), expected);
  CTrickleSource trickle(input, 4093);
  EXPECT_EQ(RunOn(trickle), expected);
}

constexpr std::size_t ONE_MEBIBYTE = std::size_t{1} << 20;

// A quoted field may run over line ends, but its closing quote must come within the 1 MiB that
// begins at the row's start; otherwise the row ends at the field's first line end, refused,
// and the next line is read as the next row.
TEST(CCsvReader, ClosingQuoteMustComeWithinOneMebibyte) {
  const std::string header = "D,d,G,t\n";
  const std::string outHeader = "D,d,G,t,length_m,weight_kg,error\n";
  const std::string start = "1300,760,1000,\"2\n";
  for (std::size_t rowLength : {ONE_MEBIBYTE, ONE_MEBIBYTE + 1}) {
    // The row: start, filler, closing quote.
    const std::string filler(rowLength - start.size() - 1, 'x');
    const std::string input = header + start + filler + "\"\n1300,760,1000,2\n";
    const std::string expected =
        (rowLength <= ONE_MEBIBYTE
             ? outHeader + start + filler + "\",,,t: Please enter a number.\n"
             : outHeader + "1300,760,1000,2,,,A quoted field has no closing quote.\n\"" + filler +
                   "\"\"\",,,,,,Expected 4 fields but found 1.\n") +
        ResultRow(START) + "\n";
    CStringSource whole(input);
    EXPECT_TRUE(RunOn(whole) == expected) << "row of " << rowLength;
    CTrickleSource trickle(input, 4093);
    EXPECT_TRUE(RunOn(trickle) == expected) << "row of " << rowLength;
  }
}

struct OversizedCase {
  const char* name;
  std::string row;           // past the bound
  std::string restOut = {};  // what the row's text after its first line end past the bound gives
};

// A row over 1 MiB is refused in its place, without its text, and reading goes on after its
// line end; the rows around it come out as always.
TEST(CCsvReader, RowOverOneMebibyteIsRefusedInItsPlace) {
  const std::string x(ONE_MEBIBYTE, 'x');
  const std::string digits(ONE_MEBIBYTE, '0');
  const OversizedCase cases[] = {
      {"Text", x + "y"},
      {"Digits", "1300,760,1000," + digits + "2"},
      {"Separators", std::string(ONE_MEBIBYTE + 1, ',')},
      {"QuotedField", "1300,760,1000,\"" + x + "\""},
      // The first line end past the bound ends the row, even inside quotes.
      {"QuotedFieldWithLineEndPastTheBound", "\"" + x + "\nend\"",
       "\"end\"\"\",,,,,,Expected 4 fields but found 1."},
      {"OpenQuote", "1300,760,1000,\"" + x},
      {"LoneCarriageReturns", "1300,760,1000,\"2\"" + x},
  };
  const std::string good = "1300,760,1000,2";
  const std::string goodOut = good + ResultFields(START);
  const std::string refused = ",,,,,,The row is longer than 1 MiB (1048576 bytes).";
  for (const OversizedCase& c : cases) {
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
      const std::string input = good + lineEnd + c.row + lineEnd + good + lineEnd;
      // The output ends its lines with CR LF or LF, as the first line did.
      const std::string outEnd = lineEnd == std::string("\r\n") ? "\r\n" : "\n";
      const std::string expected = DEFAULT_OUT + ",length_m,weight_kg,error" + outEnd + goodOut +
                                   outEnd + refused + outEnd +
                                   (c.restOut.empty() ? "" : c.restOut + outEnd) + goodOut + outEnd;
      CStringSource whole(input);
      CStringSink sink;
      std::string diagnostic;
      EXPECT_EQ(RunBatch(whole, sink, diagnostic), SOME_REFUSED) << c.name;
      EXPECT_TRUE(sink.Text() == expected) << c.name;
      CTrickleSource trickle(input, 4093);
      EXPECT_TRUE(RunOn(trickle) == expected) << c.name;
    }
  }
}

// Not a header, whatever its text: its fields are not known.
TEST(CCsvReader, FirstRowOverOneMebibyteIsRefusedInItsPlace) {
  const std::string input = std::string(ONE_MEBIBYTE + 1, 'D') + "\n1300,760,1000,2\n";
  CStringSource source(input);
  CStringSink sink;
  std::string diagnostic;
  EXPECT_EQ(RunBatch(source, sink, diagnostic), SOME_REFUSED);
  EXPECT_EQ(sink.Text(), DEFAULT_OUT + RESULTS_OUT +
                             ",,,,,,The row is longer than 1 MiB (1048576 bytes).\n" +
                             ResultRow(START) + "\n");
}

// The batch calculator refuses what the window refuses, naming the same field in its words.
class CRefusalTableTest : public testing::TestWithParam<test::RefusalCase> {};

TEST_P(CRefusalTableTest, RefusesWhatTheRulesRefuse) {
  const test::RefusalCase& c = GetParam();
  CStringSink sink;
  std::string diagnostic;
  const ExitStatus status = RunSingleCoil(c.texts, sink, diagnostic);
  if (!c.refusedField) {
    EXPECT_EQ(status, ALL_COMPUTED) << sink.Text();
    return;
  }
  EXPECT_EQ(status, SOME_REFUSED);
  const std::string refusal =
      std::string(DEFAULT_COLUMN_NAMES[*c.refusedField]) + ": " + std::string(c.message);
  EXPECT_NE(sink.Text().find(refusal), std::string::npos) << sink.Text();
}

INSTANTIATE_TEST_SUITE_P(Table, CRefusalTableTest, testing::ValuesIn(test::REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace palvenor::batch

namespace palvenor::batch {
namespace {

// A worked coil, a refused field, a malformed row and a header: the header is no row.
TEST(RunBatchCounts, ComputedAndRefusedRows) {
  CStringSource source(
      "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm\n"
      "1300,760,1000,2\n1300,x,1000,2\n1,2\n2150,130,3000,0.3\n");
  CStringSink sink;
  std::string diagnostic;
  BatchCounts counts;
  EXPECT_EQ(RunBatch(source, sink, diagnostic, &counts), SOME_REFUSED);
  EXPECT_EQ(counts.computed, 2u);
  EXPECT_EQ(counts.refused, 2u);
}

}  // namespace
}  // namespace palvenor::batch
