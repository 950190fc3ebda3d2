// palvenor-calc's coil tags read back by independent readers: pdftoppm (poppler-utils) renders
// each PDF page at 300 dpi, rsvg-convert (librsvg2-bin) each SVG, and zbarimg (zbar-tools)
// decodes both barcodes of every tag. The coil number is the list's; the QR line is written out
// here from its rule, with L and W taken from palvenor-calc's own CSV for the same list. Page
// sizes are the labels' millimetres in points, by hand. Skipped when a reader is not installed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "shell_tools.h"
#include "tests/batch/workbook_fixture.h"
#include "tests/common/sanitizer.h"

namespace palvenor::test {
namespace {

// The tests' numbers rest on what this list holds: rows 3 and 4 get no tag and three rows do. A
// row added, dropped or reordered there changes the six expected barcodes, the page counts and the
// row numbers in the expected messages.
const std::string EXAMPLE = std::string(PALVENOR_SOURCE_DIR) + "/examples/tags.csv";
const std::string EXAMPLE_MASTERS = std::string(PALVENOR_SOURCE_DIR) + "/examples/masters.csv";
const std::string EXAMPLE_ORDERS = std::string(PALVENOR_SOURCE_DIR) + "/examples/orders.csv";

using palvenor::test::Have;
using palvenor::test::Shell;

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used straight in a
// test's body. Inside a helper function it would leave only the helper, and the test would run on.
#define REQUIRE_TOOLS(...)                                        \
  for (const char* tool : {__VA_ARGS__}) {                        \
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed"; \
  }

// Empty fields in the middle are kept, but an empty one at the end is lost: "a,,b" gives three
// parts, "a,b," only two, and an empty text none. Callers that need the last column pad the
// result. Quotes have no meaning here, so a quoted field with a separator in it would be cut.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// A fresh directory for one test's files, removed with them when the test ends.
class CScratchDir {
 public:
  // The process id keeps test programs that run at the same time out of each other's directories.
  // Within one program the name has to tell the directories apart.
  explicit CScratchDir(const std::string& name)
      : m_path("/tmp/palvenor_tags_test_" + std::to_string(getpid()) + "_" + name) {
    // A directory left by an earlier process with the same id is emptied first. Files() returns
    // whatever lies in the directory, so old pictures would be decoded along with the new ones.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~CScratchDir() { std::filesystem::remove_all(m_path); }
  // A copy would remove the directory in its own destructor while the first object still uses it.
  CScratchDir(const CScratchDir&) = delete;
  CScratchDir& operator=(const CScratchDir&) = delete;
  // The reference is good only as long as the object lives; the tests keep both in the same scope.
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// Every barcode zbarimg finds in the pictures, one text each, sorted.
std::vector<std::string> Decode(const std::vector<std::string>& pictures) {
  std::vector<std::string> found;
  for (const std::string& picture : pictures) {
    // With --raw zbarimg prints the text alone, without the name of the barcode's type before it,
    // one barcode a line. A picture without a barcode adds nothing, which shows up later as a
    // difference from the expected list.
    for (const std::string& line :
         Split(Shell("zbarimg --raw -q '" + picture + "' 2>/dev/null"), '\n')) {
      if (!line.empty()) found.push_back(line);
    }
  }
  // The order in which barcodes are found says nothing about the tags, so both sides are compared
  // sorted. Duplicates stay in: a barcode printed twice makes the lists differ.
  std::sort(found.begin(), found.end());
  return found;
}

// The extension is given with its dot, as path::extension() returns it. Subdirectories are not
// entered, but one whose own name ends in the extension is listed like a file.
std::vector<std::string> Files(const std::string& dir, const std::string& extension) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == extension) files.push_back(entry.path().string());
  }
  // directory_iterator promises no order, and the callers compare the result with lists written in
  // sorted order.
  std::sort(files.begin(), files.end());
  return files;
}

// pdftoppm writes one numbered PNG a page under the prefix "page". The result is then every PNG in
// the directory, so a directory serves for one PDF only. When rendering fails the list is empty,
// and the comparison of barcodes fails in turn.
std::vector<std::string> RenderPdf(const std::string& pdf, const std::string& dir) {
  Shell("pdftoppm -r 300 -png '" + pdf + "' '" + dir + "/page' 2>/dev/null");
  return Files(dir, ".png");
}

// The list's computed rows as palvenor-calc writes them, by column name.
std::vector<std::map<std::string, std::string>> ComputedRows(const std::string& list) {
  // A list as the only argument makes the program print its table to standard output. The first
  // line gives the column names; at(0) throws if nothing was printed.
  const RunResult run = RunCalc({list}, "/dev/null");
  const std::vector<std::string> lines = Split(run.out, '\n');
  const std::vector<std::string> names = Split(lines.at(0), ',');
  std::vector<std::map<std::string, std::string>> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> fields = Split(lines[i], ',');
    // Split drops an empty last field, so a row whose last column is empty comes back one short of
    // the header. Padding it with empty strings keeps fields[k] in range below.
    fields.resize(names.size());
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < names.size(); ++k) row[names[k]] = fields[k];
    // Rows the calculator itself refused are left out, so what remains are those with a length and
    // a weight to put in a QR line.
    if (row["error"].empty()) rows.push_back(row);
  }
  return rows;
}

