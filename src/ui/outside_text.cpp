#include "ui/outside_text.h"

#include <QFontMetricsF>

namespace quorne {

namespace {

// Embeddings, overrides and isolates: one of them in a name would turn the
// rest of the row around it ("Hôte : <name> · 1/2 · ...") right to left.
bool direction_control(char16_t c) { return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069); }

}  // namespace

QString OutsideText::line(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (direction_control(c.unicode())) continue;
    const QChar::Category cat = c.category();
    if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
      c = QChar(' ');
    out += c;
  }
  return out;
}

QString OutsideText::fitted(const QString& text, const QFont& font, double width) {
  return QFontMetricsF(font).elidedText(line(text), Qt::ElideRight, width);
}

}  // namespace quorne
