// palvenor-calc's planner end to end, judged by the window's own functions (ComputeSheetLength,
// the weight in its steps) and the exact unit conversions, never by the planner: an outer
// diameter it prints is the least double whose coil reaches the target, and the double below
// it falls short; it is printed with the fewest digits that read back as it; each other number
// printed is the window's result there, to 15 digits; a cut plan's pieces are the master's
// differences, within their limit and as large as it allows.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calc/coil.h"
#include "calc/fpu.h"
#include "numtext/number_text.h"
#include "plan/metal.h"
#include "plan/units.h"
#include "process.h"
#include "tests/calc/worked_coils.h"
#include "tests/common/sanitizer.h"

namespace palvenor::test {
namespace {

constexpr const WorkedCoil& START = WorkedCoilNamed("start");

const std::string FILE_ARG = "{file}";  // in args: a file holding the case's input

using Row = std::vector<std::string>;

// Plain CSV as these cases write it: no quotes, the separator ';' when the header has one.
std::vector<Row> ReadCsv(const std::string& text) {
  std::vector<Row> rows;
  const char separator = text.substr(0, text.find('\n')).find(';') != std::string::npos ? ';' : ',';
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    Row& row = rows.emplace_back();
    std::size_t from = 0;
    for (;;) {
      const std::size_t at = line.find(separator, from);
      row.push_back(line.substr(from, at - from));
      if (at == std::string::npos) break;
      from = at + 1;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

double Number(const std::string& text) {
  const std::optional<double> value = ParseFieldNumber(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : NAN;
}

double Below(double x) { return std::nextafter(x, -INFINITY); }

// The text reads back as x, and no fewer significant digits do.
void ExpectShortest(const std::string& text, double x) {
  EXPECT_EQ(Number(text), x) << text;
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  for (int p = 1; p < static_cast<int>(digits.size()); ++p) {
    char shorter[64];
    std::snprintf(shorter, sizeof shorter, "%.*e", p - 1, x);
    EXPECT_NE(std::strtod(shorter, nullptr), x) << text << " has a shorter form " << shorter;
  }
}

// Units as the column names say them.
struct Units {
  bool inches = false, feet = false, pounds = false;
};

double ToMm(double x, const Units& u) { return u.inches ? InchesToMillimetres(x) : x; }

// The window's coil at outer diameter D, in the columns' units.
struct Coil {
  double d, G, t;  // mm
  double densityFactor;
  Units units;

  double Length(double D) const {
    const double metres = ComputeSheetLength(ToMm(D, units), d, t);
    return units.feet ? MetresToFeet(metres) : metres;
  }
  double Weight(double D) const {
    const double metres = ComputeSheetLength(ToMm(D, units), d, t);
    const double kg = ComputeMetalWeight(G, metres, t, densityFactor);
    return units.pounds ? KilogramsToPounds(kg) : kg;
  }
  double Lowest() const {  // the least outer diameter the window accepts, in mm
    return std::max(300.0, d);
  }
};

// Column names are matched in any case.
int Column(const Row& header, const std::string& name) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    std::string lower = header[i];
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == name) return static_cast<int>(i);
  }
  return -1;
}

// The column of a quantity in either unit, and whether it is the imperial one.
int Column(const Row& header, const std::string& metric, const std::string& imperial,
           bool* isImperial) {
  const int m = Column(header, metric), i = Column(header, imperial);
  *isImperial = i >= 0;
  return m >= 0 ? m : i;
}

struct SolveCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;  // the file's text; its rows are echoed except the blanks filled in
  std::string given;  // each row gives this column; empty: the one its input row fills
  double density = 7850;
};

void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

const SolveCase SOLVE_CASES[] = {
    // The start-up coil's printed weight lies above the stored weight of D = 1300, so the answer
    // lies just above 1300.
    {"StartUpCoilsWeight",
     {"--inner", "760", "--width", "1000", "--thickness", "2", "--weight", START.weight},
     "",
     "weight_kg"},
    {"StartUpCoilsLength",
     {"--inner", "760", "--width", "1000", "--thickness", "2", "--length", START.length},
     "",
     "length_m"},
    {"Imperial",
     {"--units", "imperial", "--inner", "20", "--width", "48", "--thickness", "0.0625", "--weight",
      "20000"},
     "",
     "weight_lb"},
    {"FeetOfAluminium",
     {"--units", "mm,ft", "--material", "aluminium", "--inner", "508", "--width", "1250",
      "--thickness", "1.5", "--length", "3000"},
     "",
     "length_ft",
     2700},
    {"StockListInPounds",
     {FILE_ARG},
     "coil;weight_lb;thickness_in;Outer_Diameter_IN;inner_diameter_in;width_in;customer\n"
     "A1;20000;0.0625;;20;48;Acme\n"
     "A2;5000;0.125;;24;36;\n"
     "A3;44000;0.25;;20;60;Acme\n",
     "weight_lb"},
    {"OuterOrWeightRowByRow",
     {"--density", "8960", FILE_ARG},
     "inner_diameter_mm,outer_diameter_mm,width_mm,thickness_mm,weight_kg,grade\n"
     "760,1300,1000,2,,Cu\n"
     "760,,1000,2,7826.8579340766,Cu\n"
     "508,,1250,0.5,12000,Cu\n"
     "610,2150,1500,30,,Cu\n",
     "",
     8960},
    {"ForwardInInches",
     {FILE_ARG},
     "outer_diameter_in,inner_diameter_in,width_in,thickness_in\n60,20,48,0.0625\n84,24,60,0.05\n",
     "outer_diameter_in"},
    {"LengthInFeetWithInches",
     {"--material", "brass", FILE_ARG},
     "thickness_in,inner_diameter_in,length_ft,width_in\n0.04,24,2000,60\n0.5,36,10,12\n",
     "length_ft",
     8500},
};

class CSolve : public testing::TestWithParam<SolveCase> {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

TEST_P(CSolve, LeastOuterDiameterAndTheWindowsResults) {
  const SolveCase& c = GetParam();
  const std::string path = WriteTempFile("input", c.input);
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) {
    if (arg == FILE_ARG) arg = path;
  }
  const RunResult result = RunCalc(args, "/dev/null");
  unlink(path.c_str());
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  ASSERT_EQ(result.out.find('"'), std::string::npos) << result.out;
  const std::vector<Row> out = ReadCsv(result.out);
  const std::vector<Row> in = c.input.empty() ? std::vector<Row>() : ReadCsv(c.input);
  ASSERT_GE(out.size(), 2u);
  if (!in.empty()) {
    ASSERT_EQ(out.size(), in.size());
  }
  const Row& header = out[0];
  Units units;
  bool inchesInner = false, inchesWidth = false, inchesThickness = false;
  const int outer = Column(header, "outer_diameter_mm", "outer_diameter_in", &units.inches);
  const int inner = Column(header, "inner_diameter_mm", "inner_diameter_in", &inchesInner);
  const int width = Column(header, "width_mm", "width_in", &inchesWidth);
  const int thickness = Column(header, "thickness_mm", "thickness_in", &inchesThickness);
  const int length = Column(header, "length_m", "length_ft", &units.feet);
  const int weight = Column(header, "weight_kg", "weight_lb", &units.pounds);
  ASSERT_TRUE(outer >= 0 && inner >= 0 && width >= 0 && thickness >= 0 && length >= 0 &&
              weight >= 0)
      << result.out;
  ASSERT_TRUE(inchesInner == units.inches && inchesWidth == units.inches &&
              inchesThickness == units.inches);
  ASSERT_EQ(header.back(), "error");
  for (std::size_t r = 1; r < out.size(); ++r) {
    const Row& row = out[r];
    SCOPED_TRACE(result.out.substr(0, 400) + "row " + std::to_string(r));
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(row.back(), "");
    std::string given = c.given;
    if (!in.empty()) {
      // Every field as given; the blank ones filled in (only those of the three).
      for (std::size_t i = 0; i < in[r].size(); ++i) {
        if (!in[r][i].empty()) {
          EXPECT_EQ(row[i], in[r][i]);
          if (given.empty() && (static_cast<int>(i) == outer || static_cast<int>(i) == weight ||
                                static_cast<int>(i) == length)) {
            given = header[i];
          }
        }
      }
    }
    const Coil coil{ToMm(Number(row[inner]), units), ToMm(Number(row[width]), units),
                    ToMm(Number(row[thickness]), units), DensityFactor(c.density), units};
    const double D = Number(row[outer]);
    if (given.starts_with("outer_diameter")) {
      EXPECT_EQ(row[length], FormatFieldNumber(coil.Length(D)));
      EXPECT_EQ(row[weight], FormatFieldNumber(coil.Weight(D)));
      continue;
    }
    ExpectShortest(row[outer], D);
    const bool byWeight = given.starts_with("weight");
    const double target = Number(row[byWeight ? weight : length]);
    auto reaches = [&](double x) { return (byWeight ? coil.Weight(x) : coil.Length(x)) >= target; };
    EXPECT_TRUE(reaches(D)) << row[outer];
    EXPECT_GE(ToMm(D, units), coil.Lowest());
    if (ToMm(Below(D), units) >= coil.Lowest()) {
      EXPECT_FALSE(reaches(Below(D))) << row[outer];
    }
    EXPECT_EQ(row[byWeight ? length : weight],
              FormatFieldNumber(byWeight ? coil.Length(D) : coil.Weight(D)));
  }
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalcPlanner, CSolve, testing::ValuesIn(SOLVE_CASES),
                         [](const testing::TestParamInfo<SolveCase>& info) {
                           return info.param.name;
                         });

// A cut plan, each number judged by the window's functions at the printed diameters.
struct CutCase {
  std::string name;
  std::vector<std::string> args;  // after "plan"
  Units units;
  double D, d, G, t;  // the master, in its units
  double density;
  enum { WEIGHT, LENGTH, WEIGHT_PER_WIDTH, PIECES } rule;
  double limit;  // or the number of pieces
  std::optional<double> core;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

const CutCase CUT_CASES[] = {
    {"CraneOnACore",
     {"--outer", "2150", "--inner", "610", "--width", "1500", "--thickness", "1", "--max-weight",
      "10000", "--core", "508"},
     {},
     2150,
     610,
     1500,
     1,
     7850,
     CutCase::WEIGHT,
     10000,
     508},
    {"Length",
     {"--outer", "1800", "--inner", "610", "--width", "1000", "--thickness", "0.5", "--max-length",
      "500"},
     {},
     1800,
     610,
     1000,
     0.5,
     7850,
     CutCase::LENGTH,
     500,
     std::nullopt},
    {"PiwOfStainless",
     {"--units", "imperial", "--material", "stainless", "--outer", "84", "--inner", "20", "--width",
      "36", "--thickness", "0.125", "--max-weight-per-width", "400"},
     {true, true, true},
     84,
     20,
     36,
     0.125,
     7930,
     CutCase::WEIGHT_PER_WIDTH,
     400,
     std::nullopt},
    {"EqualPiecesInInchesOnACore",
     {"--units", "imperial", "--outer", "84", "--inner", "24", "--width", "60", "--thickness",
      "0.05", "--pieces", "7", "--core", "20"},
     {true, true, true},
     84,
     24,
     60,
     0.05,
     7850,
     CutCase::PIECES,
     7,
     20},
};

class CCut : public testing::TestWithParam<CutCase> {
 protected:
  void SetUp() override { InitFloatingPoint(); }
};

TEST_P(CCut, PiecesAreTheMastersDifferencesWithinTheLimit) {
  const CutCase& c = GetParam();
  std::vector<std::string> args = {"plan"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult result = RunCalc(args, "/dev/null");
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<Row> out = ReadCsv(result.out);
  const Units& u = c.units;
  const std::string size = u.inches ? "_in" : "_mm";
  Row expectedHeader = {"piece", "cut_outer_diameter" + size, u.feet ? "length_ft" : "length_m",
                        u.pounds ? "weight_lb" : "weight_kg"};
  if (c.rule == CutCase::WEIGHT_PER_WIDTH) {
    expectedHeader.push_back(u.pounds ? "weight_per_width_lb_in" : "weight_per_width_kg_mm");
  }
  if (c.core) expectedHeader.push_back("piece_outer_diameter" + size);
  expectedHeader.push_back("error");
  ASSERT_EQ(out[0], expectedHeader);

  // The master's results in metres and kilograms, and the user's units.
  const double dMm = ToMm(c.d, u), gMm = ToMm(c.G, u), tMm = ToMm(c.t, u);
  const double factor = DensityFactor(c.density);
  auto metres = [&](double x) { return ComputeSheetLength(ToMm(x, u), dMm, tMm); };
  auto kilograms = [&](double x) { return ComputeMetalWeight(gMm, metres(x), tMm, factor); };
  auto inLength = [&](double m) { return u.feet ? MetresToFeet(m) : m; };
  auto inWeight = [&](double kg) { return u.pounds ? KilogramsToPounds(kg) : kg; };
  auto inPerWidth = [&](double kg) {
    return u.pounds ? KilogramsPerMillimetreToPiw(kg / gMm) : kg / gMm;
  };
  // A piece from x down to y (the last piece: down to nothing, y NaN), in the rule's unit.
  auto piece = [&](double x, double y, int rule) {
    const bool rest = std::isnan(y);
    const double m = metres(x) - (rest ? 0 : metres(y));
    const double kg = kilograms(x) - (rest ? 0 : kilograms(y));
    return rule == CutCase::LENGTH ? inLength(m)
                                   : (rule == CutCase::WEIGHT ? inWeight(kg) : inPerWidth(kg));
  };

  const std::size_t pieces = out.size() - 1;
  if (c.rule == CutCase::PIECES) {
    EXPECT_EQ(pieces, static_cast<std::size_t>(c.limit));
  } else {
    EXPECT_EQ(pieces, static_cast<std::size_t>(std::ceil(piece(c.D, NAN, c.rule) / c.limit)));
  }
  double start = c.D;
  for (std::size_t i = 1; i < out.size(); ++i) {
    const Row& row = out[i];
    SCOPED_TRACE("piece " + std::to_string(i));
    ASSERT_EQ(row.size(), expectedHeader.size());
    EXPECT_EQ(row[0], std::to_string(i));
    EXPECT_EQ(row.back(), "");
    const bool last = i + 1 == out.size();
    const double cut = Number(row[1]);
    const double to = last ? NAN : cut;
    if (last) {
      EXPECT_EQ(cut, c.d);
    } else {
      ExpectShortest(row[1], cut);
    }
    EXPECT_EQ(row[2], FormatFieldNumber(piece(start, to, CutCase::LENGTH)));
    EXPECT_EQ(row[3], FormatFieldNumber(piece(start, to, CutCase::WEIGHT)));
    if (c.rule == CutCase::WEIGHT_PER_WIDTH) {
      EXPECT_EQ(row[4], FormatFieldNumber(piece(start, to, CutCase::WEIGHT_PER_WIDTH)));
    }
    if (c.rule == CutCase::PIECES) {
      // The least cut still holding its share, (n - i) / n of the master, rounded once; the
      // last piece has no cut (and no share: n - i is zero there).
      const auto n = static_cast<std::uint32_t>(c.limit);
      if (!last) {
        const double share = ScaleExactly(metres(c.D), n - static_cast<std::uint32_t>(i), n);
        EXPECT_GE(metres(cut), share);
        EXPECT_LT(metres(Below(cut)), share);
      }
    } else {
      EXPECT_LE(piece(start, to, c.rule), c.limit);
      if (!last) {
        EXPECT_GT(piece(start, NAN, c.rule), c.limit);         // a cut was needed
        EXPECT_GT(piece(start, Below(cut), c.rule), c.limit);  // and is as low as allowed
      }
    }
    if (c.core) {
      // Rewound on the core: the least diameter whose coil holds the piece's length.
      const double length = piece(start, to, CutCase::LENGTH);
      const double coreMm = ToMm(*c.core, u);
      auto onCore = [&](double x) { return inLength(ComputeSheetLength(ToMm(x, u), coreMm, tMm)); };
      const double rewound = Number(row[row.size() - 2]);
      ExpectShortest(row[row.size() - 2], rewound);
      EXPECT_GE(onCore(rewound), length);
      EXPECT_LT(onCore(Below(rewound)), length);
    }
    start = cut;
  }
}

INSTANTIATE_TEST_SUITE_P(PalvenorCalcPlanner, CCut, testing::ValuesIn(CUT_CASES),
                         [](const testing::TestParamInfo<CutCase>& info) {
                           return info.param.name;
                         });

// Slit coils in inches and pounds: each weighs the window's weight for its width in mm with the
// master's length, in pounds; the scrap takes the rest of the width, trims included.
TEST(PalvenorCalcPlanner, SlitInInchesAndPounds) {
  InitFloatingPoint();
  const RunResult result =
      RunCalc({"slit", "--units", "imperial", "--outer", "60", "--inner", "20", "--width", "48",
               "--thickness", "0.0625", "--slits", "3x15", "--trim", "0.25"},
              "/dev/null");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const double length = ComputeSheetLength(1524, 508, 1.5875);  // 60, 20, 1/16 in, in mm
  EXPECT_EQ(result.out,
            "slit,width_in,count,weight_lb,error\n"
            "1,15,3," +
                FormatFieldNumber(KilogramsToPounds(ComputeCoilWeight(381, length, 1.5875))) +
                ",\n"
                "scrap,3,," +
                FormatFieldNumber(KilogramsToPounds(ComputeCoilWeight(76.2, length, 1.5875))) +
                ",\n");
}

// A piece too long for any coil on the core keeps its row: its length and weight (here the whole
// master's), no diameter, and the reason under the column's name with the most the core holds:
// the window's length of the largest coil on that core.
TEST(PalvenorCalcPlanner, PieceNoCoilOnTheCoreHolds) {
  InitFloatingPoint();
  const RunResult result = RunCalc({"plan", "--outer", "2150", "--inner", "130", "--width", "3000",
                                    "--thickness", "0.3", "--pieces", "1", "--core", "1000"},
                                   "/dev/null");
  EXPECT_EQ(result.exitCode, 1) << result.err;
  const double master = ComputeSheetLength(2150, 130, 0.3);
  EXPECT_EQ(result.out,
            "piece,cut_outer_diameter_mm,length_m,weight_kg,piece_outer_diameter_mm,error\n"
            "1,130," +
                FormatFieldNumber(master) + "," +
                FormatFieldNumber(ComputeCoilWeight(3000, master, 0.3)) +
                ",,piece_outer_diameter_mm: No coil within the outer diameter's range reaches "
                "this target; the largest reaches " +
                FormatFieldNumber(ComputeSheetLength(2150, 1000, 0.3)) + " m.\n");
}

// The largest plan: ten thousand pieces, each rewound on a core, in bounded time and memory.
TEST(PalvenorCalcPlanner, TheMostPiecesOnACore) {
  const RunResult result = RunCalc({"plan", "--outer", "2150", "--inner", "130", "--width", "3000",
                                    "--thickness", "0.3", "--pieces", "10000", "--core", "1000"},
                                   "/dev/null");
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Row> out = ReadCsv(result.out);
  ASSERT_EQ(out.size(), 10001u);
  EXPECT_EQ(out.back()[0], "10000");
  EXPECT_EQ(out.back()[1], "130");
}

// Streaming by name too: a list of solves holds no more memory than one row.
TEST(PalvenorCalcPlanner, NamedRowsStream) {
#ifdef PALVENOR_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#else
  const std::string header = "coil,width_mm,thickness_mm,weight_kg,inner_diameter_mm,grade\n";
  std::string rows = header;
  for (int i = 0; i < 100000; ++i) {
    rows +=
        "C" + std::to_string(i) + ",1250,1.5," + std::to_string(1000 + i % 20000) + ",508,S235\n";
  }
  const std::string small = WriteTempFile("small", header + "C,1250,1.5,5000,508,S235\n");
  const std::string large = WriteTempFile("large", rows);
  const RunResult tiny = RunCalc({small}, "/dev/null", Stdout::DEV_NULL);
  const RunResult big = RunCalc({large}, "/dev/null", Stdout::DEV_NULL);
  unlink(small.c_str());
  unlink(large.c_str());
  ASSERT_EQ(tiny.exitCode, 0) << tiny.err;
  ASSERT_EQ(big.exitCode, 0) << big.err;
  EXPECT_LT(big.maxResidentKb, tiny.maxResidentKb + 2048);
#endif
}

}  // namespace
}  // namespace palvenor::test
