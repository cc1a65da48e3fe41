/*
 * Draws an enchantment as a small tile in layers: a breathing aura, the cached body with its art,
 * and a red outline while it can be targeted. An endless animation feeds set_glow(), so the tile
 * repaints continuously, and the body is cached apart from the aura for that reason. setup() fixes
 * the id and the art; sync() does nothing. Hovering and left presses are passed on as signals.
 */
#include "ui/enchant_view.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

#include "services/picture_cache.h"
#include "ui/tint_effect.h"
#include "ui/widget_paint.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

const QRectF BODY(0, 0, 70, 88);
constexpr double ENCHANT_CORNER = 7.0;
const QColor TARGET_RED(0xff, 0x3a, 0x3a);

}  // namespace

EnchantView::EnchantView(QGraphicsItem* parent) : QGraphicsWidget(parent) {
  setMinimumSize(SIZE);
  setMaximumSize(SIZE);
  resize(SIZE);
  setTransformOriginPoint(BODY.center());
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);

  // The aura breathes: down to 0.35 and back up, 1.1 s each way, each way
  // a sine ease (one cosine period over the loop).
  _breath = new QVariantAnimation(this);
  _breath->setDuration(2 * GLOW_HALF_MS);
  _breath->setStartValue(0.0);
  _breath->setEndValue(1.0);
  _breath->setLoopCount(-1);
  connect(_breath, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // At 0 and 1 the cosine is 1 and the glow is GLOW_MAX, at 0.5 it is GLOW_MIN, so the loop
    // restarts without a jump.
    const double mid = (GLOW_MAX + GLOW_MIN) / 2, amp = (GLOW_MAX - GLOW_MIN) / 2;
    set_glow(mid + amp * std::cos(2.0 * M_PI * v.toDouble()));
  });
  _breath->start();

  _tint = new TintEffect(1.5, 1.3, 1.8, this);
  // An enabled graphics effect sends every repaint through an offscreen picture, so it stays off
  // until set_tint() gets an amount above zero.
  _tint->setEnabled(false);
  setGraphicsEffect(_tint);
}

EnchantView* EnchantView::setup(const Entity& entity) {
  _uid = entity.uid;
  _card_id = QtText::from(entity.card_id());
  _art = PictureCache::shared().card_art(_card_id);
  update();
  return this;
}

void EnchantView::sync(const Entity&) {}

void EnchantView::pulse() {
  // The previous pulse is ended first, so that two animations do not drive the tint together.
  // stop() merely schedules the deletion, and the explicit delete carries it out at once.
  if (_pulse_anim) {
    _pulse_anim->stop();
    delete _pulse_anim;
  }
  QAbstractAnimation* a = WidgetPaint::pulse(this, "tint", 1.18, 0.12, 0.2);
  _pulse_anim = a;
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

void EnchantView::set_targetable(bool on) {
  if (on == _targetable) return;
  _targetable = on;
  update();
}

QPointF EnchantView::center() const { return WidgetPaint::screen_point(this, BODY.center()); }

void EnchantView::set_glow(double v) {
  _glow = v;
  update();
}

double EnchantView::tint() const { return _tint->amount(); }

void EnchantView::set_tint(double amount) {
  _tint->set_amount(amount);
  // Reads the amount back from the effect, so the switch follows the value it actually holds.
  _tint->setEnabled(_tint->amount() > 0.0);
}

QRectF EnchantView::boundingRect() const { return BODY.adjusted(-18, -18, 18, 18); }

void EnchantView::_paint_body(QPainter* p) const {
  p->setPen(Qt::NoPen);
  p->setBrush(PANEL);
  p->drawRoundedRect(BODY, ENCHANT_CORNER, ENCHANT_CORNER);
  // The top inset is larger to clear the diamond, which is centred at 1.5 and reaches down to 7.5;
  // the art starts at 8.
  const QRectF art = BODY.adjusted(5, 8, -5, -5);
  p->save();
  QPainterPath clip;
  clip.addRoundedRect(art, 3, 3);
  p->setClipPath(clip);
  WidgetPaint::cover(p, art, _art);
  p->restore();
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(BORDER, 3));
  // Moved in by half the pen's width, so the 3-wide border ends exactly on the body's edge.
  p->drawRoundedRect(BODY.adjusted(1.5, 1.5, -1.5, -1.5), ENCHANT_CORNER, ENCHANT_CORNER);
  // The small diamond on the top edge.
  const QPointF c(BODY.center().x(), 1.5);
  const QPolygonF diamond{c + QPointF(0, -6), c + QPointF(6, 0), c + QPointF(0, 6), c + QPointF(-6, 0)};
  p->setPen(QPen(PANEL, 1.5));
  p->setBrush(QColor(0xd9, 0xb8, 0xff));
  p->drawPolygon(diamond);
}

void EnchantView::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->save();
  // Multiplied rather than replaced, so that a fade of the whole item also dims the aura.
  p->setOpacity(p->opacity() * _glow);
  QColor aura = BORDER;
  aura.setAlpha(170);
  WidgetPaint::soft_frame(p, BODY.adjusted(-2, -2, 2, 2), ENCHANT_CORNER + 2, aura, 3, 11);
  p->restore();
  // The glow and the target outline are not in the key because they are drawn outside the cached
  // body. The art's cache key is, so another picture for the same card gets its own entry.
  const QString key = QStringLiteral("enchant:%1|%2").arg(_card_id).arg(_art.cacheKey());
  WidgetPaint::cached(p, BODY.adjusted(-8, -8, 8, 8), key, [this](QPainter* q) { _paint_body(q); });
  if (_targetable) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(TARGET_RED, 3));
    p->drawRoundedRect(BODY.adjusted(-2.5, -2.5, 2.5, 2.5), ENCHANT_CORNER + 2, ENCHANT_CORNER + 2);
    p->restore();
  }
}

void EnchantView::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  QGraphicsWidget::hoverEnterEvent(event);
  // Last: a listener may remove the widget.
  emit hovered(this, true);
}

void EnchantView::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
  QGraphicsWidget::hoverLeaveEvent(event);
  // Last: a listener may remove the widget.
  emit hovered(this, false);
}

void EnchantView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  emit pressed(this);
}

}  // namespace quorne
