/*
 * Takes coils one at a time, refuses those that cannot be tagged and passes the others, placed in
 * the next slot, to the writer. Add checks in order for UTF-8 text, a Code 128 that fits and a QR
 * code that fits. Only a coil that passes these starts a page, takes a slot or counts as made.
 */
#include "tags/tag_book.h"

#include <optional>

#include "numtext/utf.h"

namespace palvenor::tags {
namespace {

bool AllUtf8(const CoilFacts& facts) {
  if (!IsUtf8(facts.coil) || !IsUtf8(facts.parent) || !IsUtf8(facts.date)) return false;
  for (const auto& [name, value] : facts.carried) {
    if (!IsUtf8(name) || !IsUtf8(value)) return false;
  }
  return true;
}

struct QrChoice {
  Symbol symbol;
  std::size_t carried = 0;  // how many carried columns the line holds
};

// The QR line with as many of the carried columns, from the first, as a QR code on the label
// holds; none at all when even the coil's own facts are too long.
std::optional<QrChoice> ChooseQr(const CoilFacts& facts) {
  // Testing before the decrement lets an unsigned count reach 0 and stop: with 2 carried columns
  // it tries 2, 1 and 0.
  for (std::size_t count = facts.carried.size() + 1; count-- > 0;) {
    Symbol symbol = MakeQrCode(QrLine(facts, count));
    if (symbol.error.empty() && symbol.columns <= MaxQrColumns()) {
      return QrChoice{std::move(symbol), count};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string Code128Refusal(const std::string& coil, const Symbol& code128) {
  if (coil.empty()) return "the coil has no number";
  const std::string outside = FirstCharacterOutsideCode128(coil);
  if (!outside.empty()) {
    // Tested before the message quotes the character, so that the message itself stays UTF-8.
    if (!IsUtf8(outside)) return "the coil number is not UTF-8 text";
    return "the coil number holds '" + outside +
           "', which a Code 128 on the tag does not carry (printable ASCII only)";
  }
  if (!code128.error.empty() || code128.columns > MaxCode128Columns()) {
    return "the coil number is too long for a Code 128 on the tag (" + std::to_string(coil.size()) +
           " characters)";
  }
  return {};
}

CTagBook::CTagBook(LabelKind kind, CTagWriter& writer)
    : m_sheet(SheetFor(kind)), m_writer(writer) {}

TagOutcome CTagBook::Add(const CoilFacts& facts) {
  TagOutcome outcome;
  if (!AllUtf8(facts)) {
    outcome.refusal = "the row is not UTF-8 text: save the list as CSV in UTF-8";
    return outcome;
  }
  const Symbol code128 = MakeCode128(facts.coil);
  outcome.refusal = Code128Refusal(facts.coil, code128);
  if (!outcome.refusal.empty()) return outcome;
  const std::optional<QrChoice> qr = ChooseQr(facts);
  if (!qr) {
    outcome.refusal = "the coil's facts are too long for a QR code on the tag";
    return outcome;
  }
  Tag tag = DescribeCoil(facts);
  // DescribeCoil's line holds every carried column; this puts in the one that the chosen QR code
  // encodes.
  tag.qrLine = QrLine(facts, qr->carried);
  for (std::size_t i = qr->carried; i < facts.carried.size(); ++i) {
    outcome.notes.push_back("left out of the QR code, too long for it: " + facts.carried[i].first);
  }
  // Placed after the refusals, so a refused coil leaves no blank page behind.
  if (m_nextSlot == 0) m_writer.StartPage(m_sheet);
  const TextMeasure measure = [this](std::string_view text, double size) {
    return m_writer.TextWidth(text, size);
  };
  Placement placement = PlaceTag(tag, code128, qr->symbol, m_sheet.slots[m_nextSlot], measure);
  m_writer.Draw(placement);
  for (std::string& note : placement.notes) outcome.notes.push_back(std::move(note));
  // With 8 slots, 7 is followed by 0, which makes the next tagged coil start a page. The sheet
  // needs at least one slot.
  m_nextSlot = (m_nextSlot + 1) % m_sheet.slots.size();
  ++m_made;
  return outcome;
}

}  // namespace palvenor::tags
