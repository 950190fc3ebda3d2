// palvenor-calc end to end: the built program run on inputs, its output, messages and exit
// status compared with texts written out in full. Digits come from the worked coil table and
// from hand calculations in the window's steps, as each case says.
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "tests/calc/worked_coils.h"
#include "tests/common/sanitizer.h"

namespace palvenor::test {

namespace {

constexpr const WorkedCoil& START = WorkedCoilNamed("start");
constexpr const WorkedCoil& MEDIUM = WorkedCoilNamed("medium");
constexpr const WorkedCoil& LARGEST_HALF = WorkedCoilNamed("largest_half");
constexpr const WorkedCoil& LARGEST_THINNEST = WorkedCoilNamed("largest_thinnest");
constexpr const WorkedCoil& LARGEST_THICKEST = WorkedCoilNamed("largest_thickest");
constexpr const WorkedCoil& SMALLEST_THICKEST = WorkedCoilNamed("smallest_thickest");
constexpr const WorkedCoil& SMALLEST_THINNEST = WorkedCoilNamed("smallest_thinnest");
constexpr const WorkedCoil& EQUAL_DIAMETERS = WorkedCoilNamed("equal_diameters");

const std::string HEADER =
    "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n";
const std::string FILE = "{file}";  // in args: a file holding the case's input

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

const EndToEndCase CASES[] = {
    // The worked table, all computed rows, without a header.
    {"WorkedRows",
     {},
     "1300,760,1000,2\n1000,500,1250,1.5\n2150,130,3000,0.5\n2150,130,3000,0.3\n"
     "2150,130,3000,30\n300,130,30,30\n300,130,30,0.3\n760,760,1000,2\n",
     HEADER + ResultRow(START) + "\n" + ResultRow(MEDIUM) + "\n" + ResultRow(LARGEST_HALF) + "\n" +
         ResultRow(LARGEST_THINNEST) + "\n" + ResultRow(LARGEST_THICKEST) + "\n" +
         ResultRow(SMALLEST_THICKEST) + "\n" + ResultRow(SMALLEST_THINNEST) + "\n" +
         ResultRow(EQUAL_DIAMETERS) + "\n",
     0},
    // The worked table's refused rows: inner larger than outer, zero thickness.
    {"WorkedRowsRefused",
     {},
     "300,1000,1000,2\n1300,760,1000,0\n",
     HEADER + "300,1000,1000,2,,,inner_diameter_mm: Please enter an inner diameter no larger "
              "than the outer diameter.\n"
              "1300,760,1000,0,,,thickness_mm: Please enter a number between 0.3 and 30.\n",
     1},
    {"FileArgument", {FILE}, "1300,760,1000,2\n", HEADER + ResultRow(START) + "\n", 0},
    {"DashReadsStandardInput", {"-"}, "1300,760,1000,2\n", HEADER + ResultRow(START) + "\n", 0},
    {"SemicolonHeaderKeepsItsNames",
     {FILE},
     "D;d;G;t\n1300;760;1000;2\n",
     "D;d;G;t;length_m;weight_kg;error\n" + ResultRow(START, ';') + "\n",
     0},
    {"TabWithoutHeader",
     {},
     "2150\t130\t3000\t0.3\n",
     "outer_diameter_mm\tinner_diameter_mm\twidth_mm\tthickness_mm\tlength_m\tweight_kg\terror\n" +
         ResultRow(LARGEST_THINNEST, '\t') + "\n",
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
     "D;d;G;t;length_m;weight_kg;error\r\n" +
         ResultRow(START, ';') + "\r\n",
     0},
    {"ByteOrderMarkBeforeDataRow",
     {},
     "\xEF\xBB\xBF"
     "760,760,1000,2\n",
     "\xEF\xBB\xBF" + HEADER + ResultRow(EQUAL_DIAMETERS) + "\n",
     0},
    {"LastLineWithoutLineEnd",
     {},
     "1300,760,1000,2\r\n760,760,1000,2",
     "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\r\n" +
         ResultRow(START) + "\r\n" + ResultRow(EQUAL_DIAMETERS) + "\r\n",
     0},
    {"LoneCarriageReturnsEndRows",
     {},
     "1300,760,1000,2\r760,760,1000,2\r",
     HEADER + ResultRow(START) + "\n" + ResultRow(EQUAL_DIAMETERS) + "\n",
     0},
    {"BlankLinesAreSkipped",
     {},
     "\n1300,760,1000,2\n\n\r\n760,760,1000,2\n\n",
     HEADER + ResultRow(START) + "\n" + ResultRow(EQUAL_DIAMETERS) + "\n",
     0},
    // Field texts reach the number reader untouched and are echoed as given.
    {"FieldTextsAsGiven",
     {},
     "D,d,G,t\n 1300 ,0760,1e3,\t2\n2150,130,3000,.3\n1300x,760,1000,2\n",
     "D,d,G,t,length_m,weight_kg,error\n"
     " 1300 ,0760,1e3,\t2" +
         ResultFields(START) + "\n" + "2150,130,3000,.3" + ResultFields(LARGEST_THINNEST) + "\n" +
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
     HEADER + ResultRow(LARGEST_THINNEST) + "\n",
     0},
    {"NonAsciiColumnNamesInMessages",
     {},
     "Dış çap;İç çap;Genişlik;Kalınlık\n1300;76O;1000;2\n",
     "Dış çap;İç çap;Genişlik;Kalınlık;Sac uzunluğu;Rulo ağırlığı;Hata\n"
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
     HEADER + ResultRow(START) + "\n" +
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
     "1300;760;1000;2;;;A quoted field has no closing quote.;x;y\n" +
         ResultRow(EQUAL_DIAMETERS, ';') + "\n",
     1},
    // RFC 4180: quotes are read, and written where the separator, a quote or a line end occurs.
    {"QuotedFields",
     {},
     "\"Outer \"\"D\"\"\",d,G,t\n"
     "\"1300\",760,\"1000\",2\n"
     "1300,760,1000,\"0,3\"\n"
     "\"13\n00\",760,1000,2\n",
     "\"Outer \"\"D\"\"\",d,G,t,length_m,weight_kg,error\n" + ResultRow(START) + "\n" +
         "1300,760,1000,\"0,3\",,,t: Please enter the number without digit grouping and with a "
         "decimal point.\n"
         "\"13\n00\",760,1000,2,,,\"Outer \"\"D\"\": Please enter a number.\"\n",
     1},
    // --decimal decides a list's sign outright: whole millimetres get decimal commas back, and
    // a comma is refused where the point is chosen.
    {"DecimalOptionComma",
     {"--decimal", "comma", FILE},
     "D;d;G;t\n1300;760;1000;2\n",
     "D;d;G;t;length_m;weight_kg;error\n1300;760;1000;2;436,766625785525;6857,23602483274;\n",
     0},
    {"DecimalOptionPoint",
     {"--decimal=point"},
     "2150;130;3000;0,3\n",
     "outer_diameter_mm;inner_diameter_mm;width_mm;thickness_mm;length_m;weight_kg;error\n"
     "2150;130;3000;0,3;;;thickness_mm: Please enter the number without digit grouping and with a "
     "decimal point.\n",
     1},
    {"DecimalOptionUnknown",
     {"--decimal", "dot"},
     "1300;760;1000;2\n",
     "",
     2,
     "palvenor-calc: --decimal: expected comma or point, not 'dot'\n"},
    {"DecimalOptionForOneCoil",
     {"--decimal", "comma", "1300", "760", "1000", "2"},
     "",
     "",
     2,
     "palvenor-calc: --decimal applies to a list, not to one coil\n"},
    {"DecimalOptionForPlan",
     {"plan", "--decimal", "comma"},
     "",
     "",
     2,
     "palvenor-calc: option --decimal does not apply to 'palvenor-calc plan'\n"},
    {"SemicolonFileWithDecimalCommas",
     {},
     "D;d;G;t\n2150;130;3000;0,3\n",
     "D;d;G;t;length_m;weight_kg;error\n2150;130;3000;0,3;12051,191299179;85141,6665286997;\n",
     0},
    // A quote left open ends its row at the line end; the next line is the next row.
    {"UnterminatedQuote",
     {},
     "1300,760,1000,2\n1300,760,1000,\"2\n760,760,1000,2\n",
     HEADER + ResultRow(START) + "\n" + "1300,760,1000,2,,,A quoted field has no closing quote.\n" +
         ResultRow(EQUAL_DIAMETERS) + "\n",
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
     "\"Dış çap 5\"\"\";İç;G;t;length_m;weight_kg;error\n" + ResultRow(START, ';') + "\n",
     0},
    {"EmptyInputGivesHeader", {}, "", HEADER, 0},
    {"HeaderOnly", {}, "D;d;G;t\n", "D;d;G;t;length_m;weight_kg;error\n", 0},
    {"HeaderWithWrongColumnCount",
     {},
     "D,d,G,t,note\n1300,760,1000,2,x\n",
     "",
     2,
     "palvenor-calc: the header line must name 4 columns"},
    // One coil from the command line: the same CSV with the default header.
    {"FourArguments", {"1300", "760", "1000", "2"}, "", HEADER + ResultRow(START) + "\n", 0},
    {"FourArgumentsRefused",
     {"300", "1000", "1000", "2"},
     "",
     HEADER + "300,1000,1000,2,,,inner_diameter_mm: Please enter an inner diameter no larger "
              "than the outer diameter.\n",
     1},
    {"FourArgumentsQuotedWhenNeeded",
     {"1300", "760", "1000", "0,3"},
     "",
     HEADER + "1300,760,1000,\"0,3\",,,thickness_mm: Please enter a number.\n",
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

    // Named columns: in any order and case, other columns carried through, the results the
    // header lacks added. Digits from the worked coil table.
    {"NamedColumnsInAnyOrderAndCase",
     {FILE},
     "Coil;THICKNESS_MM;Width_mm;grade;inner_diameter_MM;Outer_Diameter_mm\n"
     "C1;2;1000;S235;760;1300\n"
     "C2;1.5;1250;;500; 1000 \n"
     "C3;2;1000;DX51;760;\n"
     "C4;0,3;3000;x;130;2150\n"
     "C5;2;1000;S235;1000;300\n"
     "C6;2;1000\n"
     "C7;2;1000;S235;760;1300;extra\n",
     "Coil;THICKNESS_MM;Width_mm;grade;inner_diameter_MM;Outer_Diameter_mm;length_m;weight_kg;"
     "error\n"
     "C1;2;1000;S235;760;1300" +
         ResultFields(START, ';') + "\n" + "C2;1.5;1250;;500; 1000 " + ResultFields(MEDIUM, ';') +
         "\n" +
         "C3;2;1000;DX51;760;;;;Outer_Diameter_mm: Please enter a number.\n"
         "C4;0,3;3000;x;130;2150;;;THICKNESS_MM: Please enter the number without digit grouping "
         "and "
         "with a decimal point.\n"
         "C5;2;1000;S235;1000;300;;;inner_diameter_MM: Please enter an inner diameter no larger "
         "than the outer diameter.\n"
         "C6;2;1000;;;;;;Expected 6 fields but found 3.\n"
         "C7;2;1000;S235;760;1300;;;Expected 6 fields but found 7.;extra\n",
     1},
    // Rows giving a weight or length: refusals whose values the worked table gives (the
    // largest coil of 130/3000/0.3 is the worked 2150 one; the coil of 760/1000/2 at D = d
    // holds 0.157730712166383 m, more than 0.1 m).
    {"NamedRowsGivingLengthOrWeightRefused",
     {},
     "inner_diameter_mm,width_mm,thickness_mm,weight_kg,length_m,note\n"
     "130,3000,0.3,1e308,,a\n"
     "130,3000,0.3,,1e308,b\n"
     "760,1000,2,,0.1,c\n"
     "760,1000,2,6857.23602483274,436.766625785525,d\n"
     "760,1000,2,0,,e\n"
     "760,1000,2,-0,,f\n"
     "abc,1000,2,5000,,g\n"
     "760, ,2,5000,,h\n"
     "760,1000,0.29,,100,i\n"
     "760,1000,2,,,j\n",
     "inner_diameter_mm,width_mm,thickness_mm,weight_kg,length_m,note,outer_diameter_mm,error\n"
     "130,3000,0.3,1e308,,a,,weight_kg: No coil within the outer diameter's range reaches this "
     "target; the largest reaches 85141.6665286997 kg.\n"
     "130,3000,0.3,,1e308,b,,length_m: No coil within the outer diameter's range reaches this "
     "target; the largest reaches 12051.191299179 m.\n"
     // The smallest coil of that shape (d = D = 760) from the worked table's equal diameters.
     "760,1000,2,,0.1,c,,\"length_m: The smallest coil of this shape, 760 mm across, already "
     "holds 0.157730712166383 m.\"\n"
     "760,1000,2,6857.23602483274,436.766625785525,d,,\"Please enter only one of the outer "
     "diameter, the length and the weight.\"\n"
     "760,1000,2,0,,e,,weight_kg: Please enter a target greater than 0.\n"
     "760,1000,2,-0,,f,,weight_kg: Please enter a number.\n"
     "abc,1000,2,5000,,g,,inner_diameter_mm: Please enter a number.\n"
     "760, ,2,5000,,h,,width_mm: Please enter a number.\n"
     "760,1000,0.29,,100,i,,thickness_mm: Please enter a number between 0.3 and 30.\n"
     "760,1000,2,,,j,,\"Please enter the outer diameter, the length or the weight.\"\n",
     1},
    // Inches: ranges stated in inches (300 / 25.4 and 2150 / 25.4 mm, by hand), and the added
    // columns in feet and pounds.
    // A header naming one of the three only: each row gives it, and a blank one is refused as
    // the window refuses an empty field.
    {"NamedColumnsWithTheTargetBlank",
     {},
     "coil,weight_lb,inner_diameter_in,width_in,thickness_in\nA,,20,48,0.0625\n",
     "coil,weight_lb,inner_diameter_in,width_in,thickness_in,outer_diameter_in,length_ft,error\n"
     "A,,20,48,0.0625,,,weight_lb: Please enter a number.\n",
     1},
    {"NamedColumnsInInches",
     {},
     "outer_diameter_in,inner_diameter_in,width_in,thickness_in\n100,20,48,0.0625\n",
     "outer_diameter_in,inner_diameter_in,width_in,thickness_in,length_ft,weight_lb,error\n"
     "100,20,48,0.0625,,,outer_diameter_in: Please enter a number between 11.8110236220472 and "
     "84.6456692913386.\n",
     1},
    // Names in their own places with one unnamed: read by position, as always.
    {"KnownNamesInPlaceAreReadByPosition",
     {},
     "outer_diameter_mm,inner_diameter_mm,width_mm,t\n1300,760,1000,2\n",
     "outer_diameter_mm,inner_diameter_mm,width_mm,t,length_m,weight_kg,error\n" +
         ResultRow(START) + "\n",
     0},
    {"NamedHeaderWithAColumnTwice",
     {},
     "inner_diameter_mm,width_mm,thickness_mm,weight_kg,WIDTH_IN\n760,1000,2,5000,39\n",
     "",
     2,
     "palvenor-calc: the header names a column twice: width_mm and WIDTH_IN\n"},
    {"NamedHeaderMixingMillimetresAndInches",
     {},
     "outer_diameter_in,inner_diameter_mm,width_mm,thickness_mm\n51,760,1000,2\n",
     "",
     2,
     "palvenor-calc: the header gives sizes in millimetres and in inches"},
    {"HeaderWithSomeNamesOnly",
     {},
     "coil,width_mm,thickness_mm\nC1,1000,2\n",
     "",
     2,
     "palvenor-calc: the header names coil columns but not inner_diameter_mm and one of "
     "outer_diameter_mm, length_m and weight_kg; named columns are"},
    // Four columns, but a known name out of its place: read by position it would be wrong.
    {"KnownNameOutOfPlace",
     {},
     "inner_diameter_mm,outer_diameter_mm,width_mm,t\n760,1300,1000,2\n",
     "",
     2,
     "palvenor-calc: the header names coil columns but not thickness_mm;"},
    // Another metal: ((G x L) x t) x density / 10^6 in the window's steps, by hand from the
    // worked coil's stored length 436.76662578552487 m.
    {"MaterialWeighsEveryRow",
     {"--material", "Aluminium", FILE},
     "1300,760,1000,2\n",
     HEADER + "1300,760,1000,2,436.766625785525,2358.53977924183,\n",
     0},
    {"DensityWeighsNamedRows",
     {"--density", "8960", "-"},
     "thickness_mm;width_mm;inner_diameter_mm;outer_diameter_mm\n2;1000;760;1300\n",
     "thickness_mm;width_mm;inner_diameter_mm;outer_diameter_mm;length_m;weight_kg;error\n"
     "2;1000;760;1300;436.766625785525;7826.8579340766;\n",
     0},
    {"DensityWithFourArguments",
     {"1300", "760", "1000", "2", "--density=2700"},
     "",
     HEADER + "1300,760,1000,2,436.766625785525,2358.53977924183,\n",
     0},
    // One coil from options: the same row as from four arguments.
    {"OneCoilFromOptions",
     {"--thickness=2", "--width", "1000", "--inner", "760", "--outer", "1300"},
     "",
     HEADER + ResultRow(START) + "\n",
     0},
    {"OneCoilUnitsPerQuantity",
     {"--units", "in", "--outer", "100", "--inner", "20", "--width", "48", "--thickness", "0.0625"},
     "",
     "outer_diameter_in,inner_diameter_in,width_in,thickness_in,length_m,weight_kg,error\n"
     "100,20,48,0.0625,,,outer_diameter_in: Please enter a number between 11.8110236220472 and "
     "84.6456692913386.\n",
     1},
    {"OneCoilBlankTarget",
     {"--inner", "760", "--width", "1000", "--thickness", "2", "--length", " "},
     "",
     HEADER + ",760,1000,2, ,,length_m: Please enter a number.\n",
     1},
    {"OneCoilTargetBeyondReach",
     {"--inner", "130", "--width", "3000", "--thickness", "0.3", "--weight", "1e308"},
     "",
     HEADER + ",130,3000,0.3,,1e308,weight_kg: No coil within the outer diameter's range "
              "reaches this target; the largest reaches 85141.6665286997 kg.\n",
     1},
    {"OneCoilNeedsOneTarget",
     {"--inner", "760", "--width", "1000", "--thickness", "2"},
     "",
     "",
     2,
     "palvenor-calc: missing --outer, --length or --weight\n"},
    {"OneCoilTwoTargets",
     {"--inner", "760", "--width", "1000", "--thickness", "2", "--outer", "1300", "--weight",
      "5000"},
     "",
     "",
     2,
     "palvenor-calc: give only one of --outer, --length or --weight\n"},
    {"OneCoilMisspeltOption",
     {"--inner", "760", "--widht", "1000", "--thickness", "2", "--outer", "1300"},
     "",
     "",
     2,
     "palvenor-calc: unknown option --widht\n"},
    {"OptionWithoutValue", {"--outer"}, "", "", 2, "palvenor-calc: option --outer needs a value\n"},
    {"OptionTwice",
     {"--density=2700", "--density", "2700", "1300", "760", "1000", "2"},
     "",
     "",
     2,
     "palvenor-calc: option --density is given twice\n"},
    {"DensityOutOfRange",
     {"--density", "0", "1300", "760", "1000", "2"},
     "",
     "",
     2,
     "palvenor-calc: --density: Please enter a number between 1000 and 25000.\n"},
    {"UnknownMaterial",
     {"--material", "gold", "1300", "760", "1000", "2"},
     "",
     "",
     2,
     "palvenor-calc: --material: Please enter a density in kg/m³ or a metal: steel, stainless, "
     "aluminium, copper or brass.\n"},
    {"DensityAndMaterial",
     {"--material", "steel", "--density", "7850", "-"},
     "",
     "",
     2,
     "palvenor-calc: give --density or --material, not both\n"},
    {"UnknownUnits",
     {"--units", "metric,furlong", "1300", "760", "1000", "2"},
     "",
     "",
     2,
     "palvenor-calc: --units: Please enter metric, imperial, or units among mm, in, m, ft, kg and "
     "lb separated by commas.\n"},
    {"UnitsForAList",
     {"--units", "imperial", FILE},
     "1300,760,1000,2\n",
     "",
     2,
     "palvenor-calc: --units does not apply to a list"},
    {"PlanOptionWithoutPlan",
     {"--max-weight", "5000", "1300", "760", "1000", "2"},
     "",
     "",
     2,
     "palvenor-calc: option --max-weight belongs to 'palvenor-calc plan'\n"},

    // Plans whose one piece is the whole worked coil: cut at the inner diameter.
    {"PlanOnePiece",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--pieces", "1"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,error\n"
     "1,760" +
         ResultFields(START) + "\n",
     0},
    {"PlanWholeCoilWithinWeight",
     {"plan", "--outer=1300", "--inner=760", "--width=1000", "--thickness=2", "--max-weight=7000"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,error\n"
     "1,760" +
         ResultFields(START) + "\n",
     0},
    // 6857.2360248327395 kg over 1000 mm, rounded once.
    {"PlanWithinWeightPerWidth",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--max-weight-per-width", "7"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,weight_per_width_kg_mm,error\n"
     "1,760" +
         ResultFields(START) + "6.85723602483274,\n",
     0},
    // A refused plan: one row of empty fields and the error naming the option.
    {"PlanRefusals",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--max-weight", "0"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,error\n"
     ",,,,--max-weight: Please enter a limit greater than 0.\n",
     1},
    {"PlanTooManyPieces",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--max-length", "1e-300"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,error\n"
     ",,,,--max-length: This limit would cut the coil into more than 10000 pieces.\n",
     1},
    {"PlanAMillionPieces",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--pieces", "1000000"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,error\n"
     ",,,,--pieces: Please enter a number between 1 and 10000.\n",
     1},
    {"PlanHalfAPiece",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--pieces", "2.5"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,error\n"
     ",,,,--pieces: Please enter a whole number of pieces.\n",
     1},
    {"PlanMasterInWindowOrder",
     {"plan", "--outer", "760", "--inner", "1000", "--width", "1000", "--thickness", "2",
      "--pieces", "2", "--core", "2000"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,piece_outer_diameter_mm,error\n"
     ",,,,,--inner: Please enter an inner diameter no larger than the outer diameter.\n",
     1},
    // The core is checked as the window checks an inner diameter, after the master.
    {"PlanCoreOutOfRange",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--pieces", "2", "--core", "2000"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,piece_outer_diameter_mm,error\n"
     ",,,,,--core: Please enter a number between 130 and 1000.\n",
     1},
    {"PlanMasterBeforeTheCore",
     {"plan", "--outer", "1e308", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--pieces", "2", "--core", "2000"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,piece_outer_diameter_mm,error\n"
     ",,,,,--outer: Please enter a number between 300 and 2150.\n",
     1},
    {"PlanEmptyPieces",
     {"plan", "--outer", "760", "--inner", "760", "--width", "1000", "--thickness", "2", "--pieces",
      "3"},
     "",
     "piece,cut_outer_diameter_mm,length_m,weight_kg,error\n"
     ",,,,--pieces: The coil holds too little sheet for this plan: a piece would be empty.\n",
     1},
    {"PlanNeedsALimit",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2"},
     "",
     "",
     2,
     "palvenor-calc: plan: missing --max-weight, --max-length, --max-weight-per-width or "
     "--pieces\n"},
    {"PlanTakesNoFile",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--pieces", "2", "coils.csv"},
     "",
     "",
     2,
     "palvenor-calc: unexpected argument coils.csv\n"},
    {"PlanTakesNoTarget",
     {"plan", "--weight", "5000"},
     "",
     "",
     2,
     "palvenor-calc: option --weight does not apply to 'palvenor-calc plan'\n"},

    // Slitting the worked coil, by hand: each coil width x L x 2 x 0.00785 from the stored
    // length 436.76662578552487 m, in the window's steps.
    {"SlitWorkedCoil",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2", "--slits",
      "3x300,1x50", "--trim", "5"},
     "",
     "slit,width_mm,count,weight_kg,error\n"
     "1,300,3,2057.17080744982,\n"
     "2,50,1,342.861801241637,\n"
     "scrap,50,,342.861801241637,\n",
     0},
    {"SlitWidthsAloneWithoutTrim",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2", "--slits",
      "300,300, 300 "},
     "",
     "slit,width_mm,count,weight_kg,error\n"
     "1,300,1,2057.17080744982,\n"
     "2,300,1,2057.17080744982,\n"
     "3,300,1,2057.17080744982,\n"
     "scrap,100,,685.723602483274,\n",
     0},
    // 3 x 416.6 + 2 x 0.1 fill 1250 as typed; 416.6 x L x 2 x 0.00785 and 0.2 x L x 2 x
    // 0.00785 by hand.
    {"SlitDecimalWidthsFillTheMaster",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1250", "--thickness", "2", "--slits",
      "3X416.6", "--trim", "0.1"},
     "",
     "slit,width_mm,count,weight_kg,error\n"
     "1,416.6,3,2856.72452794532,\n"
     "scrap,0.2,,1.37144720496655,\n",
     0},
    {"SlitTooWide",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2", "--slits",
      "3x300,1x101"},
     "",
     "slit,width_mm,count,weight_kg,error\n"
     ",,,,\"--slits, slit 2: The slits and the two edge trims are wider than the coil.\"\n",
     1},
    {"SlitCountOverflowing",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2", "--slits",
      "1e300x30"},
     "",
     "slit,width_mm,count,weight_kg,error\n"
     ",,,,\"--slits, slit 1: The slits and the two edge trims are wider than the coil.\"\n",
     1},
    {"SlitHalfACoil",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2", "--slits",
      "300,2.5x300"},
     "",
     "slit,width_mm,count,weight_kg,error\n"
     ",,,,\"--slits, slit 2: Please enter a whole number of slit coils, at least 1.\"\n",
     1},
    // 30 / 25.4 and 3000 / 25.4, by hand.
    {"SlitTooNarrowInInches",
     {"slit", "--units", "in", "--outer", "60", "--inner", "20", "--width", "48", "--thickness",
      "0.0625", "--slits", "1.18"},
     "",
     "slit,width_in,count,weight_kg,error\n"
     ",,,,\"--slits, slit 1: Please enter a number between 1.18110236220472 and "
     "118.110236220472.\"\n",
     1},
    {"SlitWithoutWidths",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2", "--slits",
      ""},
     "",
     "slit,width_mm,count,weight_kg,error\n,,,,--slits: Please enter at least one slit width.\n",
     1},
    {"SlitTrims",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2", "--slits",
      "300", "--trim", "1e300"},
     "",
     "slit,width_mm,count,weight_kg,error\n"
     ",,,,--trim: The slits and the two edge trims are wider than the coil.\n",
     1},
    {"SlitNeedsSlits",
     {"slit", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2"},
     "",
     "",
     2,
     "palvenor-calc: slit: missing --slits\n"},
};

