/*
 * Stores a screen's tag and reports the whole reference canvas as its bounds, whatever its
 * children cover.
 */
#include "app/game/screen.h"

#include "services/settings.h"

namespace quorne {

Screen::Screen(QString tag, QGraphicsItem* parent) : QGraphicsObject(parent), _tag(std::move(tag)) {}

QRectF Screen::boundingRect() const { return QRectF(0, 0, Settings::BASE_WIDTH, Settings::BASE_HEIGHT); }

}  // namespace quorne
