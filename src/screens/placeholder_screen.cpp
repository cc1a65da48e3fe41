#include "screens/placeholder_screen.h"

#include <QFont>
#include <QPainter>

namespace quorne {

PlaceholderScreen::PlaceholderScreen(QGraphicsItem* parent) : Screen("placeholder", parent) {}

void PlaceholderScreen::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  QRectF r = boundingRect();
  painter->fillRect(r, QColor("#1a1420"));
  QFont font("DejaVu Sans");
  font.setPixelSize(140);
  font.setBold(true);
  painter->setFont(font);
  painter->setPen(QColor("#e8c66a"));
  // The game's own name: shown as it is in every language.
  painter->drawText(r, Qt::AlignCenter, "QUORNE");
}

}  // namespace quorne