class CEndToEnd : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(CEndToEnd, OutputAndExitStatus) {
  const EndToEndCase& c = GetParam();
  const std::string inputPath = WriteTempFile("input", c.input);
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) {
    if (arg == FILE) {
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

INSTANTIATE_TEST_SUITE_P(PalvenorCalc, CEndToEnd, ::testing::ValuesIn(CASES), PrintCaseName);

TEST(PalvenorCalc, HelpGoesToStandardOutput) {
  RunResult result = RunCalc({"--help"}, "/dev/null");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("Usage: palvenor-calc [FILE]"), std::string::npos);
  EXPECT_EQ(result.err, "");
}

// The default header's names are read by name, and give the rows that the same list without
// a header gets by position, byte for byte: computed, refused in the window's order, a blank
// outer diameter (the only one of the three such a header can give), with too few or too many
// fields, an open quote, a NUL byte, quoted fields.
TEST(PalvenorCalc, DefaultHeaderByNameGivesTheRowsByPosition) {
  using namespace std::string_literals;
  const std::string rows =
      "1300,760,1000,2\n1000,500,1250,1.5\n760,760,1000,2\n"
      "abc,5000,1,0\n1e400,760,1000,-1\n1300,1001,1000,2\n1300,760,29.9,2\n"
      "1300,760,1000,30.5\n1300,760,1000,-0\n1300,760,1000,\n300,1000,1000,2\n"
      "1300,760,1000\n1300,760,1000,2,9\n\"\"\n1300,760,1000,\"0,3\"\n"
      "\" 1300\",760,1000,2.0\n,760,1000,2\n \t,760,1000,2\n1300,760,\"1000\n"
      "760,760,1000,2\n1300,760\0,1000,2\n"s;
  const RunResult byPosition = RunCalc({WriteTempFile("rows", rows)}, "/dev/null");
  ASSERT_EQ(byPosition.exitCode, 1);
  const std::string positionalRows = byPosition.out.substr(byPosition.out.find('\n') + 1);
  const std::vector<std::string> defaultNames = {"outer_diameter_mm", "inner_diameter_mm",
                                                 "width_mm", "thickness_mm"};
  // Messages name the columns as the header does.
  const std::vector<std::vector<std::string>> headers = {
      defaultNames, {"OUTER_DIAMETER_MM", "Inner_Diameter_mm", "width_MM", " thickness_mm"}};
  for (const std::vector<std::string>& names : headers) {
    std::string header, expectedRows = positionalRows;
    for (std::size_t i = 0; i < names.size(); ++i) {
      header += (i == 0 ? "" : ",") + names[i];
      for (std::size_t at = 0;
           (at = expectedRows.find(defaultNames[i] + ": ", at)) != std::string::npos;
           at += names[i].size()) {
        expectedRows.replace(at, defaultNames[i].size(), names[i]);
      }
    }
    const RunResult byName = RunCalc({WriteTempFile("named", header + "\n" + rows)}, "/dev/null");
    EXPECT_EQ(byName.exitCode, 1) << header;
    EXPECT_EQ(byName.err, "") << header;
    EXPECT_EQ(byName.out, header + ",length_m,weight_kg,error\n" + expectedRows) << header;
  }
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
  constexpr std::size_t BOUND = 1048576;
  const std::string worked = ResultFields(START);
  const std::string tooLong = ",,,,,,The row is longer than 1 MiB (1048576 bytes).";
  const RowBoundCase cases[] = {
      {"Lf", "\n", "1300,760,1000,", "2", worked, tooLong},
      {"CrLf", "\r\n", "1300,760,1000,", "2", worked, tooLong},
      {"QuotedCrLf", "\n", "1300,760,1000,\"2\r\n", "\"", ",,,thickness_mm: Please enter a number.",
       "1300,760,1000,2,,,A quoted field has no closing quote.\n"
       "\"{filler}\"\"\",,,,,,Expected 4 fields but found 1."},
  };
  for (const RowBoundCase& c : cases) {
    for (const std::size_t length : {BOUND, BOUND + 1}) {
      const std::string filler(length - c.start.size() - c.end.size(), '0');
      const std::string row = c.start + filler + c.end;
      const std::string input =
          "1300,760,1000,2" + c.lineEnd + row + c.lineEnd + "760,760,1000,2" + c.lineEnd;
      std::string middle = row + c.withinResults;
      if (length > BOUND) {
        middle = c.overRows;
        const std::size_t at = middle.find("{filler}");
        if (at != std::string::npos) {
          middle.replace(at, 8, filler);
        }
      }
      const std::string expected =
          "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error" +
          c.lineEnd + "1300,760,1000,2" + worked + c.lineEnd + middle + c.lineEnd +
          ResultRow(EQUAL_DIAMETERS) + c.lineEnd;
      const std::string path = WriteTempFile("bound", input);
      const RunResult result = RunCalc({path}, "/dev/null");
      unlink(path.c_str());
      EXPECT_EQ(result.exitCode, length > BOUND || c.withinResults != worked ? 1 : 0)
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

class CWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(CWriteFailure, GivesStatusTwoAndSaysWhy) {
  const std::string input = WriteTempFile("input", "1300,760,1000,2\n");
  RunResult result = RunCalc({input}, "/dev/null", GetParam().stdoutKind);
  unlink(input.c_str());
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "palvenor-calc: cannot write to standard output: " + GetParam().expectedErr + "\n");
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalc, CWriteFailure,
                         ::testing::Values(WriteFailureCase{Stdout::DEV_FULL,
                                                            "No space left on device"},
                                           WriteFailureCase{Stdout::CLOSED, "Bad file descriptor"},
                                           WriteFailureCase{Stdout::BROKEN_PIPE, "Broken pipe"}));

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
  RunResult tiny = RunCalc({small}, "/dev/null", Stdout::DEV_NULL);
  RunResult big = RunCalc({large}, "/dev/null", Stdout::DEV_NULL);
  unlink(small.c_str());
  unlink(large.c_str());
  ASSERT_EQ(big.exitCode, 0) << big.err;
  // Input 4.8 MB, output 16 MB: holding either would show.
  EXPECT_LT(big.maxResidentKb, tiny.maxResidentKb + 2048);
#endif
}

}  // namespace
}  // namespace palvenor::test
