// palvenor-calc slit-plan end to end. The book: masters of the first worked coil's shape
// (1300/760, 2 mm, L = 436.76662578552487 m), three of 1000 mm and two of 1250 mm, and orders
// A 300 mm 4000-6500 kg, B 450 mm 3000-7000 kg, C 180 mm 2000-4000 kg. By hand, each slit
// weighs width x L x 2 x 0.00785: 2057.17080744982 (300), 3085.75621117473 (450) and
// 1234.30248446989 kg (180), so A takes 2 or 3 slits (600 or 900 mm), B 1 or 2 (450 or 900),
// C 2 or 3 (360 or 540). Every master weighs the same per millimetre, so the least trim weight
// is the least trim width: one master (1250 mm) cannot hold the least 1410 mm; two of 1000
// hold at most 1890 of the sums (trim 110), 1000 + 1250 at most 2160 (trim 90: A 900, B 900,
// C 360, e.g. 300+300+180+180 and 300+450+450), two of 1250 2340 (trim 160), three masters
// leave at least 660. The plan: 90 mm of trim, 617.151801... kg (90 x L x 2 x 0.00785).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "tests/batch/workbook_fixture.h"

namespace palvenor::test {
namespace {

using Row = std::vector<std::string>;

std::vector<Row> ReadCsv(const std::string& text) {
  std::vector<Row> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Row& row = rows.emplace_back();
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) row.push_back(cell);
    if (!line.empty() && line.back() == ',') row.emplace_back();
  }
  return rows;
}

const std::string MASTERS =
    "master,count,width_mm,thickness_mm,inner_diameter_mm,outer_diameter_mm\n"
    "M1,3,1000,2,760,1300\n"
    "M2,2,1250,2,760,1300\n";
const std::string ORDERS =
    "order,width_mm,weight_min_kg,weight_max_kg\n"
    "A,300,4000,6500\n"
    "B,450,3000,7000\n"
    "C,180,2000,4000\n";

TEST(PalvenorCalcSlitPlan, LeastTrimPlan) {
  const RunResult result = RunCalc({"slit-plan", "--masters", WriteTempFile("m.csv", MASTERS),
                                    "--orders", WriteTempFile("o.csv", ORDERS)},
                                   "/dev/null");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Row> rows = ReadCsv(result.out);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (Row{"master", "order", "width_mm", "count", "weight_kg", "error"}));
  const std::map<std::string, std::pair<std::string, std::string>> slit = {
      {"A", {"300", "2057.17080744982"}},
      {"B", {"450", "3085.75621117473"}},
      {"C", {"180", "1234.30248446989"}}};
  std::map<std::string, int> counts;
  std::map<std::string, int> trimOf;
  int trim = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const Row& row = rows[r];
    ASSERT_EQ(row.size(), 6u) << result.out;
    EXPECT_EQ(row[5], "");
    if (row[1] == "trim") {
      trim += std::stoi(row[2]);
      EXPECT_EQ(row[3], "");
      continue;
    }
    ASSERT_TRUE(slit.count(row[1])) << row[1];
    EXPECT_EQ(row[2], slit.at(row[1]).first);
    EXPECT_EQ(row[4], slit.at(row[1]).second);
    counts[row[1]] += std::stoi(row[3]);
  }
  EXPECT_EQ(trim, 90);
  EXPECT_EQ(counts, (std::map<std::string, int>{{"A", 3}, {"B", 2}, {"C", 2}}));
  EXPECT_NE(result.err.find("scrap 617.2 kg"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("2 masters used"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("(optimal)"), std::string::npos) << result.err;
}

// A CSV text's rows as a workbook's sheet: numbers as number cells, the rest inline strings.
std::string SheetOf(const std::string& csv) {
  std::string rows;
  const std::vector<Row> records = ReadCsv(csv);
  for (std::size_t r = 0; r < records.size(); ++r) {
    rows += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (const std::string& cell : records[r]) {
      const bool number =
          !cell.empty() && cell.find_first_not_of("0123456789.") == std::string::npos;
      rows += number ? "<c><v>" + cell + "</v></c>"
                     : "<c t=\"inlineStr\"><is><t>" + cell + "</t></is></c>";
    }
    rows += "</row>";
  }
  return OneSheetWorkbook(rows);
}

TEST(PalvenorCalcSlitPlan, WorkbooksGiveTheCsvFilesPlan) {
  const std::string masters = WriteTempFile("m.xlsx", SheetOf(MASTERS));
  const std::string orders = WriteTempFile("o.xlsx", SheetOf(ORDERS));
  const RunResult csv = RunCalc({"slit-plan", "--masters", WriteTempFile("m.csv", MASTERS),
                                 "--orders", WriteTempFile("o.csv", ORDERS)},
                                "/dev/null");
  for (const auto& [m, o] : {std::pair{masters, orders}, std::pair{masters, std::string("-")}}) {
    const RunResult workbook =
        RunCalc({"slit-plan", "--masters", m, "--orders", o}, o == "-" ? orders : "/dev/null");
    EXPECT_EQ(workbook.exitCode, 0) << workbook.err;
    EXPECT_EQ(workbook.out, csv.out);
  }
  // A damaged workbook is refused naming the file, with nothing planned.
  const std::string damaged = WriteTempFile("d.xlsx", SheetOf(MASTERS).substr(0, 200));
  const RunResult refused =
      RunCalc({"slit-plan", "--masters", damaged, "--orders", orders}, "/dev/null");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find(damaged), std::string::npos) << refused.err;
}