// The two barcodes each tag of the example list must read back as.
std::vector<std::string> ExpectedForExample() {
  std::vector<std::string> expected;
  for (auto& row : ComputedRows(EXAMPLE)) {
    // A diameter out of range already drops out in ComputedRows through the error column. This
    // coil's sizes are fine and only its number cannot be printed, so it has to be taken out by
    // hand.
    if (row["coil"] == "Ş-1004") continue;  // refused: Code 128 does not carry Ş
    std::string qr = "coil=" + row["coil"];
    // The parent is the one field left out when empty. The others are written as they come, so a
    // tagged row of the example needs its heat, grade and customer filled in.
    if (!row["parent"].empty()) qr += ";parent=" + row["parent"];
    qr += ";D=" + row["outer_diameter_mm"] + ";d=" + row["inner_diameter_mm"] +
          ";G=" + row["width_mm"] + ";t=" + row["thickness_mm"] + ";L=" + row["length_m"] +
          ";W=" + row["weight_kg"] + ";metal=steel;heat=" + row["heat"] + ";grade=" + row["grade"] +
          ";customer=" + row["customer"];
    // Two entries a tag: the bare coil number for the Code 128, then the whole line for the QR
    // code.
    expected.push_back(row["coil"]);
    expected.push_back(qr);
  }
  std::sort(expected.begin(), expected.end());
  return expected;
}

// A field of pdfinfo's report, without the blanks before it.
std::string InfoField(const std::string& info, const std::string& name) {
  for (const std::string& line : Split(info, '\n')) {
    // The colon is part of the match, so that asking for "Pages" cannot hit the "Page size" line
    // or the other way round.
    if (!line.starts_with(name + ":")) continue;
    const std::size_t value = line.find_first_not_of(' ', name.size() + 1);
    return value == std::string::npos ? std::string() : line.substr(value);
  }
  // A text no report would hold, so a missing field fails the caller's comparison with its name in
  // the message instead of passing as an empty value.
  return "<" + name + " missing>";
}

struct LabelCase {
  std::string label;
  std::string pageSize;  // as pdfinfo prints it: the label's mm at 72/25.4 points each
  int pages;
};

// gtest finds this by argument-dependent lookup, which is why it stands in the namespace of
// LabelCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

class CTagLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(CTagLabels, EveryTagReadsBackAndRefusedRowsAreReported) {
  REQUIRE_TOOLS("pdftoppm", "pdfinfo", "zbarimg");
  const LabelCase& c = GetParam();
  const CScratchDir scratch("label_" + c.label);
  const std::string& dir = scratch.Path();
  const RunResult run =
      RunCalc({"tags", EXAMPLE, "-o", dir + "/TAGS.pdf", "--label", c.label}, "/dev/null");
  // Exit code 1 goes with a run that wrote tags but refused some rows; the PDF is still there and
  // is read below. A usage error or a place that cannot be written gives 2.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("palvenor-calc: row 3 (coil C-1003): no tag: outer_diameter_mm: Please "
                         "enter a number between 300 and 2150.\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("palvenor-calc: row 4 (coil Ş-1004): no tag: the coil number holds "
                         "'Ş', which a Code 128 on the tag does not carry"),
            std::string::npos)
      << run.err;
  const std::string info = Shell("pdfinfo '" + dir + "/TAGS.pdf' 2>/dev/null");
  EXPECT_EQ(InfoField(info, "Pages"), std::to_string(c.pages));
  EXPECT_EQ(InfoField(info, "Page size"), c.pageSize);
  const std::vector<std::string> expected = ExpectedForExample();
  // Three tagged rows with two barcodes each. Without this check an empty expected list would
  // match a PDF from which nothing could be read.
  ASSERT_EQ(expected.size(), 6u);
  EXPECT_EQ(Decode(RenderPdf(dir + "/TAGS.pdf", dir)), expected);
}

// Worked sizes: 100 mm * 72 / 25.4 = 283.465 points, 4 inches * 72 = 288, and A4's 210 mm gives
// 595.276. The three tags take a page each on the two label sizes and share one page on a4.
INSTANTIATE_TEST_SUITE_P(Labels, CTagLabels,
                         ::testing::Values(LabelCase{"100x150", "283.465 x 425.197 pts", 3},
                                           LabelCase{"4x6", "288 x 432 pts", 3},
                                           LabelCase{"a4", "595.276 x 841.89 pts (A4)", 1}),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                           // A label other than the first two is named A4, so a further case needs
                           // its own branch here: gtest refuses two cases of the same name.
                           return info.param.label == "100x150" ? std::string("Label100x150")
                                  : info.param.label == "4x6"   ? std::string("Label4x6")
                                                                : std::string("A4");
                         });

