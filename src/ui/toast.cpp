/*
 * Shows a notice that ends its own life. The constructor sizes the panel around the wrapped label
 * and starts the timer; expire(), called by that timer or from outside, fades the item, emits
 * finished and schedules the deletion.
 */
#include "ui/toast.h"

#include <algorithm>

#include <QPainter>
#include <QPropertyAnimation>

#include "services/ui_theme.h"
#include "ui/outlined_label.h"

namespace quorne {

Toast::Toast(const QString& text, const QColor& color, double seconds, QGraphicsItem* parent)
    : QGraphicsObject(parent), _seconds(std::max(0.0, seconds)) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  _label = UITheme::label(text, 17, color, 3);
  _label->setParentItem(this);
  _label->setAcceptedMouseButtons(Qt::NoButton);
  _label->set_wrap_width(WRAP_WIDTH);
  _label->resize(_label->preferredSize());
  _label->setPos(PADDING, PADDING * 0.75);
  // The padding of 12 leaves 12 units on each side but 9 above and below, to match the label's
  // position.
  _rect = QRectF(0, 0, _label->size().width() + 2 * PADDING, _label->size().height() + 1.5 * PADDING);
  // Real time, not the game clock: a notice lives its own duration while
  // the game is paused or sped up.
  _hold.setSingleShot(true);
  connect(&_hold, &QTimer::timeout, this, &Toast::expire);
  _hold.start(static_cast<int>(_seconds * 1000.0));
}

QString Toast::text() const { return _label->text(); }

QColor Toast::color() const { return _label->color(); }

void Toast::expire() {
  // The timer and an outside caller may both come here; a second fade would emit finished twice.
  if (_expiring) return;
  _expiring = true;
  _hold.stop();
  auto* fade = new QPropertyAnimation(this, "opacity", this);
  fade->setDuration(static_cast<int>(FADE_SECONDS * 1000.0));
  fade->setStartValue(opacity());
  fade->setEndValue(0.0);
  connect(fade, &QAbstractAnimation::finished, this, [this] {
    hide();
    emit finished(this);
    // Deferred, so receivers of finished can still use the pointer during the signal.
    deleteLater();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Toast::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  UITheme::paint_box(painter, _rect, UITheme::flat_style(QColor(22, 15, 26, 235), UITheme::GOLD, 1, 4));
}

}  // namespace quorne
