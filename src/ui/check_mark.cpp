/*
 * Draws a tick over a translucent dark disc, with every measure a fraction of the side so that it
 * keeps its proportions at any size.
 */
#include "ui/check_mark.h"

#include <QPainter>
#include <QPolygonF>

namespace quorne {

CheckMark::CheckMark(double side, QGraphicsItem* parent) : QGraphicsWidget(parent), _side(side) {
  setAcceptedMouseButtons(Qt::NoButton);
  const QSizeF s(side, side);
  setMinimumSize(s);
  setPreferredSize(s);
  setMaximumSize(s);
  resize(s);
}

void CheckMark::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const double s = _side;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  p->setBrush(QColor(0, 0, 0, 115));
  p->drawEllipse(QPointF(s / 2, s / 2), s / 2, s / 2);
  const QPolygonF tick{QPointF(0.16 * s, 0.55 * s), QPointF(0.42 * s, 0.8 * s),
                       QPointF(0.86 * s, 0.22 * s)};
  p->setBrush(Qt::NoBrush);
  // The same line is drawn twice, and the wider dark stroke leaves a rim around the green one. Its
  // round cap reaches 0.86 + 0.13 = 0.99 of the side, just inside the widget.
  p->setPen(QPen(QColor(0x0c, 0x24, 0x12), 0.26 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p->drawPolyline(tick);
  p->setPen(QPen(QColor(0x4e, 0xe0, 0x6a), 0.15 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p->drawPolyline(tick);
  p->restore();
}

}  // namespace quorne
