#include "server/name_rules.h"

#include <QList>

namespace quorne::lobby {

namespace {

bool allowed(char32_t c) {
  if (c == U' ') return true;
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return false;
    default:
      return true;
  }
}

}  // namespace

NameRules::Verdict NameRules::check(const QString& name) {
  const QList<uint> points = name.toUcs4();
  if (points.size() < MIN_LENGTH) return Verdict::TooShort;
  if (points.size() > MAX_LENGTH) return Verdict::TooLong;
  for (uint c : points) {
    if (!allowed(char32_t(c))) return Verdict::Forbidden;
  }
  // Invalid UTF-16 (a lone surrogate) decodes to U+FFFD, a printable
  // character; refuse it, it is never what a player typed.
  if (name.contains(QChar::ReplacementCharacter)) return Verdict::Forbidden;
  return Verdict::Ok;
}

QString NameRules::key(const QString& name) {
  return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

}  // namespace quorne::lobby