TEST(PalvenorCalcSlitPlan, RefusalIsOneRowNamingItsPlace) {
  const struct {
    std::string orders;
    std::vector<std::string> options;
    std::string error;
  } cases[] = {
      {"order,width_mm,weight_kg\nA,0.5,4000\n",
       {},
       "--orders, row 1 (A): Please enter a number between 30 and 3000."},
      {ORDERS, {"--knives", "0"}, "--knives: Please enter a whole number of slits, at least 1."},
      {ORDERS,
       {"--time-limit", "-1"},
       "--time-limit: Please enter a number between 0.001 and 3600."},
      {"order,width_mm,weight_kg\nA,300,4000\nA,450,3000\n",
       {},
       "--orders, row 2 (A): The id A is given twice."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"slit-plan", "--masters", WriteTempFile("m.csv", MASTERS),
                                     "--orders", WriteTempFile("o.csv", c.orders)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult result = RunCalc(args, "/dev/null");
    EXPECT_EQ(result.exitCode, 1) << c.error;
    // Quoted: each error holds a comma or a colon and the writer quotes the former.
    const std::string quoted =
        c.error.find(',') != std::string::npos ? "\"" + c.error + "\"" : c.error;
    EXPECT_EQ(result.out, "master,order,width_mm,count,weight_kg,error\n,,,,," + quoted + "\n");
  }
}

TEST(PalvenorCalcSlitPlan, UsageErrors) {
  const std::string masters = WriteTempFile("m.csv", MASTERS);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"slit-plan", "--masters", masters}, "slit-plan: missing --orders"},
      {{"slit-plan", "--masters", masters, "--orders", "/nonexistent/o.csv"},
       "cannot open /nonexistent/o.csv"},
      {{"slit-plan", "--outer", "1300"},
       "option --outer does not apply to 'palvenor-calc slit-plan'"},
      {{"--knives", "3"}, "option --knives belongs to 'palvenor-calc slit-plan'"},
      {{"slit-plan", "--masters", masters, "--orders", masters, "extra"},
       "unexpected argument extra"},
  };
  for (const auto& c : cases) {
    const RunResult result = RunCalc(c.args, "/dev/null");
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  const RunResult help = RunCalc({"slit-plan", "--help"}, "/dev/null");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("palvenor-calc slit-plan --masters FILE --orders FILE"),
            std::string::npos);
}

}  // namespace
}  // namespace palvenor::test
