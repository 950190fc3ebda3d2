// Workbooks read as coil lists: a sheet's rows give the fields a CSV row of the same coils
// gives, and hostile or foreign files are refused with a message naming what they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/csv_writer.h"
#include "batch/xlsx_reader.h"
#include "tests/batch/workbook_fixture.h"
#include "tests/calc/worked_coils.h"

namespace palvenor::batch {
namespace {

using test::OneSheetWorkbook;
using test::SharedStringsXml;
using test::SheetXml;
using test::StylesXml;

// Both lookups run at compile time, so a reference can serve in an initializer or a test without
// any set-up order to respect.
constexpr const test::WorkedCoil& START = test::WorkedCoilNamed("start");
constexpr const test::WorkedCoil& MEDIUM = test::WorkedCoilNamed("medium");

// What one run leaves behind. The workbook and the CSV helper fill the same three fields, so a
// test can compare the two routes directly.
struct BatchRun {
  ExitStatus status;
  std::string csv;
  std::string diagnostic;
};

// Reads the workbook from memory and collects the answer as comma-separated text. The same ','
// goes to the writer and to RunBatchRows. With the default empty sheet name the first sheet is
// read, as ChoosesTheSheetByName expects.
BatchRun RunWorkbook(const std::string& bytes, std::string_view sheet = {}) {
  CMemoryBytes memory(bytes);
  CXlsxReader reader(memory, sheet);
  CStringSink sink;
  CCsvWriter out(sink, ',', false);
  BatchRun run{};
  // The run exists before the call because RunBatchRows fills its diagnostic while returning the
  // status.
  run.status = RunBatchRows(reader, ',', out, run.diagnostic);
  run.csv = sink.Text();
  return run;
}

// The yardstick for the workbook tests: the text goes through RunBatch, and its output is what a
// workbook of the same texts must give.
BatchRun RunCsv(const std::string& text) {
  CStringSource source(text);
  CStringSink sink;
  BatchRun run{};
  run.status = RunBatch(source, sink, run.diagnostic);
  run.csv = sink.Text();
  return run;
}

// A cell without a t attribute is a number cell. The value goes into the XML as it stands, so
// "1300" at A2 becomes a cell whose v element holds 1300.
std::string Cell(const std::string& ref, const std::string& value) {
  return "<c r=\"" + ref + "\"><v>" + value + "</v></c>";
}
// With t="s" the v element holds a zero-based index into the shared strings, not the text itself,
// so the index must follow the order given to SharedStringsXml.
std::string SharedCell(const std::string& ref, int index) {
  return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
}
// The text is not escaped here. A caller writes K&amp;amp;1 in XML form, as the fixture does with
// its ampersand, and expects K&1 in the output.
std::string InlineCell(const std::string& ref, const std::string& text) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
// The number is written as given and need not follow the previous row's, which lets a test leave
// gaps between rows.
std::string Row(int number, const std::string& cells) {
  return "<row r=\"" + std::to_string(number) + "\">" + cells + "</row>";
}

// The worked coil's inputs as four number cells in row `number`.
std::string CoilRow(int number, const test::WorkedCoil& c) {
  const std::string n = std::to_string(number);
  char text[4][32];
  const double values[] = {c.D, c.d, c.G, c.t};
  std::string cells;
  for (int i = 0; i < 4; ++i) {
    // Fifteen significant digits without trailing zeros give 1300 as "1300" and 1.5 as "1.5", the
    // form expected back in the result rows. Sign, point and exponent included, that fits well
    // within 32 characters.
    std::snprintf(text[i], sizeof text[i], "%.15g", values[i]);
    // The index picks the column letter, so 0 to 3 give A to D: in row 2 the outer diameter lands
    // in A2 and the thickness in D2.
    cells += Cell(std::string(1, static_cast<char>('A' + i)) + n, text[i]);
  }
  return Row(number, cells);
}

// The sheet has no header, so the four columns are taken in their default order, and the output
// still starts with a header row of English names.
TEST(XlsxReader, NumberCellsGiveTheWorkedResults) {
  const BatchRun run = RunWorkbook(OneSheetWorkbook(CoilRow(1, START) + CoilRow(2, MEDIUM)));
  EXPECT_EQ(run.status, ALL_COMPUTED) << run.diagnostic;
  EXPECT_EQ(run.csv,
            "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,"
            "weight_kg,error\n" +
                test::ResultRow(START) + "\n" + test::ResultRow(MEDIUM) + "\n");
}

// Shared and inline strings for the header and a carried name, a formula's cached value, a
// rich text split in runs, empty rows and missing cells: the same output as the CSV that
// holds the same texts.
TEST(XlsxReader, SameAsTheCsvOfTheSameTexts) {
  // The positions matter: SharedCell refers to these texts by index, from 0 for coil to 5 for
  // length_m.
  const std::string strings = SharedStringsXml(
      {"coil", "inner_diameter_mm", "width_mm", "thickness_mm", "outer_diameter_mm", "length_m"});
  // Row 2 is absent and row 5 holds just a styled cell without a value; neither may yield an
  // output row. F3 and E4 are left out and must read as empty fields. The formula cell counts as
  // its stored 2, and the x inside rPh must not join the name, which stays K2.
  const std::string rows =
      Row(1, SharedCell("A1", 0) + SharedCell("B1", 1) + SharedCell("C1", 2) + SharedCell("D1", 3) +
                 SharedCell("E1", 4) + SharedCell("F1", 5)) +
      Row(3, InlineCell("A3", "K&amp;1") + Cell("B3", "760") + Cell("C3", "1000") +
                 "<c r=\"D3\"><f>1+1</f><v>2</v></c>" + Cell("E3", "1300")) +
      Row(4,
          "<c r=\"A4\" t=\"inlineStr\"><is><r><t>K</t></r><r><t>2</t></r>"
          "<rPh><t>x</t></rPh></is></c>" +
              Cell("B4", "760") + Cell("C4", "1000") + Cell("D4", "2") + Cell("F4", "100")) +
      Row(5, "<c r=\"A5\" s=\"0\"/>");
  const BatchRun workbook = RunWorkbook(OneSheetWorkbook(rows, strings));
  const BatchRun csv = RunCsv(
      "coil,inner_diameter_mm,width_mm,thickness_mm,outer_diameter_mm,length_m\n"
      "K&1,760,1000,2,1300,\n"
      "K2,760,1000,2,,100\n");
  EXPECT_EQ(workbook.status, csv.status) << workbook.diagnostic;
  EXPECT_EQ(workbook.csv, csv.csv);
  // Equal outputs alone would also pass if both runs failed alike, so this pins a real result: the
  // computed length stands in the list's own length_m column, which was empty in that row.
  EXPECT_NE(workbook.csv.find("K&1,760,1000,2,1300," + std::string(START.length)),
            std::string::npos)
      << workbook.csv;
}

// A Turkish header is read as in a CSV, its added columns named so; a workbook's numbers keep
// the point.
TEST(XlsxReader, TurkishHeaderAsInACsv) {
  // The header mixes plain short forms with an upper-case one carrying its unit, and CoilRow
  // supplies the numbers in the same column order.
  const std::string rows = Row(1, InlineCell("A1", "Dış çap") + InlineCell("B1", "İÇ ÇAP (mm)") +
                                      InlineCell("C1", "Genişlik") + InlineCell("D1", "Kalınlık")) +
                           CoilRow(2, START);
  const BatchRun run = RunWorkbook(OneSheetWorkbook(rows));
  EXPECT_EQ(run.status, ALL_COMPUTED) << run.diagnostic;
  // The given header comes back unchanged, unit and capitals included, and the three added columns
  // follow it in Turkish.
  EXPECT_EQ(run.csv, "Dış çap,İÇ ÇAP (mm),Genişlik,Kalınlık,Sac uzunluğu,Rulo ağırlığı,Hata\n" +
                         test::ResultRow(START) + "\n");
}

// One thickness cell, the styles its s attribute indexes, and the message expected in the error
// column.
struct RefusedCell {
  const char* what;
  std::string cell;  // in column D, the thickness
  std::string styles;
  std::string error;  // as a CSV field
};

// Cells that hold no number the coil can take are refused in their row, named by the
// column; the rows after them are computed.
TEST(XlsxReader, CellsThatAreNoNumberRefuseTheirRow) {
  // StylesXml puts General at index 0, so a cell's s="1" means format 14, s="2" means 164 and
  // s="4" means 166. Formats 164 to 166 get their meaning from the codes given here.
  const std::string dates = StylesXml({14, 164, 165, 166},
                                      "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
                                      "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;d&quot;\"/>"
                                      "<numFmt numFmtId=\"166\" formatCode=\"[h]:mm\"/>");
  // As a CSV field: quoted for its comma.
  const std::string date = "\"thickness_mm: The cell holds a date, not a number.\"";
  // The dates and the boolean hold values that would pass as a thickness if the cell's style or
  // type were ignored: 2 and 1. The refusal must therefore come from the kind of cell, not from
  // its digits.
  const RefusedCell cases[] = {
      {"built-in date format", "<c r=\"D2\" s=\"1\"><v>2</v></c>", dates, date},
      {"custom date format", "<c r=\"D2\" s=\"2\"><v>2</v></c>", dates, date},
      {"elapsed time", "<c r=\"D2\" s=\"4\"><v>2</v></c>", dates, date},
      {"ISO date cell", "<c r=\"D2\" t=\"d\"><v>2024-01-02</v></c>", dates, date},
      {"error value", "<c r=\"D2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", dates,
       "thickness_mm: The cell holds the error value #DIV/0!."},
      {"formula without a value", "<c r=\"D2\"><f>B2/380</f></c>", dates,
       "thickness_mm: The cell holds a formula without its value (recalculate and save the "
       "workbook)."},
      {"text", "<c r=\"D2\" t=\"inlineStr\"><is><t>iki</t></is></c>", dates,
       "thickness_mm: Please enter a number."},
      {"boolean", "<c r=\"D2\" t=\"b\"><v>1</v></c>", dates,
       "thickness_mm: Please enter a number."},
  };
  // The bad cell sits between a header and a good coil, so each case checks both the message and
  // that the run goes on after it.
  for (const RefusedCell& c : cases) {
    const std::string rows =
        Row(1, InlineCell("A1", "outer_diameter_mm") + InlineCell("B1", "inner_diameter_mm") +
                   InlineCell("C1", "width_mm") + InlineCell("D1", "thickness_mm")) +
        Row(2, Cell("A2", "1300") + Cell("B2", "760") + Cell("C2", "1000") + c.cell) +
        CoilRow(3, START);
    const BatchRun run = RunWorkbook(OneSheetWorkbook(rows, std::nullopt, c.styles));
    EXPECT_EQ(run.status, SOME_REFUSED) << c.what << ": " << run.diagnostic;
    // The three commas close the thickness field and leave length and weight empty: a refused row
    // carries its error and no results.
    EXPECT_NE(run.csv.find(",,," + c.error + "\n"), std::string::npos) << c.what << run.csv;
    EXPECT_NE(run.csv.find(test::ResultRow(START)), std::string::npos) << c.what;
  }
}

// A custom format with a decimal count and a quoted "d" is no date: the number is read.
TEST(XlsxReader, NumberFormatsWithoutDateTokensAreNumbers) {
  // The letters that could pass for date tokens are the quoted d, the d in [Red] and the E of the
  // exponent. None of them makes a date.
  const std::string styles =
      StylesXml({165, 166},
                "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;d&quot;\"/>"
                "<numFmt numFmtId=\"166\" formatCode=\"[Red]0.0E+00;General\"/>");
  // A1 takes the first custom format and B1 the second. Were either taken for a date, the row
  // would be refused and the status would no longer be ALL_COMPUTED.
  const std::string rows = Row(1,
                               "<c r=\"A1\" s=\"1\"><v>1300</v></c><c r=\"B1\" "
                               "s=\"2\"><v>760</v></c>" +
                                   Cell("C1", "1000") + Cell("D1", "2"));
  const BatchRun run = RunWorkbook(OneSheetWorkbook(rows, std::nullopt, styles));
  EXPECT_EQ(run.status, ALL_COMPUTED) << run.diagnostic << run.csv;
}

// A date in a column the coil does not read is carried through.
TEST(XlsxReader, DateInACarriedColumnIsCarried) {
  // Style 1 is the built-in date format 14, the one that refuses a thickness cell. Here it sits
  // under a header that names no coil column, and the stored number 45000 is carried as it is, not
  // turned into a date's text.
  const std::string rows =
      Row(1, InlineCell("A1", "delivered") + InlineCell("B1", "outer_diameter_mm") +
                 InlineCell("C1", "inner_diameter_mm") + InlineCell("D1", "width_mm") +
                 InlineCell("E1", "thickness_mm")) +
      Row(2, "<c r=\"A2\" s=\"1\"><v>45000</v></c>" + Cell("B2", "1300") + Cell("C2", "760") +
                 Cell("D2", "1000") + Cell("E2", "2"));
  const BatchRun run = RunWorkbook(OneSheetWorkbook(rows, std::nullopt, StylesXml({14})));
  EXPECT_EQ(run.status, ALL_COMPUTED) << run.diagnostic << run.csv;
  EXPECT_NE(run.csv.find("45000,1300,760,1000,2,"), std::string::npos) << run.csv;
}

// The two sheets hold different coils, so the result row alone tells which sheet was read.
TEST(XlsxReader, ChoosesTheSheetByName) {
  const std::string first = SheetXml(CoilRow(1, MEDIUM));
  const std::string second = SheetXml(CoilRow(1, START));
  const std::string bytes =
      test::WorkbookBytes({{{"Ocak", first}, {"Şubat", second}}, std::nullopt, std::nullopt});
  EXPECT_NE(RunWorkbook(bytes).csv.find(test::ResultRow(MEDIUM)), std::string::npos);
  EXPECT_NE(RunWorkbook(bytes, "Şubat").csv.find(test::ResultRow(START)), std::string::npos);
  // An unknown name must not fall back to the first sheet. The run fails, and the message lists
  // the names present in workbook order.
  const BatchRun missing = RunWorkbook(bytes, "Mart");
  EXPECT_EQ(missing.status, USAGE_OR_IO_ERROR);
  EXPECT_EQ(missing.diagnostic, "the workbook has no sheet named 'Mart' (it has 'Ocak', 'Şubat')");
}

// Strings as long as a cell holds (32,767 characters), shared and inline, come through whole.
TEST(XlsxReader, LongestStringsComeThroughWhole) {
  const std::string longest(32767, 'x');
  const std::string rows =
      Row(1, InlineCell("A1", "note") + InlineCell("B1", "remark") +
                 InlineCell("C1", "outer_diameter_mm") + InlineCell("D1", "inner_diameter_mm") +
                 InlineCell("E1", "width_mm") + InlineCell("F1", "thickness_mm")) +
      Row(2, SharedCell("A2", 0) + InlineCell("B2", longest) + Cell("C2", "1300") +
                 Cell("D2", "760") + Cell("E2", "1000") + Cell("F2", "2"));
  const BatchRun run = RunWorkbook(OneSheetWorkbook(rows, SharedStringsXml({longest})));
  EXPECT_EQ(run.status, ALL_COMPUTED) << run.diagnostic;
  // The line break before the first string and the commas after both pin their ends, so a
  // character lost anywhere in either would break the match.
  EXPECT_NE(run.csv.find("\n" + longest + "," + longest + ",1300,760,1000,2," + START.length),
            std::string::npos);
}

// A row may reach the last column, XFD: its 16,384 fields are kept (and refused as a row of
// the wrong width); a cell beyond it refuses the workbook.
TEST(XlsxReader, WidestRowIsReadAndBeyondIsRefused) {
  // Column letters count in base 26 with A as 1: XFD is 24*676 + 6*26 + 4 = 16384. The row holds
  // just two cells, and the gap between them counts as empty fields. The first row sets the
  // expected width of 4.
  const std::string widest = CoilRow(1, START) + Row(2, Cell("A2", "1300") + Cell("XFD2", "1"));
  const BatchRun run = RunWorkbook(OneSheetWorkbook(widest));
  EXPECT_EQ(run.status, SOME_REFUSED) << run.diagnostic;
  EXPECT_NE(run.csv.find("Expected 4 fields but found 16384."), std::string::npos);
  // XFE is column 16385, one too many. This fails the whole run, unlike the over-wide row above,
  // which is refused by itself.
  const BatchRun beyond = RunWorkbook(OneSheetWorkbook(Row(1, Cell("XFE1", "1"))));
  EXPECT_EQ(beyond.status, USAGE_OR_IO_ERROR);
  EXPECT_EQ(beyond.diagnostic, "the sheet has a cell XFE1 beyond its last column, XFD");
}

// Builds the least that is needed to be recognised: the signature, then a stream name at byte 512,
// zeros elsewhere, 1024 bytes in all. It is not a readable compound file.
std::string CompoundFile(const std::string& streamName) {
  std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  bytes.resize(512, '\0');
  // Each character is followed by a zero byte, as UTF-16 little-endian stores ASCII, so the names
  // must be ASCII. The braces make a string of these two characters; parentheses would select the
  // constructor taking a count.
  for (char c : streamName) bytes += std::string{c, '\0'};
  bytes.resize(1024, '\0');
  return bytes;
}

// The message is compared as a prefix, so a diagnostic may say more after it.
struct HostileCase {
  const char* what;
  std::string bytes;
  std::string message;
};

// The cases edit the output of WorkbookParts by position: parts 0 and 1 are the package's own, 2
// is the sheet, and 3 is the shared strings when they are given. A change of order there would
// make these edits hit the wrong part.
std::vector<HostileCase> HostileCases() {
  using test::ZipBytes;
  using test::ZipPart;
  const std::string coils = CoilRow(1, START);
  std::vector<ZipPart> bomb = test::WorkbookParts({{{"Coils", SheetXml(coils)}}, {}, {}});
  // 64 MiB of blanks after the row are still well-formed XML but deflate far beyond 200 to 1, so
  // the ratio is what refuses this workbook.
  bomb[2].text = SheetXml(coils + std::string(std::size_t{64} << 20, ' '));
  std::vector<ZipPart> noSheet = test::WorkbookParts({{{"Coils", SheetXml(coils)}}, {}, {}});
  // The sheet's part goes while the workbook and its relationships still name it.
  noSheet.erase(noSheet.begin() + 2);
  std::vector<ZipPart> noStrings =
      test::WorkbookParts({{{"Coils", SheetXml(coils)}}, SharedStringsXml({"a"}), {}});
  // The relationship to the shared strings stays while their part goes. No cell uses them here,
  // yet the workbook is refused. The case built from SharedCell is the reverse: a cell refers to
  // strings that the workbook never declares.
  noStrings.erase(noStrings.begin() + 3);
  std::vector<ZipPart> escaping = test::WorkbookParts({{{"Coils", SheetXml(coils)}}, {}, {}});
  // Nothing in the workbook refers to this part, so its name alone must cause the refusal.
  escaping.push_back({"../../evil.sh", "rm -rf ~"});
  std::vector<ZipPart> hugeStrings =
      test::WorkbookParts({{{"Coils", SheetXml(coils)}}, SharedStringsXml({}), {}});
  // One string of 65 MiB, just past the 64 MiB limit. It is stored uncompressed so that the
  // inflation ratio cannot refuse it before the size limit does.
  hugeStrings[3] = {"xl/sharedStrings.xml",
                    SharedStringsXml({std::string(std::size_t{65} << 20, 'a')}), true};
  std::vector<ZipPart> dtd = test::WorkbookParts({{{"Coils", ""}}, {}, {}});
  // The entity b expands to five times ten characters, a mere 50, so the refusal rests on the DTD
  // being there and not on the size of the expansion.
  dtd[2].text =
      "<!DOCTYPE lol [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
      "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row>"
      "</sheetData></worksheet>";
  return {
      {"zip bomb", ZipBytes(bomb),
       "the workbook's part xl/worksheets/sheet1.xml inflates more than 200 times its "
       "compressed size"},
      {"malformed XML", OneSheetWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"),
       "the workbook's part xl/worksheets/sheet1.xml is not well-formed XML (mismatched tag at "
       "line 1)"},
      {"sheet part missing", ZipBytes(noSheet),
       "the workbook lacks its part xl/worksheets/sheet1.xml"},
      {"shared strings missing", OneSheetWorkbook(Row(1, SharedCell("B1", 0))),
       "the workbook lacks its shared strings, which cell B1 refers to"},
      {"shared strings part missing", ZipBytes(noStrings),
       "the workbook lacks its part xl/sharedStrings.xml"},
      {"shared strings past the limit", ZipBytes(hugeStrings),
       "the workbook's shared strings exceed 64 MiB"},
      {"encrypted workbook", CompoundFile("EncryptionInfo"),
       "the workbook is encrypted (password-protected): save it without a password"},
      {"Excel 97-2003 workbook", CompoundFile("Workbook"),
       "the file is an Excel 97-2003 workbook (.xls), which is not read: save it as .xlsx"},
      {"OpenDocument spreadsheet",
       ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                 {"content.xml", "<office:document-content/>"}}),
       "the file is an OpenDocument spreadsheet (.ods), which is not read: save it as .xlsx"},
      {"entry name with ../", ZipBytes(escaping),
       "the workbook holds a part named '../../evil.sh', which points outside it: refused"},
      {"not a zip", "1300,760,1000,2\n",
       "the file is not an .xlsx workbook (it is not a zip file)"},
      {"zip cut short",
       ZipBytes(test::WorkbookParts({{{"Coils", SheetXml(coils)}}, {}, {}})).substr(0, 200),
       "the workbook's zip structure is damaged (or the file is cut short)"},
      {"a zip of something else", ZipBytes({{"readme.txt", "hello"}}),
       "the workbook lacks its part xl/workbook.xml (is the file an .xlsx workbook?)"},
      {"DTD with entities", ZipBytes(dtd),
       "the workbook's part xl/worksheets/sheet1.xml has a DTD, which workbooks never have"},
  };
}

