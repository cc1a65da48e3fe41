/*
 * Scrolls an item taller than the box by moving it: the offset becomes the child's negative y
 * position, and the box's shape clips the rest. New content, height changes and wheel turns all go
 * through scroll_to, whose clamped offset also places the thumb in paint.
 */
#include "ui/scroll_box.h"

#include <algorithm>

#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include "services/ui_theme.h"

namespace quorne {

ScrollBox::ScrollBox(const QSizeF& size, QGraphicsItem* parent) : QGraphicsWidget(parent) {
  setFlag(ItemClipsChildrenToShape);
  resize(size);
  setMinimumSize(size);
  setMaximumSize(size);
}

void ScrollBox::set_content(QGraphicsItem* content) {
  delete _content;
  _content = content;
  if (_content) {
    _content->setParentItem(this);
    // Behind the box itself, so that the bar is drawn over the content.
    _content->setFlag(ItemStacksBehindParent);
  }
  _offset = 0.0;
  content_resized();
}

double ScrollBox::_content_height() const {
  if (!_content) return 0.0;
  return _content->boundingRect().bottom();
}

double ScrollBox::max_offset() const { return std::max(0.0, _content_height() - size().height()); }

void ScrollBox::scroll_to(double offset) {
  // Content that shrank pulls the view back: 500 units in a box of 200 allow 300, so an old offset
  // of 400 becomes 300.
  _offset = std::clamp(offset, 0.0, max_offset());
  if (_content) _content->setPos(0, -_offset);
  update();
}

void ScrollBox::content_resized() { scroll_to(_offset); }

void ScrollBox::wheelEvent(QGraphicsSceneWheelEvent* event) {
  if (max_offset() <= 0) {
    // With nothing to scroll, the wheel is left to the items beneath.
    event->ignore();
    return;
  }
  // A notch is a delta of 120, positive away from the user, hence the minus sign.
  scroll_to(_offset - event->delta() / 120.0 * WHEEL_STEP);
  event->accept();
}

void ScrollBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const double total = _content_height();
  const double h = size().height();
  if (total <= h || total <= 0) return;
  // The bar's thumb: the visible share of the content, where it is.
  const double thumb = std::max(24.0, h * h / total);
  // The early return ensures max_offset() > 0 here.
  const double y = (h - thumb) * (_offset / max_offset());
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(0, 0, 0, 90));
  painter->drawRoundedRect(QRectF(size().width() - 6, 0, 5, h), 2, 2);
  QColor gold = UITheme::GOLD;
  gold.setAlpha(170);
  painter->setBrush(gold);
  painter->drawRoundedRect(QRectF(size().width() - 6, y, 5, thumb), 2, 2);
}

}  // namespace quorne
