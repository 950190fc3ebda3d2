// Lists with a decimal comma, as a Turkish or German spreadsheet saves them: read as the same
// text with the point, results written back with the comma, grouping refused.
#include <gtest/gtest.h>

#include <string>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "tests/calc/worked_coils.h"

namespace palvenor::batch {
namespace {

constexpr const test::WorkedCoil& START = test::WorkedCoilNamed("start");
constexpr const test::WorkedCoil& MEDIUM = test::WorkedCoilNamed("medium");
constexpr const test::WorkedCoil& HALF = test::WorkedCoilNamed("largest_half");
constexpr const test::WorkedCoil& THINNEST = test::WorkedCoilNamed("largest_thinnest");

// The table's digits with a decimal comma: what the same spreadsheet reads as that number.
std::string Comma(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// The results of a worked coil after its inputs: separator, length, weight, empty error.
std::string Results(const test::WorkedCoil& c, char separator, bool comma) {
  const std::string length = comma ? Comma(c.length) : c.length;
  const std::string weight = comma ? Comma(c.weight) : c.weight;
  return separator + length + separator + weight + separator;
}

const std::string SEMI_HEADER = "D;d;G;t;length_m;weight_kg;error\n";
const std::string DEFAULT_SEMI =
    "outer_diameter_mm;inner_diameter_mm;width_mm;thickness_mm;length_m;weight_kg;error\n";
const std::string DEFAULT_TAB =
    "outer_diameter_mm\tinner_diameter_mm\twidth_mm\tthickness_mm\tlength_m\tweight_kg\terror\n";
const std::string DEFAULT_COMMA =
    "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n";

struct DecimalCase {
  const char* name;
  std::string input;
  DecimalChoice choice;
  std::string expected;
  ExitStatus status;
};

const DecimalCase DECIMAL_CASES[] = {
    {"SemicolonComma", "D;d;G;t\n1000;500;1250;1,5\n", DecimalChoice::FROM_FILE,
     SEMI_HEADER + "1000;500;1250;1,5" + Results(MEDIUM, ';', true) + "\n", ALL_COMPUTED},
    // A first line with a decimal comma is a coil, computed like the rest.
    {"FirstLineIsACoil", "2150;130;3000;0,5\n", DecimalChoice::FROM_FILE,
     DEFAULT_SEMI + "2150;130;3000;0,5" + Results(HALF, ';', true) + "\n", ALL_COMPUTED},
    {"TabComma", "2150\t130\t3000\t 0,3 \n", DecimalChoice::FROM_FILE,
     DEFAULT_TAB + "2150\t130\t3000\t 0,3 " + Results(THINNEST, '\t', true) + "\n", ALL_COMPUTED},
    // Whole millimetres first: the sign is the one a later row shows, for every row.
    {"LaterRowDecides", "D;d;G;t\n1300;760;1000;2\n2150;130;3000;0,3\n", DecimalChoice::FROM_FILE,
     SEMI_HEADER + "1300;760;1000;2" + Results(START, ';', true) + "\n2150;130;3000;0,3" +
         Results(THINNEST, ';', true) + "\n",
     ALL_COMPUTED},
    {"WholeMillimetresPoint", "D;d;G;t\n1300;760;1000;2\n", DecimalChoice::FROM_FILE,
     SEMI_HEADER + "1300;760;1000;2" + Results(START, ';', false) + "\n", ALL_COMPUTED},
    {"SemicolonPoint", "1000;500;1250;1.5\n", DecimalChoice::FROM_FILE,
     DEFAULT_SEMI + "1000;500;1250;1.5" + Results(MEDIUM, ';', false) + "\n", ALL_COMPUTED},
    // A comma-separated file keeps the point; a quoted comma number there is refused.
    {"CommaSeparatedKeepsPoint", "1300,760,1000,2\n1000,500,1250,\"1,5\"\n",
     DecimalChoice::FROM_FILE,
     DEFAULT_COMMA + "1300,760,1000,2" + Results(START, ',', false) +
         "\n1000,500,1250,\"1,5\",,,thickness_mm: Please enter the number without digit "
         "grouping and with a decimal point.\n",
     SOME_REFUSED},
    {"OptionCommaWholeMillimetres", "1300;760;1000;2\n", DecimalChoice::COMMA,
     DEFAULT_SEMI + "1300;760;1000;2" + Results(START, ';', true) + "\n", ALL_COMPUTED},
    {"OptionCommaInCommaSeparated", "1000,500,1250,\"1,5\"\n", DecimalChoice::COMMA,
     DEFAULT_COMMA + "1000,500,1250,\"1,5\",\"" + Comma(MEDIUM.length) + "\",\"" +
         Comma(MEDIUM.weight) + "\",\n",
     ALL_COMPUTED},
    {"OptionPointRefusesComma", "1000;500;1250;1.5\n2150;130;3000;0,5\n", DecimalChoice::POINT,
     DEFAULT_SEMI + "1000;500;1250;1.5" + Results(MEDIUM, ';', false) +
         "\n2150;130;3000;0,5;;;thickness_mm: Please enter the number without digit grouping and "
         "with a decimal point.\n",
     SOME_REFUSED},
    // Grouping is refused naming the field, in the window's order of checks.
    {"GroupedWithPoint", "D;d;G;t\n1.300,5;760;1000;2,5\n", DecimalChoice::FROM_FILE,
     SEMI_HEADER +
         "1.300,5;760;1000;2,5;;;D: Please enter the number without digit grouping and with a "
         "decimal comma.\n",
     SOME_REFUSED},
    // In one row a comma outweighs a point, which may be grouping.
    {"CommaOutweighsPointInARow", "D;d;G;t\n1.300;760;1000;2,5\n2150;130;3000;0,5\n",
     DecimalChoice::FROM_FILE,
     SEMI_HEADER +
         "1.300;760;1000;2,5;;;D: Please enter the number without digit grouping and with a "
         "decimal comma.\n2150;130;3000;0,5" +
         Results(HALF, ';', true) + "\n",
     SOME_REFUSED},
    {"GroupedWithBlank", "D;d;G;t\n1300;760;1 000;2,5\n", DecimalChoice::FROM_FILE,
     SEMI_HEADER +
         "1300;760;1 000;2,5;;;G: Please enter the number without digit grouping and with a "
         "decimal comma.\n",
     SOME_REFUSED},
    {"GroupedWithNoBreakSpace",
     "D;d;G;t\n1300;760;1\xC2\xA0"
     "000;2,5\n",
     DecimalChoice::FROM_FILE,
     SEMI_HEADER + "1300;760;1\xC2\xA0"
                   "000;2,5;;;G: Please enter the number without digit grouping and "
                   "with a decimal comma.\n",
     SOME_REFUSED},
    {"PointInCommaList", "D;d;G;t\n2150;130;3000;0,5\n1300;760;1000;2.5\n",
     DecimalChoice::FROM_FILE,
     SEMI_HEADER + "2150;130;3000;0,5" + Results(HALF, ';', true) + "\n" +
         "1300;760;1000;2.5;;;t: Please enter the number without digit grouping and with a "
         "decimal comma.\n",
     SOME_REFUSED},
    {"RangeBeforeGrouping", "D;d;G;t\n5000;760;1.000;2,5\n", DecimalChoice::FROM_FILE,
     SEMI_HEADER + "5000;760;1.000;2,5;;;D: Please enter a number between 300 and 2150.\n",
     SOME_REFUSED},
    {"NotANumberStaysSo", "D;d;G;t\n1300;abc;1000;2,5\n", DecimalChoice::FROM_FILE,
     SEMI_HEADER + "1300;abc;1000;2,5;;;d: Please enter a number.\n", SOME_REFUSED},
    // Read by name: computed columns and a found outer diameter carry the comma too (the
    // digits of palvenor-calc's page for 508, 1250, 1.5 and 5000 kg).
    {"NamedComma", "inner_diameter_mm;width_mm;thickness_mm;outer_diameter_mm\n500;1250;1,5;1000\n",
     DecimalChoice::FROM_FILE,
     "inner_diameter_mm;width_mm;thickness_mm;outer_diameter_mm;length_m;weight_kg;error\n"
     "500;1250;1,5;1000" +
         Results(MEDIUM, ';', true) + "\n",
     ALL_COMPUTED},
    {"NamedWeightGiven", "inner_diameter_mm;width_mm;thickness_mm;weight_kg\n508;1250;1,5;5000\n",
     DecimalChoice::FROM_FILE,
     "inner_diameter_mm;width_mm;thickness_mm;weight_kg;outer_diameter_mm;length_m;error\n"
     "508;1250;1,5;5000;952,3593768418486;339,702760084926;\n",
     ALL_COMPUTED},
    {"NamedGrouped",
     "inner_diameter_mm;width_mm;thickness_mm;outer_diameter_mm\n500;1.250;1,5;1000\n",
     DecimalChoice::FROM_FILE,
     "inner_diameter_mm;width_mm;thickness_mm;outer_diameter_mm;length_m;weight_kg;error\n"
     "500;1.250;1,5;1000;;;width_mm: Please enter the number without digit grouping and with a "
     "decimal comma.\n",
     SOME_REFUSED},
};

TEST(DecimalComma, ReadAndWrittenInTheListsConvention) {
  for (const DecimalCase& c : DECIMAL_CASES) {
    CStringSource source(c.input);
    CStringSink sink;
    std::string diagnostic;
    EXPECT_EQ(RunBatch(source, sink, diagnostic, nullptr, STEEL_DENSITY, c.choice), c.status)
        << c.name;
    EXPECT_EQ(diagnostic, "") << c.name;
    EXPECT_EQ(sink.Text(), c.expected) << c.name;
  }
}

// The sign is looked for in a bounded number of first rows: a comma past them is refused as
// a point list refuses it, and the rows before keep the point.
TEST(DecimalComma, LookedForOnlyInTheFirstRows) {
  std::string input = "D;d;G;t\n", expected = SEMI_HEADER;
  for (int i = 0; i < 64; ++i) {
    input += "1300;760;1000;2\n";
    expected += "1300;760;1000;2" + Results(START, ';', false) + "\n";
  }
  input += "2150;130;3000;0,5\n";
  expected +=
      "2150;130;3000;0,5;;;t: Please enter the number without digit grouping and with a decimal "
      "point.\n";
  CStringSource source(input);
  CStringSink sink;
  std::string diagnostic;
  EXPECT_EQ(RunBatch(source, sink, diagnostic), SOME_REFUSED);
  EXPECT_EQ(sink.Text(), expected);
}

}  // namespace
}  // namespace palvenor::batch
