/*
 * Draws a bent arrow between two points, with a head that tells whether the pointer is over a
 * valid target. curve() is the shared geometry: the bounding box and the painting both derive from
 * it, so they agree. The setters store state and ask for a repaint.
 */
#include "screens/battle/targeting_arrow.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace quorne {

std::array<QPointF, TargetingArrow::POINTS> TargetingArrow::curve(QPointF from, QPointF to) {
  // The curve reaches only half of BEND: from (0, 0) to (100, 0) the control is (50, -80) and the
  // middle point (50, -40).
  const QPointF control = (from + to) / 2 - QPointF(0, BEND);
  std::array<QPointF, POINTS> pts;
  for (int i = 0; i < POINTS; ++i) {
    const double t = double(i) / (POINTS - 1);
    const double u = 1 - t;
    pts[i] = u * u * from + 2 * u * t * control + t * t * to;
  }
  return pts;
}

TargetingArrow::TargetingArrow(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  hide();
}

void TargetingArrow::set_colour(const QColor& c) {
  _colour = c;
  update();
}

void TargetingArrow::set_ends(QPointF from, QPointF to) {
  // Must come before the ends change, since the bounding box depends on them.
  prepareGeometryChange();
  _from = from;
  _to = to;
  update();
}

void TargetingArrow::set_on_target(bool on) {
  if (_on_target == on) return;
  _on_target = on;
  update();
}

QRectF TargetingArrow::boundingRect() const {
  QRectF r;
  // QRectF's union ignores a rectangle of zero size, so each point is given 1 by 1.
  for (QPointF p : curve(_from, _to)) r |= QRectF(p, QSizeF(1, 1));
  // The margin covers what lies off the curve: the cross reaches 16 + 6 = 22 px past the pointer,
  // plus half its pen.
  return r.adjusted(-30, -30, 30, 30);
}

void TargetingArrow::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const auto pts = curve(_from, _to);
  p->setRenderHint(QPainter::Antialiasing);
  QPainterPath path(pts[0]);
  for (int i = 1; i < POINTS; ++i) path.lineTo(pts[i]);
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(QColor(0, 0, 0, 150), 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p->drawPath(path);
  p->setPen(QPen(_colour, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p->drawPath(path);
  // The head at the pointer, along the direction from the 15th point.
  const QPointF d = _to - pts[POINTS - 3];
  const double angle = std::atan2(d.y(), d.x());
  auto at = [&](double along, double across) {
    return _to + QPointF(std::cos(angle) * along - std::sin(angle) * across,
                         std::sin(angle) * along + std::cos(angle) * across);
  };
  const QPolygonF head{at(4, 0), at(-20, -13), at(-14, 0), at(-20, 13)};
  p->setPen(QPen(QColor(0, 0, 0, 180), 2.5));
  p->setBrush(_on_target ? QBrush(_colour) : QBrush(QColor(30, 20, 20, 200)));
  p->drawPolygon(head);
  if (!_on_target) {
    // Nothing to aim at here: a small cross beside the head.
    p->setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = _to + QPointF(16, 16);
    p->drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
    p->drawLine(c + QPointF(-6, 6), c + QPointF(6, -6));
  }
}

}  // namespace quorne
