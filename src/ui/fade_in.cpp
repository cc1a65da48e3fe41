/*
 * Installs an opacity effect at 0 on the item and animates it to 1; setGraphicsEffect deletes any
 * effect the item already had.
 */
#include "ui/fade_in.h"

#include <QGraphicsObject>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace quorne {

void fade_in(QGraphicsObject* item, double seconds) {
  auto* effect = new QGraphicsOpacityEffect(item);
  effect->setOpacity(0);
  item->setGraphicsEffect(effect);
  auto* fade = new QPropertyAnimation(effect, "opacity", item);
  fade->setDuration(int(seconds * 1000));
  // No start value is set, so the animation starts from the effect's current opacity, 0.
  fade->setEndValue(1.0);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace quorne
