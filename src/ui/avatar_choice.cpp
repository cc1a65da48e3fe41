/*
 * Draws an avatar as a square button and reports clicks on it by avatar number. A click leaves the
 * button's own look alone: the gold frame and full opacity change only through set_chosen(), so
 * whoever listens to clicked() decides which button is lit.
 */
#include "ui/avatar_choice.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "services/card_db_service.h"
#include "services/services.h"
#include "services/ui_theme.h"

namespace quorne {

AvatarChoice::AvatarChoice(int avatar, const QString& name, QGraphicsItem* parent)
    : QGraphicsObject(parent), _avatar(avatar) {
  setToolTip(name);
  setAcceptedMouseButtons(Qt::LeftButton);
  setCursor(UITheme::hand_cursor());
  // Before the services have started the picture stays null, and paint() then shows just the dark
  // square and its frame.
  if (Services::started()) _picture = Services::card_db()->avatar(avatar);
  setOpacity(0.45);
}

void AvatarChoice::set_chosen(bool on) {
  _chosen = on;
  setOpacity(on ? 1.0 : 0.45);
  update();
}

QRectF AvatarChoice::boundingRect() const { return QRectF(0, 0, SIDE, SIDE); }

void AvatarChoice::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF r = boundingRect().adjusted(3, 3, -3, -3);
  painter->fillRect(r, UITheme::DARK);
  if (!_picture.isNull()) {
    // Pixel art: hard edges.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(r.toRect(), _picture);
  }
  QPen pen(_chosen ? UITheme::GOLD : QColor(90, 80, 70), _chosen ? 4 : 2);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(r);
}

// Accepting the press makes this item the mouse grabber, so the matching release arrives here.
void AvatarChoice::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

void AvatarChoice::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  // A release outside the square emits nothing, so sliding off the button cancels the click.
  if (boundingRect().contains(event->pos())) emit clicked(_avatar);
}

}  // namespace quorne