TEST(Tags, SvgFilesOnePerTagReadBack) {
  REQUIRE_TOOLS("rsvg-convert", "zbarimg");
  const CScratchDir scratch("svg");
  const std::string& dir = scratch.Path();
  const RunResult run = RunCalc({"tags", EXAMPLE, "-o", dir + "/TAGS.svg"}, "/dev/null");
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<std::string> svgs = Files(dir, ".svg");
  // The number goes before the extension and counts the tags written, not the list's rows. Rows 3
  // and 4 are refused, yet the files run from 1 to 3 without a gap.
  const std::vector<std::string> named = {dir + "/TAGS-1.svg", dir + "/TAGS-2.svg",
                                          dir + "/TAGS-3.svg"};
  ASSERT_EQ(svgs, named);
  std::vector<std::string> pictures;
  for (const std::string& svg : svgs) {
    pictures.push_back(svg + ".png");
    // The resolution matches the PDFs' 300 dpi. The white background fills whatever the SVG leaves
    // transparent, so the bars have light ground around them for the reader.
    Shell("rsvg-convert -d 300 -p 300 -b white '" + svg + "' -o '" + pictures.back() + "'");
  }
  EXPECT_EQ(Decode(pictures), ExpectedForExample());
}

TEST(Tags, TurkishLettersInThePdfText) {
  REQUIRE_TOOLS("pdftotext");
  const CScratchDir scratch("text");
  const std::string& dir = scratch.Path();
  RunCalc({"tags", EXAMPLE, "-o", dir + "/TAGS.pdf", "--label", "a4"}, "/dev/null");
  // The "-" sends the text to standard output. The lines are found only if the PDF maps its glyphs
  // back to the right characters, which a look at the rendered page would not show.
  const std::string text = Shell("pdftotext '" + dir + "/TAGS.pdf' - 2>/dev/null");
  for (const char* line : {"customer: Çelik A.Ş. İstanbul", "customer: Öztürk Metal Ğüşiöç",
                           "customer: Kaya İnşaat", "Parent coil: M-77", "Width G: 1250 mm"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

struct SpreadsheetCase {
  const char* name;
  // The Windows-1254 text is written with hex escapes, and the literal is cut after some of them:
  // an escape takes in every hex digit that follows, so \xE7 before "ap" would otherwise swallow
  // the a.
  std::string list;      // a ';' list with decimal commas
  // The Turkish lists have no coil column, and their one tag is expected to carry coil=1. The
  // customer column keeps its header as the key, hence "Müşteri=" and not "customer=".
  std::string expected;  // the QR line, {L} and {W} for the CSV's digits with the point
};

// As a Turkish or German spreadsheet saves a list: decimal commas, and a Turkish one's header
// and text in UTF-8 or in Windows-1254. The tag has the point, and its text in UTF-8.
const SpreadsheetCase SPREADSHEET_CASES[] = {
    {"DecimalComma",
     "coil;outer_diameter_mm;inner_diameter_mm;width_mm;thickness_mm\nK-7;1300;760;1000;0,5\n",
     "coil=K-7;D=1300;d=760;G=1000;t=0.5;L={L};W={W};metal=steel"},
    {"TurkishUtf8", "Dış çap;İç çap;Genişlik;Kalınlık;Müşteri\n1300;760;1000;2,5;Ayşe\n",
     "coil=1;D=1300;d=760;G=1000;t=2.5;L={L};W={W};metal=steel;Müşteri=Ayşe"},
    {"TurkishWindows1254",
     "D\xFD\xFE \xE7"
     "ap;\xDD\xE7 \xE7"
     "ap;Geni\xFElik;Kal\xFDnl\xFDk;M\xFC\xFEteri\n1300;760;1000;2,5;Ay\xFE"
     "e\n",
     "coil=1;D=1300;d=760;G=1000;t=2.5;L={L};W={W};metal=steel;Müşteri=Ayşe"},
};

TEST(Tags, SpreadsheetListsGiveThePointAndUtf8) {
  REQUIRE_TOOLS("pdftoppm", "zbarimg");
  for (const SpreadsheetCase& c : SPREADSHEET_CASES) {
    const CScratchDir scratch(c.name);
    const std::string& dir = scratch.Path();
    const std::string list = dir + "/list.csv";
    // The bytes go out exactly as the literal holds them, so the Windows-1254 case reaches the
    // program without a conversion.
    std::FILE* file = std::fopen(list.c_str(), "wb");
    std::fwrite(c.list.data(), 1, c.list.size(), file);
    std::fclose(file);
    // The CSV writes the comma; the tag the same digits with a point.
    std::vector<std::string> csv = Split(Split(RunCalc({list}, "/dev/null").out, '\n').at(1), ';');
    // Each of these lists has five columns, to which the table adds length, weight and error:
    // eight in all. Split loses the empty error, so the row is padded back to eight; length is
    // then at 8 - 3 = 5 and weight at 8 - 2 = 6.
    csv.resize(8);
    std::string length = csv[csv.size() - 3], weight = csv[csv.size() - 2];
    // Shows that the table does write a comma here. If it wrote a point, the replacement below
    // would do nothing and the test would no longer prove that the tag changes the separator.
    EXPECT_NE(length.find(','), std::string::npos) << c.name;
    std::replace(length.begin(), length.end(), ',', '.');
    std::replace(weight.begin(), weight.end(), ',', '.');
    const RunResult run = RunCalc({"tags", list, "-o", dir + "/TAGS.pdf"}, "/dev/null");
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    std::string qr = c.expected;
    qr.replace(qr.find("{L}"), 3, length);
    qr.replace(qr.find("{W}"), 3, weight);
    // The coil number is cut out of the QR line itself. In "coil=K-7;D=1300..." the first ';' is
    // at 8, so substr(5, 8 - 5) gives "K-7".
    std::vector<std::string> expected = {qr, qr.substr(5, qr.find(';') - 5)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Decode(RenderPdf(dir + "/TAGS.pdf", dir)), expected) << c.name;
  }
}

// A workbook's list read as the batch reads it: the sheet --sheet names, number cells, inline
// and shared strings, from a file or from standard input. Its tags are those of the same list
// as CSV, L and W from palvenor-calc's CSV of it; its refused row is reported, as the CSV's.
struct WorkbookTagCase {
  const char* name;
  // When set, the list's argument is "-" and the workbook is fed to the program's standard input;
  // otherwise its path is the argument.
  bool fromStandardInput;
};

const WorkbookTagCase WORKBOOK_TAG_CASES[] = {{"File", false}, {"StandardInput", true}};

// The text stands in the cell itself and goes into the XML unescaped, so callers must not pass
// characters such as & or <.
std::string InlineCell(const std::string& ref, const std::string& text) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A cell without a type attribute is a number. Its value is written with a point whatever the
// language of the spreadsheet.
std::string NumberCell(const std::string& ref, const std::string& value) {
  return "<c r=\"" + ref + "\"><v>" + value + "</v></c>";
}

// The type "s" makes the value a zero-based index into the workbook's shared strings. The indexes
// used here follow the order given to SharedStringsXml: 0 is coil, 1 customer, 2 Ayşe.
std::string SharedCell(const std::string& ref, int index) {
  return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
}

// coil, D, d, G, t, customer; the customer's name from the shared strings.
std::string WorkbookCoilRow(int r, const std::string& coil, const std::string& outer) {
  // The sheet's row number, needed for the row and again in each cell's reference. The header is
  // row 1, so coils start at 2.
  const std::string n = std::to_string(r);
  return "<row r=\"" + n + "\">" + InlineCell("A" + n, coil) + NumberCell("B" + n, outer) +
         NumberCell("C" + n, "760") + NumberCell("D" + n, "1000") + NumberCell("E" + n, "2.5") +
         SharedCell("F" + n, 2) + "</row>";
}

TEST(Tags, WorkbookListReadsBackAsItsCsv) {
  REQUIRE_TOOLS("pdftoppm", "zbarimg");
  const std::string header = "<row r=\"1\">" + SharedCell("A1", 0) +
                             InlineCell("B1", "outer_diameter_mm") +
                             InlineCell("C1", "inner_diameter_mm") + InlineCell("D1", "width_mm") +
                             InlineCell("E1", "thickness_mm") + SharedCell("F1", 1) + "</row>";
  // K-8's outer diameter of 200 lies below the limit of 300, which makes it the refused row
  // between two good ones.
  const std::string rows = header + WorkbookCoilRow(2, "K-7", "1300") +
                           WorkbookCoilRow(3, "K-8", "200") + WorkbookCoilRow(4, "K-9", "1250");
  // The list is on the second sheet. A reader that ignored --sheet and took the first would find
  // only the note there.
  const std::string book = WorkbookBytes(
      {{{"Notes", SheetXml("<row r=\"1\">" + InlineCell("A1", "not a list") + "</row>")},
        {"Ocak", SheetXml(rows)}},
       SharedStringsXml({"coil", "customer", "Ayşe"}),
       std::nullopt});
  ASSERT_FALSE(book.empty());
  const std::string csvList =
      "coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,customer\n"
      "K-7,1300,760,1000,2.5,Ayşe\nK-8,200,760,1000,2.5,Ayşe\nK-9,1250,760,1000,2.5,Ayşe\n";
  for (const WorkbookTagCase& c : WORKBOOK_TAG_CASES) {
    const CScratchDir scratch(std::string("workbook_") + c.name);
    const std::string& dir = scratch.Path();
    const std::string bookPath = dir + "/list.xlsx", csvPath = dir + "/list.csv";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the program opens it.
    std::ofstream(bookPath, std::ios::binary) << book;
    std::ofstream(csvPath, std::ios::binary) << csvList;
    std::vector<std::string> expected;
    for (auto& row : ComputedRows(csvPath)) {
      expected.push_back(row["coil"]);
      expected.push_back("coil=" + row["coil"] + ";D=" + row["outer_diameter_mm"] +
                         ";d=760;G=1000;t=2.5;L=" + row["length_m"] + ";W=" + row["weight_kg"] +
                         ";metal=steel;customer=Ayşe");
    }
    std::sort(expected.begin(), expected.end());
    // K-7 and K-9 with two barcodes each; K-8 has already been dropped by its error.
    ASSERT_EQ(expected.size(), 4u) << c.name;
    const RunResult run = RunCalc(
        {"tags", c.fromStandardInput ? "-" : bookPath, "--sheet", "Ocak", "-o", dir + "/TAGS.pdf"},
        c.fromStandardInput ? bookPath : "/dev/null");
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err;
    // The whole of standard error is compared, so a further message would fail the test. The row
    // number counts the coils without the header: K-8 is on the sheet's row 3 and is reported as
    // row 2.
    EXPECT_EQ(run.err,
              "palvenor-calc: row 2 (coil K-8): no tag: outer_diameter_mm: Please enter a number "
              "between 300 and 2150.\n")
        << c.name;
    EXPECT_EQ(Decode(RenderPdf(dir + "/TAGS.pdf", dir)), expected) << c.name;
  }
}

// The table to a file with -o and the tags to theirs with --tags, in one run.
TEST(Tags, TableToItsFileAndTagsToTheirs) {
  REQUIRE_TOOLS("pdftoppm", "zbarimg");
  const CScratchDir scratch("table_and_tags");
  const std::string& dir = scratch.Path();
  const RunResult run =
      RunCalc({"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
               "--pieces", "2", "-o", dir + "/plan.csv", "--tags", dir + "/P.pdf", "--coil", "M1"},
              "/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::ifstream table(dir + "/plan.csv");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(table, line)) lines.push_back(line);
  // The header and one line for each of the two pieces.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("piece,cut_outer_diameter_mm,")) << lines[0];
  std::vector<std::string> coils;
  for (const std::string& text : Decode(RenderPdf(dir + "/P.pdf", dir))) {
    // The QR lines begin with "coil=", so what is left are the Code 128 texts, already sorted by
    // Decode.
    if (!text.starts_with("coil=")) coils.push_back(text);
  }
  EXPECT_EQ(coils, (std::vector<std::string>{"M1-1", "M1-2"}));
}

// The master's length from palvenor-calc itself, for the slit coils that keep it.
std::string MasterLength() {
  return Split(Split(RunCalc({"1300", "760", "1000", "2"}, "/dev/null").out, '\n')[1], ',')[4];
}

TEST(Tags, SlitCoilsNumberedFromTheMaster) {
  REQUIRE_TOOLS("pdftoppm", "zbarimg");
  const CScratchDir scratch("slit");
  const std::string& dir = scratch.Path();
  const RunResult run = RunCalc(
      {"slit",        "--outer", "1300",         "--inner",     "760",    "--width", "1000",
       "--thickness", "2",       "--slits",      "2x300,1x350", "--trim", "10",      "--material",
       "stainless",   "--tags",  dir + "/S.pdf", "--coil",      "M7",     "--label", "a4"},
      "/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // slit,width_mm,count,weight_kg,error: rows 1 (300 mm) and 2 (350 mm), then the scrap.
  const std::vector<std::string> rows = Split(run.out, '\n');
  // The weight column is that of one coil, not of the group: both 300 mm coils are expected to
  // carry the same w300 on their tags.
  const std::string w300 = Split(rows.at(1), ',').at(3), w350 = Split(rows.at(2), ',').at(3);
  const std::string common = ";parent=M7;D=1300;d=760;G=";
  // MasterLength runs without a material, so the comparison also holds the program to a length
  // that does not depend on it.
  const std::string rest = ";t=2;L=" + MasterLength() + ";W=";
  // The coil numbers run on across the widths: 2x300 gives S1 and S2, and 1x350 goes on with S3.
  // Slitting keeps the master's diameters and thickness; only width and weight differ between the
  // tags.
  std::vector<std::string> expected = {
      "M7-S1",
      "M7-S2",
      "M7-S3",
      "coil=M7-S1" + common + "300" + rest + w300 + ";metal=stainless",
      "coil=M7-S2" + common + "300" + rest + w300 + ";metal=stainless",
      "coil=M7-S3" + common + "350" + rest + w350 + ";metal=stainless"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Decode(RenderPdf(dir + "/S.pdf", dir)), expected);
}

// One coil's outer diameter and length as palvenor-calc computes it from the given options.
std::pair<std::string, std::string> CoilDiameterAndLength(const std::vector<std::string>& args) {
  // at() throws when the run printed no row, which ends the test with an error instead of
  // comparing garbage.
  const std::vector<std::string> row =
      Split(Split(RunCalc(args, "/dev/null").out, '\n').at(1), ',');
  return {row.at(0), row.at(4)};  // outer_diameter_mm, ..., length_m
}

TEST(Tags, SlitPlanTagsEachUsedMastersSlitCoils) {
  REQUIRE_TOOLS("pdftoppm", "zbarimg");
  const CScratchDir scratch("slit_plan");
  const std::string& dir = scratch.Path();
  const RunResult run =
      RunCalc({"slit-plan", "--masters", EXAMPLE_MASTERS, "--orders", EXAMPLE_ORDERS, "--trim-max",
               "100", "--tags", dir + "/P.pdf", "--label", "a4"},
              "/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The masters of 2 mm are given by their outer diameter, those of 1.5 mm by their weight.
  const auto [d2, l2] = CoilDiameterAndLength({"1300", "760", "1000", "2"});
  // These options have to agree with the thin masters in the example list. The outer diameter is
  // not given there, so the one on the tags is what the program works out from 12000 kg.
  const auto [d15, l15] = CoilDiameterAndLength(
      {"--inner", "610", "--width", "1500", "--thickness", "1.5", "--weight", "12000"});
  std::vector<std::string> expected;
  // The count goes on over the lines of one master. If its first order takes two coils and its
  // next one takes one, they are S1, S2 and S3, not S1 twice.
  std::map<std::string, int> slitsOf;
  const std::vector<std::string> lines = Split(run.out, '\n');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // master,order,width_mm,count,weight_kg,error
    const std::vector<std::string> cell = Split(lines[i], ',');
    // The trim has a line in the table but is no coil, so it gets no tag.
    if (cell.at(1) == "trim") continue;
    // The master's name alone decides which sizes are expected: those starting with "M-1500" are
    // the 1.5 mm ones, and the rest are taken as 2 mm.
    const bool thin = cell[0].starts_with("M-1500");
    const std::string sizes = thin ? ";D=" + d15 + ";d=610;G=" + cell[2] + ";t=1.5;L=" + l15
                                   : ";D=" + d2 + ";d=760;G=" + cell[2] + ";t=2;L=" + l2;
    // A line stands for as many coils as its count says. Each gets its own number and tag, all
    // with the line's weight, order and width.
    for (int k = 0; k < std::stoi(cell.at(3)); ++k) {
      const std::string coil = cell[0] + "-S" + std::to_string(++slitsOf[cell[0]]);
      expected.push_back(coil);
      expected.push_back("coil=" + coil + ";parent=" + cell[0] + sizes + ";W=" + cell[4] +
                         ";metal=steel;order=" + cell[1]);
    }
  }
  // Guards the loop above: if a master went unused, the expected list would shrink along with the
  // tags and the comparison could still pass.
  ASSERT_EQ(slitsOf.size(), 4u) << run.out;  // two masters of each thickness
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Decode(RenderPdf(dir + "/P.pdf", dir)), expected);
}

TEST(Tags, CutPiecesRewoundOnTheCore) {
  REQUIRE_TOOLS("pdftoppm", "zbarimg");
  const CScratchDir scratch("plan");
  const std::string& dir = scratch.Path();
  const RunResult run = RunCalc(
      {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
       "--pieces", "2", "--core", "508", "--tags", dir + "/P.pdf", "--coil", "M8", "--label", "a4"},
      "/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // piece,cut_outer_diameter_mm,length_m,weight_kg,piece_outer_diameter_mm,error
  std::vector<std::string> expected;
  for (int piece = 1; piece <= 2; ++piece) {
    const std::vector<std::string> row = Split(Split(run.out, '\n').at(piece), ',');
    const std::string coil = "M8-" + std::to_string(piece);
    expected.push_back(coil);
    // The diameter comes from piece_outer_diameter_mm, not from the cut: wound on a 508 mm core
    // instead of the master's 760 mm, the same length gives a different outer diameter.
    expected.push_back("coil=" + coil + ";parent=M8;D=" + row.at(4) +
                       ";d=508;G=1000;t=2;L=" + row.at(2) + ";W=" + row.at(3) + ";metal=steel");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Decode(RenderPdf(dir + "/P.pdf", dir)), expected);
}

// pdffonts' row of the one font: its name, type, encoding and whether it is embedded.
std::string FontRow(const std::string& pdf) {
  const std::vector<std::string> rows = Split(Shell("pdffonts '" + pdf + "' 2>/dev/null"), '\n');
  // pdffonts prints two heading lines before the fonts, so three lines mean exactly one font.
  // Otherwise the text returned names the count and fails the callers' checks.
  return rows.size() == 3 ? rows[2] : "<not one font: " + std::to_string(rows.size()) + " rows>";
}

// The tags' typeface is embedded: DejaVu Sans from fonts-dejavu-core, or the DejaVuSans.ttf
// beside the program (as the Windows installer places it), here a copy of DejaVu Sans Mono.
TEST(Tags, FontEmbeddedFromBesideTheProgramOrTheSystem) {
  REQUIRE_TOOLS("pdffonts");
#ifdef PALVENOR_CALC_EMULATED
  GTEST_SKIP() << "the program runs through the emulator's script";
#endif
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!std::filesystem::exists(mono)) GTEST_SKIP() << mono << " is not installed";
  const CScratchDir scratch("font");
  const std::string& dir = scratch.Path();
  RunCalc({"tags", EXAMPLE, "-o", dir + "/SYSTEM.pdf"}, "/dev/null");
  std::filesystem::copy_file(PALVENOR_CALC_PATH, dir + "/palvenor-calc");
  // The copy takes the file name the program looks for but keeps the Mono typeface's own name
  // inside. That name in the PDF shows which of the two files was used.
  std::filesystem::copy_file(mono, dir + "/DejaVuSans.ttf");
  // The copy is started by its path, so that "beside the program" means the scratch directory.
  Shell("'" + dir + "/palvenor-calc' tags '" + EXAMPLE + "' -o '" + dir + "/BESIDE.pdf' 2>&1");
  const std::vector<std::string> system = Split(FontRow(dir + "/SYSTEM.pdf"), ' ');
  const std::vector<std::string> beside = Split(FontRow(dir + "/BESIDE.pdf"), ' ');
  ASSERT_FALSE(system.empty());
  ASSERT_FALSE(beside.empty());
  // An embedded subset has a tag of six letters and a plus before the font's name, so only the end
  // is compared. The plus in the pattern also keeps a longer name from matching.
  EXPECT_TRUE(system[0].ends_with("+DejaVuSans,Book")) << system[0];
  EXPECT_TRUE(beside[0].ends_with("+DejaVuSansMono,Book")) << beside[0];
  // name, "CID", "TrueType", encoding, then emb: yes.
  std::vector<std::string> fields;
  // The report pads its columns with blanks, and Split turns each run of them into empty parts.
  // These go first so that the index below counts real columns.
  for (const std::string& field : system) {
    if (!field.empty()) fields.push_back(field);
  }
  ASSERT_GE(fields.size(), 5u);
  EXPECT_EQ(fields[4], "yes") << FontRow(dir + "/SYSTEM.pdf");
}

// The tags are put in place only once all are written: a place that cannot take them gets a
// message, and no file of the run is left behind.
TEST(Tags, PlaceThatCannotBeReplacedKeepsNoPartFiles) {
  const CScratchDir scratch("unreplaceable");
  const std::string& dir = scratch.Path();
  // Directories stand where the files should go, and a file cannot replace a directory. This makes
  // the last step fail after the tags themselves were written.
  for (const std::string name : {"T.pdf", "T-1.svg"}) {
    std::filesystem::create_directory(dir + "/" + name);
  }
  for (const std::string target : {"T.pdf", "T.svg"}) {
    const RunResult run = RunCalc({"tags", EXAMPLE, "-o", dir + "/" + target}, "/dev/null");
    EXPECT_EQ(run.exitCode, 2) << target;
    // The SVG run writes one file a tag, so the place that fails is the first numbered name, not
    // T.svg itself.
    const std::string place = dir + (target == "T.pdf" ? "/T.pdf" : "/T-1.svg");
    EXPECT_NE(run.err.find("palvenor-calc: cannot write " + place + ": "), std::string::npos)
        << run.err;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    // Only the two directories made above may remain. For the SVG run this also means that T-2.svg
    // and T-3.svg, whose places were free, are not there.
    EXPECT_EQ(left, (std::vector<std::string>{"T-1.svg", "T.pdf"})) << target;
  }
}

struct UsageCase {
  const char* name;
  // Names in braces stand for paths known only when the test runs; Fill puts them in, here and in
  // the message.
  std::vector<std::string> args;
  std::string message;
};

const UsageCase USAGE_CASES[] = {
    {"NoOutput", {"tags", "{list}"}, "palvenor-calc: tags: missing --output\n"},
    {"NotPdfOrSvg",
     {"tags", "{list}", "-o", "{dir}/t.png"},
     "palvenor-calc: --output: expected a file name ending in .pdf or .svg, not '{dir}/t.png'\n"},
    {"UnknownLabel",
     {"tags", "{list}", "-o", "{dir}/t.pdf", "--label", "5x5"},
     "palvenor-calc: --label: expected 100x150, 4x6 or a4, not '5x5'\n"},
    {"TwoFiles",
     {"tags", "{list}", "{list}", "-o", "{dir}/t.pdf"},
     "palvenor-calc: unexpected argument {list}\n"},
    {"SheetOfACsvList",
     {"tags", "{list}", "-o", "{dir}/t.pdf", "--sheet", "Ocak"},
     "palvenor-calc: --sheet applies to a workbook, and {list} is none\n"},
    {"SheetWithoutName",
     {"tags", "{list}", "-o", "{dir}/t.pdf", "--sheet="},
     "palvenor-calc: --sheet: expected a sheet's name\n"},
    {"FormatOfTags",
     {"tags", "{list}", "-o", "{dir}/t.pdf", "--format", "xlsx"},
     "palvenor-calc: option --format does not apply to 'palvenor-calc tags'\n"},
    {"PlanTagsWithoutCoil",
     {"plan", "--outer", "1300", "--inner", "760", "--width", "1000", "--thickness", "2",
      "--pieces", "2", "--tags", "{dir}/t.pdf"},
     "palvenor-calc: --tags needs --coil, the master coil's number\n"},
    {"SlitTagsInInches",
     {"slit", "--outer", "50", "--inner", "30", "--width", "40", "--thickness", "0.1", "--slits",
      "2x10", "--units", "imperial", "--tags", "{dir}/t.pdf", "--coil", "M"},
     "palvenor-calc: --tags: tags give sizes in mm, m and kg; leave out --units\n"},
    {"InchList",
     {"tags", "{inches}", "-o", "{dir}/t.pdf"},
     "palvenor-calc: tags give sizes in mm, m and kg; the list has outer_diameter_in\n"},
    {"SlitPlanLabelWithoutTags",
     {"slit-plan", "--masters", "{masters}", "--orders", "{orders}", "--label", "a4"},
     "palvenor-calc: --label goes with --tags\n"},
    {"SlitPlanTagsNotPdfOrSvg",
     {"slit-plan", "--masters", "{masters}", "--orders", "{orders}", "--tags", "{dir}/t.png"},
     "palvenor-calc: --tags: expected a file name ending in .pdf or .svg, not '{dir}/t.png'\n"},
    {"SlitPlanCoil",
     {"slit-plan", "--masters", "{masters}", "--orders", "{orders}", "--tags", "{dir}/t.pdf",
      "--coil", "M"},
     "palvenor-calc: option --coil does not apply to 'palvenor-calc slit-plan'\n"},
};

// Replaces each key wherever it occurs, searching from the start again after every replacement. A
// value must therefore not contain its own key, or the loop would not end. Text in braces without
// an entry stays as it is.
std::string Fill(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;)
      text.replace(at, key.size(), value);
  }
  return text;
}

TEST(Tags, UsageErrorsWriteNothing) {
  const CScratchDir scratch("usage");
  const std::string& dir = scratch.Path();
  const std::string inches = dir + "/inches.csv";
  {
    std::FILE* file = std::fopen(inches.c_str(), "w");
    std::fputs("outer_diameter_in,inner_diameter_in,width_in,thickness_in\n50,30,40,0.1\n", file);
    std::fclose(file);
  }
  const std::map<std::string, std::string> values = {{"{list}", EXAMPLE},
                                                     {"{dir}", dir},
                                                     {"{inches}", inches},
                                                     {"{masters}", EXAMPLE_MASTERS},
                                                     {"{orders}", EXAMPLE_ORDERS}};
  for (const UsageCase& c : USAGE_CASES) {
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Fill(arg, values));
    const RunResult run = RunCalc(args, "/dev/null");
    EXPECT_EQ(run.exitCode, 2) << c.name;
    // The message is compared up to the hint that starts with "Try". When there is no hint, find
    // gives npos and substr takes the whole text, so the comparison still works.
    EXPECT_EQ(run.err.substr(0, run.err.find("Try 'palvenor-calc")), Fill(c.message, values))
        << c.name;
    // The directory holds inches.csv all through the test, so only PDFs are looked for.
    EXPECT_TRUE(Files(dir, ".pdf").empty()) << c.name;
  }
}

// The sizes vary from row to row but stay valid: the outer diameter runs from 900 to 2099, inside
// the limits of 300 and 2150 and above the core of 508. Each row must give a tag, as the memory
// test expects exit code 0.
std::string CoilList(int coils) {
  std::string list = "coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,customer\n";
  for (int i = 1; i <= coils; ++i) {
    list += "K-" + std::to_string(i) + "," + std::to_string(900 + i % 1200) + ",508," +
            std::to_string(500 + i % 1500) + ",1.5,Müşteri " + std::to_string(i % 97) + "\n";
  }
  return list;
}

// 10 000 tags take no more memory than the 2 000 of one PDF: the rest go to further files.
TEST(TagsSlow, TenThousandTagsInBoundedMemory) {
#ifdef PALVENOR_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#else
  const CScratchDir scratch("memory");
  const std::string& dir = scratch.Path();
  const std::string one = WriteTempFile("tags_2000.csv", CoilList(2000));
  const std::string five = WriteTempFile("tags_10000.csv", CoilList(10000));
  const RunResult small =
      RunCalc({"tags", one, "-o", dir + "/ONE.pdf", "--label", "a4"}, "/dev/null");
  const RunResult big =
      RunCalc({"tags", five, "-o", dir + "/FIVE.pdf", "--label", "a4"}, "/dev/null");
  // These lists lie outside the scratch directory and are removed by hand, before the assertions,
  // so that a failed run does not leave them behind.
  unlink(one.c_str());
  unlink(five.c_str());
  ASSERT_EQ(small.exitCode, 0) << small.err;
  ASSERT_EQ(big.exitCode, 0) << big.err;
  // 10000 tags at 2000 a file make five files, the first without a number. The numbered ones sort
  // before it because '-' comes before '.' in ASCII.
  const std::vector<std::string> files = {dir + "/FIVE-2.pdf", dir + "/FIVE-3.pdf",
                                          dir + "/FIVE-4.pdf", dir + "/FIVE-5.pdf",
                                          dir + "/FIVE.pdf",   dir + "/ONE.pdf"};
  EXPECT_EQ(Files(dir, ".pdf"), files);
  EXPECT_EQ(big.err, "palvenor-calc: 10000 tags, at most 2000 a file: written as " + dir +
                         "/FIVE.pdf to " + dir + "/FIVE-5.pdf\n");
  // One document of 10 000 tags would hold about five times the pages of the small run.
  EXPECT_LT(big.maxResidentKb, small.maxResidentKb + 4096);
#endif
}

}  // namespace
}  // namespace palvenor::test
