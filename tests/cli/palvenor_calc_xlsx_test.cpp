// palvenor-calc with workbooks end to end: lists read from and written to .xlsx, the stored
// values compared as doubles with the CSV's texts, and a failed run leaving its output file as
// it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "tests/batch/workbook_fixture.h"
#include "tests/calc/worked_coils.h"
#include "tests/common/temp_dir.h"

namespace palvenor::test {
namespace {

constexpr const WorkedCoil& START = WorkedCoilNamed("start");
const std::string HEADER =
    "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The numbers of a CSV's fields, row by row, as a spreadsheet takes them (an empty field or a
// text: nothing).
std::vector<double> CsvNumbers(const std::string& csv) {
  std::vector<double> numbers;
  std::size_t begin = csv.find('\n') + 1;  // the header has none
  while (begin < csv.size()) {
    const std::size_t end = csv.find('\n', begin);
    for (const std::string& field : SplitCsvLine(csv.substr(begin, end - begin))) {
      char* stop = nullptr;
      const double value = std::strtod(field.c_str(), &stop);
      if (!field.empty() && *stop == '\0') numbers.push_back(value);
    }
    begin = end + 1;
  }
  return numbers;
}

struct ListCase {
  const char* name;
  std::string list;
  int exitCode;
};

const ListCase LIST_CASES[] = {
    {"positional", "1300,760,1000,2\n1000,500,1250,1.5\n300,1000,1000,2\n", 1},
    // Outer diameters solved from lengths and weights: shortest texts of 16 and 17 digits.
    {"solved",
     "inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg\n"
     "760,1000,2,100,\n508,1250,0.7,1234.5,\n610,1500,0.3,,7777.7\n",
     0},
    {"carried",
     "coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm\nK1,1300,760,1000,2\n", 0},
};

// Every number the CSV shows is stored in the workbook as that double, cell for cell.
TEST(PalvenorCalcXlsx, WorkbookStoresTheCsvsNumbers) {
  for (const ListCase& c : LIST_CASES) {
    CTempDir folder;
    const std::string list = folder.FilePath("list.csv");
    std::ofstream(list) << c.list;
    const RunResult csv = RunCalc({list}, "/dev/null");
    ASSERT_EQ(csv.exitCode, c.exitCode) << c.name << csv.err;
    const std::string book = folder.FilePath("out.xlsx");
    const RunResult xlsx = RunCalc({list, "-o", book}, "/dev/null");
    ASSERT_EQ(xlsx.exitCode, c.exitCode) << c.name << xlsx.err;
    EXPECT_EQ(xlsx.out, "");
    const std::optional<std::string> sheet = ZipPartText(book, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet) << c.name;
    std::vector<double> stored;
    for (const std::string& value : SheetValues(*sheet)) {
      stored.push_back(std::strtod(value.c_str(), nullptr));
    }
    EXPECT_EQ(stored, CsvNumbers(csv.out)) << c.name << "\n" << csv.out << *sheet;
  }
}

// A workbook holding a list's texts gives the CSV's output: from a file, from standard input
// redirected from it, and from a pipe.
TEST(PalvenorCalcXlsx, WorkbookInGivesTheCsvsResults) {
  CTempDir folder;
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>outer_diameter_mm</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>inner_diameter_mm</t></is></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><t>width_mm</t></is></c>"
      "<c r=\"D1\" t=\"inlineStr\"><is><t>thickness_mm</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>1300</v></c><c r=\"B2\"><v>760</v></c>"
      "<c r=\"C2\"><v>1000</v></c><c r=\"D2\"><v>2</v></c></row>";
  const std::string book = folder.FilePath("list.xlsx");
  std::ofstream(book, std::ios::binary) << OneSheetWorkbook(rows);
  const std::string expected = HEADER + ResultRow(START) + "\n";
  const RunResult fromFile = RunCalc({book}, "/dev/null");
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, expected);
  const RunResult fromStdin = RunCalc({}, book);
  EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
  EXPECT_EQ(fromStdin.out, expected);
  const std::string fifo = folder.FilePath("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << ReadFile(book); });
  const RunResult fromPipe = RunCalc({fifo}, "/dev/null");
  writer.join();
  EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
  EXPECT_EQ(fromPipe.out, expected);
}

struct FailureCase {
  const char* name;
  std::string input;   // the list's bytes
  std::string output;  // the output file's name
  std::string message;
};

// A run that fails halfway (the sheet breaks off after a computed row) exits 2 and leaves an
// existing output file as it was, and nothing beside it.
TEST(PalvenorCalcXlsx, FailedRunKeepsTheOldOutput) {
  const std::string broken = OneSheetWorkbook(
      "<row r=\"1\"><c r=\"A1\"><v>1300</v></c><c r=\"B1\"><v>760</v></c><c r=\"C1\"><v>1000</v>"
      "</c><c r=\"D1\"><v>2</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></row>");
  const FailureCase cases[] = {
      {"CSV out", broken, "out.csv", "not well-formed XML"},
      {"workbook out", broken, "out.xlsx", "not well-formed XML"},
      {"not a workbook", "1300,760,1000,2\n", "out.csv", "list.xlsx is not an .xlsx workbook"},
  };
  for (const FailureCase& c : cases) {
    CTempDir folder;
    const std::string input = folder.FilePath("list.xlsx");
    std::ofstream(input, std::ios::binary) << c.input;
    const std::string output = folder.FilePath(c.output);
    std::ofstream(output) << "KEEP";
    const RunResult run = RunCalc({input, "--output", output}, "/dev/null");
    EXPECT_EQ(run.exitCode, 2) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(ReadFile(output), "KEEP") << c.name;
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      ++files;
    }
    EXPECT_EQ(files, 2u) << c.name << ": a file was left beside the output";
  }
}

// To standard output the rows before the failure are written, but the status says it failed.
TEST(PalvenorCalcXlsx, BrokenSheetOnStandardOutputFails) {
  CTempDir folder;
  const std::string book = folder.FilePath("list.xlsx");
  std::ofstream(book, std::ios::binary) << OneSheetWorkbook(
      "<row r=\"1\"><c r=\"A1\"><v>1300</v></c><c r=\"B1\"><v>760</v></c><c r=\"C1\"><v>1000</v>"
      "</c><c r=\"D1\"><v>2</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></row>");
  const RunResult run = RunCalc({book}, "/dev/null");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "palvenor-calc: the workbook's part xl/worksheets/sheet1.xml is not well-formed XML "
            "(mismatched tag at line 1)\n");
}