TEST(XlsxReader, HostileFilesAreRefusedWithAMessage) {
  for (const HostileCase& c : HostileCases()) {
    // ZipBytes returns an empty string when it cannot build the file. Stopping here keeps a broken
    // fixture from looking like a wrong message from the reader.
    ASSERT_FALSE(c.bytes.empty()) << c.what;
    const BatchRun run = RunWorkbook(c.bytes);
    EXPECT_EQ(run.status, USAGE_OR_IO_ERROR) << c.what;
    EXPECT_TRUE(run.diagnostic.starts_with(c.message))
        << c.what << "\n  got: " << run.diagnostic << "\n  expected: " << c.message;
  }
}

TEST(SniffFileKind, TellsZipCompoundAndText) {
  EXPECT_EQ(SniffFileKind("PK\x03\x04rest"), FileKind::ZIP);
  EXPECT_EQ(SniffFileKind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), FileKind::COMPOUND);
  // The two letters PK are not enough: a text list may start with them, so the two bytes after
  // them must match as well.
  EXPECT_EQ(SniffFileKind("PK,1,2,3"), FileKind::OTHER);
  // An empty file has no signature and counts as OTHER.
  EXPECT_EQ(SniffFileKind(""), FileKind::OTHER);
}

}  // namespace
}  // namespace palvenor::batch
