#include "framework/qt/single_line_validator.h"

#include <algorithm>

namespace palvenor {
namespace {

bool IsLineBreak(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:  // next line
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
      return true;
    default:
      return false;
  }
}

bool IsHiddenControl(QChar c) { return c != u'\t' && c.category() == QChar::Other_Control; }

// The part before the first line break, other control characters made visible.
QString FirstLine(const QString& text) {
  QString line;
  line.reserve(text.size());
  for (QChar c : text) {
    if (IsLineBreak(c)) break;
    line += IsHiddenControl(c) ? QChar(QChar::ReplacementCharacter) : c;
  }
  return line;
}

qsizetype CommonPrefix(const QString& a, const QString& b, qsizetype limit) {
  qsizetype n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

qsizetype CommonSuffix(const QString& a, const QString& b, qsizetype limit) {
  qsizetype n = 0;
  while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

}  // namespace

QString KeepSingleLine(const QString& before, const QString& after, int& cursor) {
  const qsizetype shorter = std::min(before.size(), after.size());
  // An insertion leaves the cursor right after what it inserted; the rest is the old text's end.
  const bool cursorEndsInsertion =
      cursor >= 0 && cursor <= after.size() && before.endsWith(QStringView(after).mid(cursor));
  const qsizetype suffix =
      cursorEndsInsertion ? after.size() - cursor : CommonSuffix(before, after, shorter);
  const qsizetype prefix = CommonPrefix(before, after, shorter - suffix);
  const QString inserted = after.mid(prefix, after.size() - suffix - prefix);
  const QString kept = FirstLine(inserted);
  QString result = after.left(prefix) + kept + after.right(suffix);
  const qsizetype insertionEnd = prefix + inserted.size();
  if (cursor >= insertionEnd) {
    cursor -= static_cast<int>(inserted.size() - kept.size());
  } else if (cursor > prefix + kept.size()) {
    cursor = static_cast<int>(prefix + kept.size());
  }
  // Whatever was there before stays one line too.
  const QString line = FirstLine(result);
  cursor = std::min(cursor, static_cast<int>(line.size()));
  return line;
}

QValidator::State CSingleLineValidator::validate(QString& input, int& pos) const {
  input = KeepSingleLine(m_accepted, input, pos);
  m_accepted = input;
  return Acceptable;
}

}  // namespace palvenor