struct UsageCase {
  std::vector<std::string> args;
  std::string message;
};

TEST(PalvenorCalcXlsx, UsageErrors) {
  CTempDir folder;
  const std::string book = folder.FilePath("list.xlsx");
  std::ofstream(book, std::ios::binary) << OneSheetWorkbook("");
  const std::string list = folder.FilePath("list.csv");
  std::ofstream(list) << "1300,760,1000,2\n";
  const UsageCase cases[] = {
      {{list, "--format", "pdf"}, "--format: expected csv or xlsx, not 'pdf'"},
      {{list, "--sheet", "Coils"}, "--sheet applies to a workbook, and " + list + " is none"},
      {{book, "--decimal", "comma"},
       "--decimal applies to a CSV list: a workbook's numbers are numbers"},
      {{list, "-o", ""}, "--output: expected a file name"},
      {{"plan", "--sheet", "x"}, "option --sheet does not apply to 'palvenor-calc plan'"},
  };
  for (const UsageCase& c : cases) {
    const RunResult run = RunCalc(c.args, "/dev/null");
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_TRUE(run.err.starts_with("palvenor-calc: " + c.message + "\n")) << run.err;
  }
}

// --format xlsx to standard output writes the workbook's bytes there; a plan too.
TEST(PalvenorCalcXlsx, WorkbookOnStandardOutput) {
  CTempDir folder;
  const RunResult run = RunCalc({"plan", "--outer", "1300", "--inner", "760", "--width", "1000",
                                 "--thickness", "2", "--pieces", "2", "--format", "xlsx"},
                                "/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(run.out.starts_with("PK\x03\x04"));
  const std::string book = folder.FilePath("plan.xlsx");
  std::ofstream(book, std::ios::binary) << run.out;
  const std::string workbook = ZipPartText(book, "xl/workbook.xml").value_or("");
  EXPECT_NE(workbook.find("<sheet name=\"Plan\""), std::string::npos) << workbook;
  const RunResult csv = RunCalc({"plan", "--outer", "1300", "--inner", "760", "--width", "1000",
                                 "--thickness", "2", "--pieces", "2"},
                                "/dev/null");
  std::vector<double> stored;
  for (const std::string& value :
       SheetValues(ZipPartText(book, "xl/worksheets/sheet1.xml").value_or(""))) {
    stored.push_back(std::strtod(value.c_str(), nullptr));
  }
  EXPECT_EQ(stored, CsvNumbers(csv.out)) << csv.out;
}

std::string CoilRowXml() {
  return "<row r=\"1\"><c r=\"A1\"><v>1300</v></c><c r=\"B1\"><v>760</v></c><c r=\"C1\">"
         "<v>1000</v></c><c r=\"D1\"><v>2</v></c></row>";
}

// A million rows, and rows of all 16,384 columns, take the memory of one row: the sheet is
// parsed a row at a time.
TEST(PalvenorCalcXlsx, MillionRowsAndWidestRowsInBoundedMemory) {
  CTempDir folder;
  constexpr int ROWS = 1000000;
  std::string rows;
  rows.reserve(std::size_t{ROWS} * 110);
  for (int r = 1; r <= ROWS; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1300</v></c><c r=\"B" + n +
            "\"><v>760</v></c><c r=\"C" + n + "\"><v>1000</v></c><c r=\"D" + n +
            "\"><v>2</v></c></row>";
  }
  const std::string book = folder.FilePath("million.xlsx");
  std::ofstream(book, std::ios::binary) << OneSheetWorkbook(rows);
  rows = {};
  const std::string output = folder.FilePath("million.csv");
  const RunResult million = RunCalc({book, "-o", output}, "/dev/null");
  EXPECT_EQ(million.exitCode, 0) << million.err;
  const std::string csv = ReadFile(output);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), ROWS + 1);
  EXPECT_TRUE(csv.ends_with("\n" + ResultRow(START) + "\n"));
  // The run's peak counts what this process held when it started the run: measured against a
  // run on a workbook of one row, started the same way.
  const std::string tiny = folder.FilePath("tiny.xlsx");
  std::ofstream(tiny, std::ios::binary) << OneSheetWorkbook(CoilRowXml());
  const long baseKb = RunCalc({tiny, "-o", folder.FilePath("tiny.csv")}, "/dev/null").maxResidentKb;
  constexpr long MORE_KB = 16 * 1024;
  EXPECT_LT(million.maxResidentKb, baseKb + MORE_KB);

  std::string wide;
  for (int r = 1; r <= 200; ++r) {
    wide += "<row r=\"" + std::to_string(r) + "\">";
    for (int c = 0; c < 16384; c += 97) wide += "<c><v>1</v></c>";
    wide += "<c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
  }
  const std::string wideBook = folder.FilePath("wide.xlsx");
  std::ofstream(wideBook, std::ios::binary) << OneSheetWorkbook(wide);
  const RunResult widest = RunCalc({wideBook, "-o", folder.FilePath("wide.csv")}, "/dev/null");
  EXPECT_EQ(widest.exitCode, 1) << widest.err;  // each row refused, none lost
  const std::string wideCsv = ReadFile(folder.FilePath("wide.csv"));
  std::size_t refused = 0;
  const std::string message = ",,,Expected 4 fields but found 16384.,";
  for (std::size_t at = wideCsv.find(message); at != std::string::npos;
       at = wideCsv.find(message, at + 1)) {
    ++refused;
  }
  EXPECT_EQ(refused, 200u);
  EXPECT_LT(widest.maxResidentKb, baseKb + MORE_KB);
}

}  // namespace
}  // namespace palvenor::test
