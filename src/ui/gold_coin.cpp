/*
 * Paints a coin as stacked discs, a ring and a label, all placed relative to one centre and
 * radius. The widget holds only the radius: its paint passes its own centre to the static draw,
 * which needs no widget.
 */
#include "ui/gold_coin.h"

#include <QPainter>
#include <cmath>

#include "core/loc.h"
#include "services/ui_theme.h"

namespace quorne {

GoldCoin::GoldCoin(double radius, QGraphicsItem* parent)
    : QGraphicsWidget(parent), _radius(radius) {
  setAcceptedMouseButtons(Qt::NoButton);
  const QSizeF s(2 * radius + 2, 2 * radius + 2);
  setMinimumSize(s);
  setPreferredSize(s);
  setMaximumSize(s);
  // Fixed in both directions: in a row it keeps its size and the row's
  // alignment centres it vertically.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(s);
}

void GoldCoin::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  // The extra 1 px splits the 2 px of margin evenly: radius 14 gives a 30 x 30 widget with its
  // centre at (15, 15).
  draw(painter, QPointF(_radius + 1, _radius + 1), _radius);
}

void GoldCoin::draw(QPainter* p, const QPointF& c, double r) {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  auto disc = [&](const QPointF& at, double radius, const QColor& color) {
    p->setBrush(color);
    p->drawEllipse(at, radius, radius);
  };
  disc(c + QPointF(1, 2), r, QColor(0, 0, 0, 115));
  disc(c, r, QColor(0xb0, 0x7a, 0x10));
  disc(c, r - 2, QColor(0xff, 0xd2, 0x4a));
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(QColor(0xd7, 0x9a, 0x1c), 2));
  p->drawEllipse(c, r - 5, r - 5);
  // Radius 14 gives floor(11.9) = 11. A radius below about 1.18 gives 0, and the label is then
  // skipped.
  const int size = int(std::floor(0.85 * r));
  if (size > 0) {
    p->setFont(UITheme::font_bold(size));
    p->setPen(QColor(0x8a, 0x5a, 0x08));
    p->drawText(c + QPointF(-0.62 * r, 0.38 * r), QString::fromStdString(Loc::t("PO")));
  }
  // disc sets only the brush, so without this the highlight would be outlined in the label's pen.
  p->setPen(Qt::NoPen);
  disc(c + QPointF(-0.45 * r, -0.45 * r), 0.16 * r, QColor(255, 255, 255, 179));
  p->restore();
}

}  // namespace quorne
