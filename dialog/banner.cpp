/*
 * Supplies the caption text and turns a caption by one character; no scroll position is kept, so
 * each step starts from the text passed in.
 */
#include "dialog/banner.h"

#include "numtext/utf.h"
#include "palvenor_config.h"

namespace palvenor {

// The title reads: steel sheet coil weight and length calculation program.
const std::string& BannerText() {
  static const std::string BANNER_TEXT(
      "   " PALVENOR_MAKER_NAME
      "  Çelik Sac Rulo Ağırlık ve Uzunluk Hesaplama Programı  " PALVENOR_MAKER_WEB
      "  " PALVENOR_MAKER_EMAIL "  Tel.:" PALVENOR_MAKER_PHONE "  ");
  return BANNER_TEXT;
}

std::string RotateBanner(std::string_view caption) {
  if (caption.empty()) return std::string(caption);
  // Counted in bytes: Ç takes two in UTF-8, so "Çelik" gives 2 and becomes "elikÇ".
  const std::size_t first = NextCharacterStart(caption, 0);
  std::string rotated(caption.substr(first));
  rotated.append(caption.substr(0, first));
  return rotated;
}

}  // namespace palvenor
