// The C libraries that every platform links (cmake/Libraries.cmake), each through a behaviour
// whose right answer comes from outside them: a workbook written by libxlsxwriter and read
// back through minizip and expat, each number read back as the same double; QR codes from zint
// against the code words of the QR standard's and a tutorial's worked symbols, read from the
// module matrix as the standard places them; Code 128 against the standard's width table;
// a PDF from libharu. Run on Linux and under Wine, qemu and Node, they show each cross-built
// library works there as the Linux build's do here.
#include <expat.h>
#include <gtest/gtest.h>
#include <hpdf.h>
#include <minizip/unzip.h>
#include <xlsxwriter.h>
#include <zint.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- a workbook there and back ----

struct StoredNumberCase {
  double value;
  const char* stored;  // the one shortest text, where it is short enough to know by hand
};

// libxlsxwriter as built here (scripts/build-libraries.sh) writes a number as a text that reads
// back as the same double, the 17th digit too where one is needed: C's "%.16G", its default,
// stores 0.1 + 0.2 (0.30000000000000004) as 0.3, another double.
const StoredNumberCase STORED_NUMBER_CASES[] = {
    {0.1, "0.1"},
    {-2.5, "-2.5"},
    {1300, "1300"},
    {0, "0"},
    {952.3593768418486, nullptr},
    {0.1 + 0.2, nullptr},
    {1.0 / 3.0, nullptr},
    {1.5e-7, nullptr},
    {123456789012345678.0, nullptr},
    {std::numeric_limits<double>::max(), nullptr},
    {std::numeric_limits<double>::denorm_min(), nullptr},
};

std::string ReadZipEntry(const std::string& zipPath, const char* entry) {
  unzFile zip = unzOpen64(zipPath.c_str());
  if (zip == nullptr) return "no zip";
  std::string text;
  if (unzLocateFile(zip, entry, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    std::array<char, 4096> buffer{};
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer.data(), buffer.size())) > 0) {
      text.append(buffer.data(), static_cast<size_t>(got));
    }
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return text;
}

// The text of every <v> element, in order.
struct ValueTexts {
  std::vector<std::string> values;
  bool inValue = false;
};

void XMLCALL StartValue(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
  auto* texts = static_cast<ValueTexts*>(data);
  if (std::string(name) == "v") {
    texts->inValue = true;
    texts->values.emplace_back();
  }
}

void XMLCALL EndValue(void* data, const XML_Char* /*name*/) {
  static_cast<ValueTexts*>(data)->inValue = false;
}

void XMLCALL ValueText(void* data, const XML_Char* text, int length) {
  auto* texts = static_cast<ValueTexts*>(data);
  if (texts->inValue) texts->values.back().append(text, static_cast<size_t>(length));
}

std::vector<std::string> CellValues(const std::string& xml) {
  ValueTexts texts;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &texts);
  XML_SetElementHandler(parser, StartValue, EndValue);
  XML_SetCharacterDataHandler(parser, ValueText);
  const bool parsed =
      XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  if (!parsed) return {"malformed XML"};
  return texts.values;
}

TEST(LibrariesTest, WorkbookNumbersReadBackThroughMinizipAndExpat) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "palvenor_libraries_test.xlsx").string();
  lxw_workbook* workbook = workbook_new(path.c_str());
  ASSERT_NE(workbook, nullptr);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Coils");
  lxw_row_t row = 0;
  for (const StoredNumberCase& c : STORED_NUMBER_CASES) {
    worksheet_write_number(sheet, row++, 0, c.value, nullptr);
  }
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

  const std::vector<std::string> values =
      CellValues(ReadZipEntry(path, "xl/worksheets/sheet1.xml"));
  std::filesystem::remove(path);
  ASSERT_EQ(values.size(), std::size(STORED_NUMBER_CASES));
  for (size_t i = 0; i < values.size(); ++i) {
    const StoredNumberCase& c = STORED_NUMBER_CASES[i];
    char* end = nullptr;
    EXPECT_EQ(std::strtod(values[i].c_str(), &end), c.value) << values[i];
    EXPECT_EQ(*end, '\0') << values[i];
    if (c.stored != nullptr) {
      EXPECT_EQ(values[i], c.stored);
    }
  }
}

