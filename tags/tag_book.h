// Tags one coil after another onto labels or sheets: refuses a coil whose number a Code 128
// does not carry, leaves carried columns out of a QR line too long for the label (and says so),
// and hands each placed tag to a writer, which keeps no more than it must.
#pragma once

#include <string>
#include <vector>

#include "tags/barcode.h"
#include "tags/layout.h"
#include "tags/tag.h"

namespace palvenor::tags {

class CTagWriter {
 public:
  virtual ~CTagWriter() = default;
  virtual double TextWidth(std::string_view text, double size) = 0;  // mm, UTF-8 text
  virtual void StartPage(const Sheet& sheet) = 0;
  // The placement's symbols live only for the call.
  virtual void Draw(const Placement& placement) = 0;
  // False when the output could not be written; the message then says why.
  virtual bool Finish(std::string& error) = 0;
};

struct TagOutcome {
  std::string refusal;  // set: no tag
  std::vector<std::string> notes;
};

class CTagBook {
 public:
  CTagBook(LabelKind kind, CTagWriter& writer);
  TagOutcome Add(const CoilFacts& facts);
  unsigned long long Made() const { return m_made; }

 private:
  Sheet m_sheet;
  CTagWriter& m_writer;
  std::size_t m_nextSlot = 0;
  unsigned long long m_made = 0;
};

// Why the coil cannot have a tag, checked before anything is drawn; empty when it can.
std::string Code128Refusal(const std::string& coil, const Symbol& code128);

}  // namespace palvenor::tags
