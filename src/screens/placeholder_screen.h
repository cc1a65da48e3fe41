#pragma once
#include "app/game/screen.h"

namespace quorne {

// The first screen until the boot screen exists: the game's name in large
// plain text on the dark background.
class PlaceholderScreen : public Screen {
  Q_OBJECT
 public:
  explicit PlaceholderScreen(QGraphicsItem* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};

}  // namespace quorne
