// The CSV side of the batch calculator on its own: which separator a first line implies, and
// records read correctly however the input arrives in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/batch.h"
#include "cli/byte_stream.h"
#include "cli/csv_reader.h"
#include "tests/cli/trickle_source.h"

namespace palvenor::cli {
namespace {

struct SeparatorCase {
  const char* line;
  char expected;
};

const SeparatorCase kSeparatorCases[] = {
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
    {"1300", ','},               // none at all
    {"", ','},
};

TEST(DetectSeparator, FromFirstLine) {
  for (const SeparatorCase& c : kSeparatorCases) {
    EXPECT_EQ(DetectSeparator(c.line), c.expected) << c.line;
  }
}

using testing::TrickleSource;

std::string RunOn(ByteSource& source) {
  StringSink sink;
  std::string diagnostic;
  RunBatch(source, sink, diagnostic);
  EXPECT_EQ(diagnostic, "");
  return sink.Text();
}

TEST(CsvReader, RecordsSplitAcrossReads) {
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
      "\"13\r\n00\";760;1000;2;;;D: Please enter a number.\r\n"
      "1300;760;1000;2;436.766625785525;6857.23602483274;\r\n";
  for (std::size_t step : {1, 2, 3, 7}) {
    TrickleSource source(input, step);
    EXPECT_EQ(RunOn(source), expected) << "step " << step;
  }
}

// Longer than one read buffer, in the first line (looked at before reading) and in a field.
TEST(CsvReader, FieldLongerThanTheBuffer) {
  const std::string zeros(100000, '0');
  const std::string input = zeros + "1300,760,1000,2\n760,760,1000," + zeros + "2\n";
  const std::string expected =
      "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n" +
      zeros + "1300,760,1000,2,436.766625785525,6857.23602483274,\n" + "760,760,1000," + zeros +
      "2,0.157730712166383,2.47637218101222,\n";
  StringSource whole(input);
  EXPECT_EQ(RunOn(whole), expected);
  TrickleSource trickle(input, 4093);
  EXPECT_EQ(RunOn(trickle), expected);
}

// A quoted field may run over line ends, but its closing quote must come within the 1 MiB that
// begins at its first line end; otherwise the row ends at that line end, refused, and the next
// line is read as the next row.
TEST(CsvReader, ClosingQuoteMustComeWithinOneMebibyte) {
  constexpr std::size_t kOneMebibyte = std::size_t{1} << 20;
  const std::string header = "D,d,G,t\n";
  const std::string outHeader = "D,d,G,t,length_m,weight_kg,error\n";
  for (std::size_t quoteOffset : {kOneMebibyte - 1, kOneMebibyte}) {
    // Offset 0 is the line end after "2".
    const std::string filler(quoteOffset - 1, 'x');
    const std::string input = header + "1300,760,1000,\"2\n" + filler + "\"\n";
    const std::string expected =
        quoteOffset < kOneMebibyte
            ? outHeader + "1300,760,1000,\"2\n" + filler + "\",,,t: Please enter a number.\n"
            : outHeader + "1300,760,1000,2,,,A quoted field has no closing quote.\n\"" + filler +
                  "\"\"\",,,,,,Expected 4 fields but found 1.\n";
    StringSource whole(input);
    EXPECT_TRUE(RunOn(whole) == expected) << "quote at " << quoteOffset;
    TrickleSource trickle(input, 4093);
    EXPECT_TRUE(RunOn(trickle) == expected) << "quote at " << quoteOffset;
  }
}

}  // namespace
}  // namespace palvenor::cli
