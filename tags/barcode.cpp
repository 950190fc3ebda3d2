/*
 * Turns text into Code 128 and QR symbols with zint and keeps them as rectangles measured in
 * modules. Each maker creates a zint symbol, sets its kind and options and passes it to Encode,
 * which copies out either the geometry or an error text, so nothing returned points into zint's
 * memory once the smart pointer frees it.
 */
#include "tags/barcode.h"

#include <zint.h>

#include <memory>

namespace palvenor::tags {
namespace {

using SymbolPointer = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

constexpr int QR_LEVEL_M = 2;
constexpr int ECI_UTF8 = 26;

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Zint's vector output gives each module two units; reading the scale from the output keeps
// that an assumption nowhere else.
Symbol Encode(zint_symbol& symbol, std::string_view data) {
  Symbol result;
  symbol.input_mode = UNICODE_MODE;
  symbol.show_hrt = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const int status = ZBarcode_Encode(&symbol, bytes, static_cast<int>(data.size()));
  // Statuses below ZINT_ERROR are warnings and still leave a symbol; the vector is built only
  // after the encoding succeeds.
  if (status >= ZINT_ERROR || ZBarcode_Buffer_Vector(&symbol, 0) >= ZINT_ERROR) {
    result.error = symbol.errtxt;
    return result;
  }
  result.columns = symbol.width;
  result.rows = symbol.rows;
  // A symbol 21 modules wide drawn 42 units wide gives 2, so a rectangle at x = 6 starts at module
  // 3.
  const double unitsPerModule = symbol.vector->width / symbol.width;
  for (const zint_vector_rect* r = symbol.vector->rectangles; r != nullptr; r = r->next) {
    result.rects.push_back({r->x / unitsPerModule, r->y / unitsPerModule, r->width / unitsPerModule,
                            r->height / unitsPerModule});
  }
  // A linear symbol's bars become one unit high, whatever height zint gave them.
  if (result.rows == 1) {
    for (ModuleRect& rect : result.rects) {
      rect.y = 0;
      rect.height = 1;
    }
  }
  return result;
}

}  // namespace

std::string FirstCharacterOutsideCode128(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c <= 0x7E) continue;
    std::size_t length = 1;
    // Takes the continuation bytes along, so é (0xC3 0xA9) comes back whole, while a tab comes
    // back as one byte.
    while (c >= 0x80 && i + length < text.size() &&
           (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
      ++length;
    }
    return std::string(text.substr(i, length));
  }
  return {};
}

Symbol MakeCode128(std::string_view text) {
  if (!FirstCharacterOutsideCode128(text).empty()) {
    Symbol refused;
    refused.error = "not printable ASCII";
    return refused;
  }
  SymbolPointer symbol(ZBarcode_Create(), &ZBarcode_Delete);
  symbol->symbology = BARCODE_CODE128;
  return Encode(*symbol, text);
}

Symbol MakeQrCode(std::string_view utf8) {
  SymbolPointer symbol(ZBarcode_Create(), &ZBarcode_Delete);
  symbol->symbology = BARCODE_QRCODE;
  symbol->option_1 = QR_LEVEL_M;
  if (!IsAscii(utf8)) symbol->eci = ECI_UTF8;
  return Encode(*symbol, utf8);
}

}  // namespace palvenor::tags
