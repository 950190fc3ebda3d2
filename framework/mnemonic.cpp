#include "framework/mnemonic.h"

namespace palvenor {
namespace {

// The bytes of the UTF-8 character that starts at `at`: its lead byte says how many; a byte
// that leads nothing counts alone, as do characters cut off at the end of the text.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC2) {
    length = 2;
  }
  if (at + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

MnemonicText ParseMnemonic(std::string_view templateText) {
  MnemonicText parsed;
  parsed.text.reserve(templateText.size());
  std::size_t i = 0;
  while (i < templateText.size()) {
    if (templateText[i] != '&') {
      const std::size_t length = CharacterLength(templateText, i);
      parsed.text.append(templateText.substr(i, length));
      i += length;
      continue;
    }
    ++i;  // the marker
    if (i == templateText.size()) break;
    if (templateText[i] == '&') {
      parsed.text += '&';
      ++i;
      continue;
    }
    const std::size_t length = CharacterLength(templateText, i);
    if (!parsed.HasKey()) {
      parsed.keyBegin = parsed.text.size();
      parsed.keyEnd = parsed.keyBegin + length;
    }
    parsed.text.append(templateText.substr(i, length));
    i += length;
  }
  return parsed;
}

std::string MnemonicMarkup(const MnemonicText& mnemonic) {
  std::string markup;
  markup.reserve(mnemonic.text.size() + 8);
  for (std::size_t i = 0; i < mnemonic.text.size(); ++i) {
    if (i == mnemonic.keyBegin) markup += '&';
    if (mnemonic.text[i] == '&') markup += '&';
    markup += mnemonic.text[i];
  }
  return markup;
}

}  // namespace palvenor
