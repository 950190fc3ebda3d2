// Workbooks written from rows: numbers stored so that they read back as the same doubles and
// shown with the digits of their text, texts as texts, the header bold and frozen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "batch/xlsx_reader.h"
#include "batch/xlsx_writer.h"
#include "tests/batch/workbook_fixture.h"
#include "tests/common/temp_dir.h"

namespace palvenor::batch {
namespace {

struct ShownCase {
  const char* text;
  bool number;
  double value;
  int decimals;  // -1: General (an exponent)
};

TEST(ReadShownNumber, ValueAndDecimalsThatShowTheText) {
  const ShownCase cases[] = {
      {"1300", true, 1300, 0},
      {"0.50", true, 0.5, 2},  // its zero shown, as typed
      {"0,5", true, 0.5, 1},   // a decimal comma
      {"-2.5", true, -2.5, 1},
      {"436.766625785525", true, 436.766625785525, 12},
      // 16 significant digits: a spreadsheet shows 15, so 12 decimals after 3 whole digits.
      {"952.3593768418486", true, 952.3593768418486, 12},
      // Zeros after the point do not count among the 15.
      {"0.000123456789012345678", true, 0.000123456789012345678, 18},
      {"123456789012345", true, 123456789012345.0, 0},
      // Texts a number cell would not show as they stand stay texts: more whole digits than a
      // spreadsheet keeps, a leading zero, a plus sign, a bare point.
      {"1234567890123456", false, 0, 0},
      {"00123", false, 0, 0},
      {"+5", false, 0, 0},
      {"1300.", false, 0, 0},
      {"0", true, 0, 0},
      {"-0.5", true, -0.5, 1},
      {"2,5e3", true, 2500, -1},
      {"1e-005", true, 1e-5, -1},
      {"abc", false, 0, 0},
      {"", false, 0, 0},
      {"-", false, 0, 0},
      {".5", false, 0, 0},
      {"1.300,5", false, 0, 0},  // grouped: text
      {"1 300", false, 0, 0},
      {"-nan", false, 0, 0},
      {"inf", false, 0, 0},
      {"scrap", false, 0, 0},
  };
  for (const ShownCase& c : cases) {
    const std::optional<ShownNumber> shown = ReadShownNumber(c.text);
    ASSERT_EQ(shown.has_value(), c.number) << c.text;
    if (!shown) continue;
    EXPECT_EQ(shown->value, c.value) << c.text;
    EXPECT_EQ(shown->decimals.value_or(-1), c.decimals) << c.text;
  }
}

// Values at the ends of the doubles' range and with 16 and 17 significant digits, which "%.16G"
// would not all give back (0.30000000000000004 comes back from it as 0.3).
struct ExactCase {
  const char* text;
  double value;
};
const ExactCase EXACT_CASES[] = {
    {"0.30000000000000004", 0.30000000000000004},
    {"952.3593768418486", 952.3593768418486},
    {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"5e-324", std::numeric_limits<double>::denorm_min()},
    {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
    {"1300", 1300},
};

std::string WriteWorkbook(const test::CTempDir& folder,
                          const std::vector<std::vector<std::pair<std::string, CellKind>>>& rows) {
  const std::string path = folder.FilePath("out.xlsx");
  CXlsxWriter writer(path, "Coils");
  for (const auto& row : rows) {
    for (const auto& [text, kind] : row) writer.Field(text, kind);
    writer.EndRow();
  }
  EXPECT_TRUE(writer.Finish()) << writer.Error();
  return path;
}

TEST(XlsxWriter, StoredNumbersReadBackAsTheSameDoubles) {
  test::CTempDir folder;
  std::vector<std::vector<std::pair<std::string, CellKind>>> rows = {{{"value", CellKind::TEXT}}};
  // Many rows, so that the values cross the buffers of the sheet's part.
  constexpr std::size_t REPEATS = 3000;
  for (std::size_t i = 0; i < REPEATS; ++i) {
    for (const ExactCase& c : EXACT_CASES) rows.push_back({{c.text, CellKind::NUMBER}});
  }
  const std::string path = WriteWorkbook(folder, rows);
  const std::optional<std::string> sheet = test::ZipPartText(path, "xl/worksheets/sheet1.xml");
  ASSERT_TRUE(sheet);
  const std::vector<std::string> values = test::SheetValues(*sheet);
  ASSERT_EQ(values.size(), REPEATS * std::size(EXACT_CASES));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const ExactCase& c = EXACT_CASES[i % std::size(EXACT_CASES)];
    ASSERT_EQ(std::strtod(values[i].c_str(), nullptr), c.value)
        << "row " << i + 2 << ": stored " << values[i] << " for " << c.text;
  }
}

TEST(XlsxWriter, TextsStayTextsAndTheHeaderIsBoldAndFrozen) {
  test::CTempDir folder;
  const std::string path =
      WriteWorkbook(folder, {{{"outer_diameter_mm", CellKind::TEXT}, {"note", CellKind::TEXT}},
                             {{"1300", CellKind::NUMBER}, {"1300", CellKind::TEXT}},
                             {{"0.50", CellKind::NUMBER}, {"Kal\xFDnl\xFDk", CellKind::TEXT}},
                             {{"abc", CellKind::NUMBER}, {"", CellKind::TEXT}}});
  const std::string sheet = test::ZipPartText(path, "xl/worksheets/sheet1.xml").value_or("");
  const std::string styles = test::ZipPartText(path, "xl/styles.xml").value_or("");
  EXPECT_NE(sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                       "state=\"frozen\"/>"),
            std::string::npos)
      << sheet;
  EXPECT_NE(sheet.find("<c r=\"B2\" t=\"inlineStr\"><is><t>1300</t></is></c>"), std::string::npos);
  EXPECT_NE(sheet.find("<c r=\"A4\" t=\"inlineStr\"><is><t>abc</t></is></c>"), std::string::npos);
  // A Windows-1254 text arrives in UTF-8.
  EXPECT_NE(sheet.find("<t>Kalınlık</t>"), std::string::npos);
  EXPECT_EQ(sheet.find("r=\"B4\""), std::string::npos);  // an empty field is no cell
  // The widest text of column A, outer_diameter_mm, is 17 characters.
  EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"19.7109375\""), std::string::npos)
      << sheet;
  EXPECT_NE(styles.find("formatCode=\"0.00\""), std::string::npos) << styles;
  EXPECT_NE(styles.find("<b/>"), std::string::npos);
  // The header's cells take the bold style (the second cell format).
  EXPECT_NE(sheet.find("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>outer_diameter_mm</t>"),
            std::string::npos);
  // Read back, each field is what was written.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  CFileBytes bytes(file);
  CXlsxReader reader(bytes, "");
  CCsvRecord record;
  std::vector<std::string> fields;
  while (reader.ReadRecord(record)) {
    for (std::size_t i = 0; i < record.Size(); ++i) {
      fields.push_back(std::string(record[i]) + (record.IsNumberCell(i) ? "#" : ""));
    }
  }
  std::fclose(file);
  EXPECT_EQ(reader.Error(), "");
  EXPECT_EQ(fields, (std::vector<std::string>{"outer_diameter_mm", "note", "1300#", "1300", "0.5#",
                                              "Kalınlık", "abc", ""}));
}

TEST(XlsxWriter, FieldLongerThanACellIsAnError) {
  test::CTempDir folder;
  const std::string path = folder.FilePath("long.xlsx");
  CXlsxWriter writer(path, "Coils");
  writer.Field(std::string(32767, 'x'));
  EXPECT_TRUE(writer.Good());
  writer.Field(std::string(32768, 'x'));
  EXPECT_FALSE(writer.Good());
  EXPECT_FALSE(writer.Finish());
  EXPECT_EQ(writer.Error(),
            "row 1 has a field longer than a workbook's cell holds (32,767 characters): write CSV");
}

}  // namespace
}  // namespace palvenor::batch
