/*
 * Checks UTF-8 and converts it to and from UTF-16. The check and the conversion both read UTF-8
 * through DecodeAt, one step at a time, so they accept the same sequences. Each direction has one
 * loop, whose `replace` flag chooses between stopping at the first ill-formed part and writing
 * U+FFFD for it. The exported conversions set that flag, and the strict ones drop the partial
 * output on failure.
 */
#include "numtext/utf.h"

namespace palvenor {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One step through UTF-8: the character at some offset, or, when the bytes there are no
// character, how many of them form the maximal ill-formed part.
struct Utf8Step {
  // These defaults describe a byte that can start nothing; a length of at least 1 keeps the
  // callers' loops moving.
  bool wellFormed = false;
  char32_t codePoint = 0;
  std::size_t length = 1;
};

// The second byte's bounds depend on the lead: they shut out over-long forms (E0 80..9F,
// F0 80..8F), surrogates (ED A0..BF) and code points past U+10FFFF (F4 90..BF).
Utf8Step DecodeAt(std::string_view text, std::size_t at) {
  // The caller must keep `at` below text.size(), as nothing here tests it.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return {true, lead, 1};
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};  // C0, C1, F5..FF and a stray continuation byte start nothing
  }
  // The mask keeps the lead's payload bits: for E2 82 AC, 0x7F >> 3 is 0x0F and leaves 2, and the
  // two following bytes bring it to 0x20AC.
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return {false, 0, k};
    const auto byte = static_cast<unsigned char>(text[at + k]);
    // The offending byte is not counted in k, so it is decoded afresh: E2 82 41 gives one U+FFFD,
    // then 'A'.
    if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return {false, 0, k};
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  return {true, codePoint, length};
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out += static_cast<char16_t>(codePoint);
  } else {
    // Ten bits go into each half: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
    out += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
  }
}

// Converts until the end, or until an ill-formed part when `replace` is false.
bool ConvertUtf8(std::string_view text, bool replace, std::u16string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = DecodeAt(text, i);
    if (!step.wellFormed && !replace) return false;
    AppendUtf16(out, step.wellFormed ? step.codePoint : REPLACEMENT_CHARACTER);
    i += step.length;
  }
  return true;
}

bool ConvertUtf16(std::u16string_view units, bool replace, std::string& out) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (!IsSurrogate(unit)) {
      AppendUtf8(out, unit);
    } else if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      // The reverse of AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // step of `i` then passes the low half.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (replace) {
      // Only this unit is replaced; the one after it is still read in its own right.
      AppendUtf8(out, REPLACEMENT_CHARACTER);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = DecodeAt(text, i);
    if (!step.wellFormed) return false;
    i += step.length;
  }
  return true;
}

std::size_t NextCharacterStart(std::string_view text, std::size_t begin) {
  // The byte at `begin` is not examined, so even a stray continuation byte moves the caller on.
  std::size_t next = begin + 1;
  while (next < text.size() && IsContinuation(static_cast<unsigned char>(text[next]))) ++next;
  return next < text.size() ? next : text.size();
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
    return;
  }
  const int length = codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
  static constexpr unsigned char LEADS[] = {0, 0, 0xC0, 0xE0, 0xF0};
  // The lead takes the bits above the 6-bit groups: U+20AC has length 3, so 0xE0 | (0x20AC >> 12)
  // is E2.
  out += static_cast<char>(LEADS[length] | (codePoint >> (6 * (length - 1))));
  for (int k = length - 2; k >= 0; --k) {
    out += static_cast<char>(0x80 | ((codePoint >> (6 * k)) & 0x3F));
  }
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
  std::u16string units;
  if (!ConvertUtf8(text, false, units)) return std::nullopt;
  return units;
}

std::u16string Utf8ToUtf16Replacing(std::string_view text) {
  std::u16string units;
  // The result can be ignored: with `replace` set, the loop has no failing exit.
  ConvertUtf8(text, true, units);
  return units;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view units) {
  std::string text;
  if (!ConvertUtf16(units, false, text)) return std::nullopt;
  return text;
}

std::string Utf16ToUtf8Replacing(std::u16string_view units) {
  std::string text;
  ConvertUtf16(units, true, text);
  return text;
}

}  // namespace palvenor
