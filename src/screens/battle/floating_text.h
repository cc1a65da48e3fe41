#pragma once
#include <QColor>
#include <QPointF>
#include <QString>

class QGraphicsItem;

namespace quorne {

class OutlinedLabel;

// A number or word that pops up over the board and floats away: centred on
// a point, 8 px outline, ignoring the mouse; half scale growing to full over
// 0.15 s, then a 50 px rise over 0.8 s that fades out from 0.3 s into it,
// then gone. Nobody waits for it.
class FloatingText {
 public:
  static inline const QColor RED{0xff, 0x5a, 0x5a};
  static inline const QColor GREEN{0x7d, 0xff, 0x8a};
  static inline const QColor GOLD{0xf2, 0xc1, 0x4e};
  static inline const QColor VIOLET{0xc9, 0xa0, 0xff};
  static inline const QColor GREY_VIOLET{0x9a, 0x8a, 0xa8};
  // What the input says: refusals in red, hints and notes as information.
  static inline const QColor REFUSAL = RED;
  static inline const QColor HINT = GOLD;
  // Neutral notes in beige-grey, apart from the gold hints.
  static inline const QColor NOTE{0xc9, 0xb7, 0x9a};

  // Digits, "+", "-", "/" and spaces only.
  static bool is_numeric(const QString& text);
  // The label, already animating on the layer; it deletes itself.
  static OutlinedLabel* spawn(QGraphicsItem* layer, QPointF at, const QString& text, const QColor& colour,
                              int size = 30);
  // The same with the text first.
  static OutlinedLabel* show(QGraphicsItem* layer, const QString& text, QPointF at, const QColor& colour,
                             int size = 30) {
    return spawn(layer, at, text, colour, size);
  }
};

}  // namespace quorne