// ---- QR code: the code words in zint's module matrix ----

constexpr int QR_VERSION_1_SIZE = 21;

bool Dark(const zint_symbol& symbol, int row, int column) {
  return ((symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

// Finder patterns with their separators and format areas, and the timing lines: version 1 has
// no alignment pattern and no version information.
bool IsFunctionModule(int row, int column) {
  const int far = QR_VERSION_1_SIZE - 8;
  return (row < 9 && column < 9) || (row < 9 && column >= far) || (row >= far && column < 9) ||
         row == 6 || column == 6;
}

bool MaskInverts(int mask, int row, int column) {
  switch (mask) {
    case 0:
      return (row + column) % 2 == 0;
    case 1:
      return row % 2 == 0;
    case 2:
      return column % 3 == 0;
    case 3:
      return (row + column) % 3 == 0;
    case 4:
      return (row / 2 + column / 3) % 2 == 0;
    case 5:
      return (row * column) % 2 + (row * column) % 3 == 0;
    case 6:
      return ((row * column) % 2 + (row * column) % 3) % 2 == 0;
    default:
      return ((row + column) % 2 + (row * column) % 3) % 2 == 0;
  }
}

// The 15 format bits beside the top-left finder, most significant first, unmasked.
int FormatBits(const zint_symbol& symbol) {
  std::vector<bool> bits;  // bit 0 first
  for (int row = 0; row <= 5; ++row) bits.push_back(Dark(symbol, row, 8));
  bits.push_back(Dark(symbol, 7, 8));
  bits.push_back(Dark(symbol, 8, 8));
  bits.push_back(Dark(symbol, 8, 7));
  for (int column = 5; column >= 0; --column) bits.push_back(Dark(symbol, 8, column));
  int format = 0;
  for (size_t i = 0; i < bits.size(); ++i) format |= (bits[i] ? 1 : 0) << i;
  return format ^ 0x5412;
}

// The BCH(15,5) remainder the format's five data bits must carry.
int FormatCheckBits(int data) {
  int remainder = data << 10;
  for (int bit = 14; bit >= 10; --bit) {
    if ((remainder >> bit) & 1) remainder ^= 0x537 << (bit - 10);
  }
  return remainder;
}

// The code words in the standard's placement: two-module columns from the right, upwards and
// downwards in turn, skipping the vertical timing line.
std::vector<int> CodeWords(const zint_symbol& symbol, int mask) {
  std::vector<int> words;
  int bitCount = 0;
  int word = 0;
  for (int right = QR_VERSION_1_SIZE - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;
    const bool upwards = ((right + 1) & 2) == 0;
    for (int step = 0; step < QR_VERSION_1_SIZE; ++step) {
      const int row = upwards ? QR_VERSION_1_SIZE - 1 - step : step;
      for (int column = right; column >= right - 1; --column) {
        if (IsFunctionModule(row, column)) continue;
        word = (word << 1) | (Dark(symbol, row, column) != MaskInverts(mask, row, column) ? 1 : 0);
        if (++bitCount % 8 == 0) {
          words.push_back(word);
          word = 0;
        }
      }
    }
  }
  return words;
}

struct QrCase {
  const char* text;
  std::vector<int> codeWords;  // 16 data, then 10 error correction: version 1-M
};

const QrCase QR_CASES[] = {
    // The QR standard's worked numeric example (ISO/IEC 18004, annex I), 1-M.
    {"01234567", {16,  32, 12,  86,  97,  128, 236, 17,  236, 17, 236, 17, 236, 17, 236, 17,  //
                  165, 36, 212, 193, 237, 54,  199, 135, 44,  85}},
    // Thonky's QR tutorial's alphanumeric example, 1-M.
    {"HELLO WORLD", {32,  91, 11, 120, 209, 114, 220, 77,  67, 64, 236, 17, 236, 17, 236, 17,  //
                     196, 35, 39, 119, 235, 215, 231, 226, 93, 23}},
};

using SymbolPointer = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// The symbol with zint's defaults, or for a QR code its error correction level and version.
SymbolPointer Encode(int type, const std::string& text, int level = 0, int version = 0) {
  SymbolPointer symbol(ZBarcode_Create(), ZBarcode_Delete);
  symbol->symbology = type;
  if (level != 0) symbol->option_1 = level;
  if (version != 0) symbol->option_2 = version;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int result = ZBarcode_Encode(symbol.get(), data, static_cast<int>(text.size()));
  EXPECT_LT(result, ZINT_ERROR) << symbol->errtxt;
  return symbol;
}

TEST(LibrariesTest, QrCodeCarriesThePublishedCodeWords) {
  constexpr int LEVEL_M = 2;
  constexpr int VERSION_1 = 1;
  for (const QrCase& c : QR_CASES) {
    SCOPED_TRACE(c.text);
    const SymbolPointer symbol = Encode(BARCODE_QRCODE, c.text, LEVEL_M, VERSION_1);
    ASSERT_EQ(symbol->rows, QR_VERSION_1_SIZE);
    ASSERT_EQ(symbol->width, QR_VERSION_1_SIZE);
    const int format = FormatBits(*symbol);
    EXPECT_EQ(format >> 13, 0) << "error correction level M is 00";
    EXPECT_EQ(format & 0x3ff, FormatCheckBits(format >> 10));
    EXPECT_EQ(CodeWords(*symbol, (format >> 10) & 7), c.codeWords);
  }
}

// ---- Code 128: bars and spaces against the standard's table ----

struct Code128Case {
  const char* text;
  std::string widths;  // bar, space, bar... in modules, start to stop
};

// Start, the symbol characters, the check character (weighted sum modulo 103), stop.
const Code128Case CODE128_CASES[] = {
    // Start B (104), A 33, B 34, C 35; check (104 + 33 + 2*34 + 3*35) mod 103 = 1.
    {"ABC",
     "211214"
     "111323"
     "131123"
     "131321"
     "222122"
     "2331112"},
    // Four digits: Start C (105), 00, 12; check (105 + 0 + 2*12) mod 103 = 26.
    {"0012",
     "211232"
     "212222"
     "112232"
     "321221"
     "2331112"},
};

std::string BarWidths(const zint_symbol& symbol) {
  std::string widths;
  int run = 0;
  for (int column = 0; column < symbol.width; ++column) {
    ++run;
    if (column + 1 == symbol.width || Dark(symbol, 0, column + 1) != Dark(symbol, 0, column)) {
      widths += static_cast<char>('0' + run);
      run = 0;
    }
  }
  return widths;
}

TEST(LibrariesTest, Code128FollowsTheStandardsTable) {
  for (const Code128Case& c : CODE128_CASES) {
    SCOPED_TRACE(c.text);
    const SymbolPointer symbol = Encode(BARCODE_CODE128, c.text);
    ASSERT_EQ(symbol->rows, 1);
    EXPECT_TRUE(Dark(*symbol, 0, 0));
    EXPECT_EQ(BarWidths(*symbol), c.widths);
  }
}

// ---- a PDF from libharu ----

TEST(LibrariesTest, PdfDocumentIsWrittenWhole) {
  HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
  ASSERT_NE(pdf, nullptr);
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);  // through zlib
  HPDF_Page page = HPDF_AddPage(pdf);
  HPDF_Page_SetWidth(page, 283);  // 100 x 150 mm, in whole points
  HPDF_Page_SetHeight(page, 425);
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, HPDF_GetFont(pdf, "Helvetica", nullptr), 12);
  HPDF_Page_TextOut(page, 20, 380, "Coil 1300 x 760");
  HPDF_Page_EndText(page);
  ASSERT_EQ(HPDF_SaveToStream(pdf), HPDF_OK);
  std::string bytes(HPDF_GetStreamSize(pdf), '\0');
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
  ASSERT_EQ(HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size), HPDF_OK);
  HPDF_Free(pdf);
  bytes.resize(size);
  EXPECT_EQ(bytes.rfind("%PDF-1.", 0), 0U);
  const size_t box = bytes.find("/MediaBox");
  ASSERT_NE(box, std::string::npos);
  const std::string boxText = bytes.substr(box, bytes.find(']', box) - box);
  EXPECT_NE(boxText.find(" 283 425"), std::string::npos) << boxText;
  EXPECT_NE(bytes.find("/FlateDecode"), std::string::npos);
  EXPECT_NE(bytes.find("%%EOF", bytes.size() - 8), std::string::npos);
}

}  // namespace
