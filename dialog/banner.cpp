#include "dialog/banner.h"

#include "palvenor_config.h"

namespace palvenor {

// The title reads: steel sheet coil weight and length calculation program.
const QString& BannerText() {
  static const QString text =
      QStringLiteral("   " PALVENOR_MAKER_NAME
                     "  Çelik Sac Rulo Ağırlık ve Uzunluk Hesaplama Programı  " PALVENOR_MAKER_WEB
                     "  " PALVENOR_MAKER_EMAIL "  Tel.:" PALVENOR_MAKER_PHONE "  ");
  return text;
}

QString RotateBanner(const QString& caption) {
  if (caption.isEmpty()) {
    return caption;
  }
  const bool pair =
      caption.size() >= 2 && caption.front().isHighSurrogate() && caption.at(1).isLowSurrogate();
  const qsizetype first = pair ? 2 : 1;
  return caption.mid(first) + caption.first(first);
}

}  // namespace palvenor
