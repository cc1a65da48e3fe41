/*
 * Recolours an item by rendering it to an image and multiplying its channels. set_tint and
 * set_amount store the inputs and request a redraw, factor() blends them, and draw() applies the
 * result; a pulse simply drives set_amount.
 */
#include "ui/tint_effect.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

#include "ui/widget_paint.h"

namespace quorne {

TintEffect::TintEffect(double r, double g, double b, QObject* parent)
    : QGraphicsEffect(parent), _r(r), _g(g), _b(b) {}

void TintEffect::set_tint(double r, double g, double b) {
  _r = r;
  _g = g;
  _b = b;
  update();
}

void TintEffect::set_amount(double amount) {
  amount = std::clamp(amount, 0.0, 1.0);
  // A repeated value costs no redraw.
  if (amount == _amount) return;
  _amount = amount;
  update();
}

QVariantAnimation* TintEffect::make_pulse() {
  auto* pulse = new QVariantAnimation(this);
  pulse->setKeyValueAt(0.0, 0.0);
  pulse->setKeyValueAt(0.5, 1.0);
  pulse->setKeyValueAt(1.0, 0.0);
  pulse->setDuration(1200);
  pulse->setEasingCurve(QEasingCurve::InOutSine);
  pulse->setLoopCount(-1);
  connect(pulse, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { set_amount(v.toDouble()); });
  // Returned stopped, so the amount stays as it is until the caller starts it.
  return pulse;
}

double TintEffect::factor(int channel) const {
  const double t = channel == 0 ? _r : channel == 1 ? _g : _b;
  // A tint of 1.8 at amount 0.5 gives 1.4; at amount 0 the factor is 1.
  return 1.0 + (t - 1.0) * _amount;
}

void TintEffect::draw(QPainter* painter) {
  if (_amount <= 0.0) {
    drawSource(painter);
    return;
  }
  // The item as it would be drawn, in device pixels, then tinted pixel by
  // pixel: composition modes cannot multiply a colour above 1.
  QPoint offset;
  const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
  if (source.isNull()) return;
  const QImage lit = WidgetPaint::tinted(source.toImage(), factor(0), factor(1), factor(2));
  painter->save();
  // The image and its offset are already in device pixels, so the item's transform must not apply
  // twice.
  painter->setWorldTransform(QTransform());
  painter->drawImage(offset, lit);
  painter->restore();
}

}  // namespace quorne
