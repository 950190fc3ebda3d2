#include "dialog/banner.h"

#include "palvenor_config.h"

namespace palvenor {

// The title reads: steel sheet coil weight and length calculation program.
const std::string& BannerText() {
  static const std::string text(
      "   " PALVENOR_MAKER_NAME
      "  Çelik Sac Rulo Ağırlık ve Uzunluk Hesaplama Programı  " PALVENOR_MAKER_WEB
      "  " PALVENOR_MAKER_EMAIL "  Tel.:" PALVENOR_MAKER_PHONE "  ");
  return text;
}

std::string RotateBanner(std::string_view caption) {
  if (caption.empty()) return std::string(caption);
  // The first character ends where the next one begins: at the next byte that is no UTF-8
  // continuation byte (10xxxxxx).
  std::size_t first = 1;
  while (first < caption.size() && (static_cast<unsigned char>(caption[first]) & 0xC0) == 0x80) {
    ++first;
  }
  std::string rotated(caption.substr(first));
  rotated.append(caption.substr(0, first));
  return rotated;
}

}  // namespace palvenor
