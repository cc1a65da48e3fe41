#pragma once
#include <QFont>
#include <QString>

namespace quorne {

// Texts that come from other players (names, room names) as one line of a
// row: never markup (the labels draw plain text), control characters and
// line breaks shown as blanks so that a row keeps its height, and cut with
// "…" where the row has no more room.
class OutsideText {
 public:
  static QString line(const QString& text);
  // `line`, elided on the right to fit `width` pixels in `font`.
  static QString fitted(const QString& text, const QFont& font, double width);
};

}  // namespace quorne
