#include "ui/icon_button.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "services/ui_theme.h"

namespace quorne {

namespace {
constexpr double SIDE = 56.0;
}

IconButton::IconButton(const QString& icon, const QString& tooltip, QGraphicsItem* parent)
    : QGraphicsWidget(parent), _icon(icon) {
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  setFocusPolicy(Qt::NoFocus);
  setToolTip(tooltip);
  setCursor(UITheme::hand_cursor());
  const QSizeF s(SIDE, SIDE);
  setMinimumSize(s);
  setPreferredSize(s);
  setMaximumSize(s);
  resize(s);
}

void IconButton::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const QPointF c(SIDE / 2, SIDE / 2);
  const QColor body = _hovered ? QColor(0x3d, 0x2a, 0x1c) : QColor(0x2a, 0x1d, 0x14);
  const QColor ring = _hovered ? UITheme::GOLD : QColor(0x8a, 0x6a, 0x3c);
  const QColor icon = _hovered ? QColor(0xff, 0xe6, 0xa8) : QColor(0xe8, 0xd6, 0xb0);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  p->setBrush(QColor(0, 0, 0, 115));
  p->drawEllipse(c + QPointF(0, 2), 27, 27);
  p->setBrush(body);
  p->drawEllipse(c, 27, 27);
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(ring, 3));
  p->drawEllipse(c, 26, 26);
  if (_icon == "logout") _draw_logout(p, c, icon);
  else _draw_gear(p, c, icon, body);
  p->restore();
}

void IconButton::_draw_gear(QPainter* p, const QPointF& c, const QColor& icon, const QColor& body) {
  QPolygonF gear;
  for (int i = 0; i < 32; ++i) {
    const double a = 2.0 * M_PI * i / 32.0;
    const double r = (i % 4 == 0 || i % 4 == 1) ? 15.0 : 11.0;
    gear << c + QPointF(r * std::cos(a), r * std::sin(a));
  }
  p->setPen(Qt::NoPen);
  p->setBrush(icon);
  p->drawPolygon(gear);
  p->setBrush(body);
  p->drawEllipse(c, 5.5, 5.5);
}

void IconButton::_draw_logout(QPainter* p, const QPointF& c, const QColor& icon) {
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(icon, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p->drawRect(QRectF(c + QPointF(-14, -14), QSizeF(15, 28)));
  p->setPen(Qt::NoPen);
  p->setBrush(icon);
  p->drawPolygon(QPolygonF{c + QPointF(-14, -14), c + QPointF(-4, -10), c + QPointF(-4, 18),
                           c + QPointF(-14, 14)});
  p->setPen(QPen(icon, 3, Qt::SolidLine, Qt::FlatCap));
  p->drawLine(c + QPointF(2, 0), c + QPointF(16, 0));
  p->setPen(Qt::NoPen);
  p->drawPolygon(QPolygonF{c + QPointF(18, 0), c + QPointF(11, -7), c + QPointF(11, 7)});
}

void IconButton::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  _hovered = true;
  update();
  QGraphicsWidget::hoverEnterEvent(event);
}

void IconButton::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
  _hovered = false;
  update();
  QGraphicsWidget::hoverLeaveEvent(event);
}

void IconButton::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  _pressed = true;
}

void IconButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  const bool was = _pressed;
  _pressed = false;
  // Only inside the round face.
  const QPointF d = event->pos() - QPointF(SIDE / 2, SIDE / 2);
  if (was && std::hypot(d.x(), d.y()) <= 28.0) emit clicked();
}

}  // namespace quorne
