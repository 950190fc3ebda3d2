// Rows in and out of the batch calculator, whatever the file: a CSV text or a workbook's sheet
// in, a CSV text or a workbook out.
#pragma once

#include <string>
#include <string_view>

namespace palvenor::batch {

class CCsvRecord;

// Yields the records of an input one at a time.
class CRecordSource {
 public:
  virtual ~CRecordSource() = default;
  // The next record, blank ones skipped; false at the end of the input or on an error.
  virtual bool ReadRecord(CCsvRecord& record) = 0;
  // Empty while nothing has gone wrong; otherwise a sentence for the user.
  virtual std::string Error() const = 0;
};

// How a field is to be stored where the output keeps types (a workbook); CSV ignores it.
enum class CellKind {
  TEXT,    // a name, a message, a text cell echoed
  NUMBER,  // a number as the text shows it (its digits); any other text stays text
};

class CRowSink {
 public:
  virtual ~CRowSink() = default;
  // Adds one field to the current row.
  virtual void Field(std::string_view text, CellKind kind = CellKind::TEXT) = 0;
  virtual void EndRow() = 0;
  // Completes the output. False once any write has failed; Error() then says why.
  virtual bool Finish() = 0;
  // False once a write has failed; writing on is then pointless.
  virtual bool Good() const = 0;
  virtual std::string Error() const = 0;
};

}  // namespace palvenor::batch
