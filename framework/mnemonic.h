// A control's text as the template writes it, with its mnemonic, read once for every port:
// '&' before a character underlines it and makes Alt with that character press the control;
// "&&" stands for one '&'. The first marked character is the key; a later '&' marks nothing
// (it is dropped, its character shown plain), and so does a '&' at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace palvenor {

struct MnemonicText {
  static constexpr std::size_t NO_KEY = std::string::npos;

  std::string text;               // as shown, without the markers (UTF-8)
  std::size_t keyBegin = NO_KEY;  // the underlined character's bytes in text: [begin, end)
  std::size_t keyEnd = NO_KEY;

  bool HasKey() const { return keyBegin != NO_KEY; }
  // The key's character (UTF-8), empty without one.
  std::string_view Key() const {
    return HasKey() ? std::string_view(text).substr(keyBegin, keyEnd - keyBegin)
                    : std::string_view();
  }
};

MnemonicText ParseMnemonic(std::string_view templateText);

// The same text in the markup Qt's buttons and the dialog manager read ('&' before the key,
// "&&" for a '&'), so the toolkit underlines and binds exactly the parsed key.
std::string MnemonicMarkup(const MnemonicText& mnemonic);

}  // namespace palvenor
