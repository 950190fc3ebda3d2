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

}  // namespace
}  // namespace palvenor::cli
