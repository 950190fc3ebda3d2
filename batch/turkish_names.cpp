/*
 * Matches header fields against the Turkish names of the coil quantities and writes those names
 * back in the list's encoding. Both encodings are first brought to UTF-16, so folding and
 * comparing are written once. The place of a name in NAMES is the value of its CoilQuantity, which
 * ties the table to the order of that enum in both directions.
 */
#include "batch/turkish_names.h"

#include <array>
#include <cstddef>

#include "numtext/utf.h"

namespace palvenor::batch {
namespace {

struct TurkishName {
  std::u16string_view caption;  // as the window shows it
  std::u16string_view shortName;
  std::u16string_view unit;
};

// In CoilQuantity order; caption and short name in lower case by the Turkish rules.
constexpr std::array<TurkishName, COIL_QUANTITY_COUNT> NAMES = {{
    {u"Sac rulo dış çapı", u"dış çap", u"mm"},
    {u"Sac rulo iç çapı", u"iç çap", u"mm"},
    {u"Rulo genişliği", u"genişlik", u"mm"},
    {u"Sac kalınlığı", u"kalınlık", u"mm"},
    {u"Sac uzunluğu", u"uzunluk", u"m"},
    {u"Rulo ağırlığı", u"ağırlık", u"kg"},
}};

// Windows-1254 is Latin-1 from A0 up, but for six Turkish letters.
char16_t FromWindows1254(unsigned char byte) {
  switch (byte) {
    case 0xD0:
      return u'Ğ';
    case 0xDD:
      return u'İ';
    case 0xDE:
      return u'Ş';
    case 0xF0:
      return u'ğ';
    case 0xFD:
      return u'ı';
    case 0xFE:
      return u'ş';
    default:
      // Bytes 80 to 9F all become U+FFFD, also those to which Windows-1254 gives a sign, such as
      // the euro; no caption needs them.
      return byte < 0x80 || byte >= 0xA0 ? char16_t{byte} : char16_t{0xFFFD};
  }
}

// Searches FromWindows1254 backwards, so the six letters are listed in one place. ı gives FD; ý
// gives nothing, as its Latin-1 byte FD is taken by ı.
std::optional<unsigned char> ToWindows1254(char16_t c) {
  for (unsigned byte = 0xA0; byte <= 0xFF; ++byte) {
    if (FromWindows1254(static_cast<unsigned char>(byte)) == c) {
      return static_cast<unsigned char>(byte);
    }
  }
  if (c < 0x80) return static_cast<unsigned char>(c);
  return std::nullopt;
}

// Lower case by the Turkish rules: the dotless I's lower case is ı, the dotted İ's is i.
char16_t LowerTurkish(char16_t c) {
  if (c == u'I') return u'ı';
  if (c == u'İ') return u'i';
  // The capitals from C0 to DE lie 32 below their small letters. D7 is the multiplication sign and
  // is left out, as it would become the division sign.
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
    return static_cast<char16_t>(c + 32);
  }
  if (c == u'Ğ' || c == u'Ş') return static_cast<char16_t>(c + 1);
  return c;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Lower case, blanks around dropped and runs of them made one.
std::u16string Folded(std::u16string_view text) {
  std::u16string folded;
  for (char16_t c : text) {
    if (IsBlank(c)) {
      // A blank is added only after a letter, which drops leading ones and shortens runs; at most
      // one is left at the end to remove.
      if (!folded.empty() && folded.back() != u' ') folded += u' ';
    } else {
      folded += LowerTurkish(c);
    }
  }
  if (!folded.empty() && folded.back() == u' ') folded.pop_back();
  return folded;
}

}  // namespace

// Takes the colon off first, then the unit, then compares. " Sac  Kalınlığı (mm) :" folds to "sac
// kalınlığı (mm) :", and then gives the unit "mm" and the name "sac kalınlığı". A unit other than
// the quantity's own, such as "(cm)", finds nothing, while empty parentheses count as no unit.
std::optional<CoilQuantity> FindTurkishColumn(std::string_view name, bool windows1254) {
  std::u16string text;
  if (windows1254) {
    for (char byte : name) text += FromWindows1254(static_cast<unsigned char>(byte));
  } else if (std::optional<std::u16string> decoded = Utf8ToUtf16(name)) {
    text = std::move(*decoded);
  } else {
    return std::nullopt;
  }
  std::u16string folded = Folded(text);
  if (!folded.empty() && folded.back() == u':')
    folded = Folded(folded.substr(0, folded.size() - 1));
  std::u16string unit;
  const std::size_t open = folded.rfind(u'(');
  if (!folded.empty() && folded.back() == u')' && open != std::u16string::npos) {
    unit = Folded(folded.substr(open + 1, folded.size() - open - 2));
    folded = Folded(folded.substr(0, open));
  }
  for (std::size_t q = 0; q < NAMES.size(); ++q) {
    const TurkishName& known = NAMES[q];
    // The caption is folded here as it has capitals; the short names must be kept in lower case in
    // NAMES, as they are compared as they stand.
    if ((folded == Folded(known.caption) || folded == known.shortName) &&
        (unit.empty() || unit == known.unit)) {
      return static_cast<CoilQuantity>(q);
    }
  }
  return std::nullopt;
}

std::string TurkishCaption(CoilQuantity quantity, bool windows1254) {
  std::string text;
  for (char16_t c : NAMES[static_cast<std::size_t>(quantity)].caption) {
    if (windows1254) {
      text += static_cast<char>(ToWindows1254(c).value_or('?'));
    } else {
      AppendUtf8(text, c);
    }
  }
  return text;
}

std::string Windows1254ToUtf8(std::string_view text) {
  std::string utf8;
  for (char byte : text) AppendUtf8(utf8, FromWindows1254(static_cast<unsigned char>(byte)));
  return utf8;
}

}  // namespace palvenor::batch
