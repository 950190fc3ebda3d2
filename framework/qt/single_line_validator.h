// Keeps an input field to one line, as the old single-line edit control did: of whatever is
// pasted, dropped, typed through an input method or set by an assistive tool, only the text
// before its first line break goes in, so a cell copied from a spreadsheet ("1300\n") reads as
// the number it shows. Other control characters become U+FFFD, so nothing enters unseen.
#pragma once

#include <QString>
#include <QValidator>

namespace palvenor {

// The field's text after an edit turned `before` into `after` with the cursor at `cursor`
// (just past the inserted text, as an insertion leaves it): the inserted part is cut at its
// first line break and its other control characters replaced. `cursor` moves with the cut.
// Tabs stay: the number grammar reads them as blanks.
QString KeepSingleLine(const QString& before, const QString& after, int& cursor);

class CSingleLineValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // Never refuses: what the user types is judged when it is calculated, not while typed.
  State validate(QString& input, int& pos) const override;

 private:
  mutable QString m_accepted;  // the text as of the last edit, to tell what was inserted
};

}  // namespace palvenor
