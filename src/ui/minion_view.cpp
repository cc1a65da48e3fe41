#include "ui/minion_view.h"

#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include "core/card_db.h"
#include "services/asset_table.h"
#include "services/picture_cache.h"
#include "services/ui_theme.h"
#include "ui/particles.h"
#include "ui/sleep_icon.h"
#include "ui/tint_effect.h"
#include "ui/widget_paint.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

const QRectF MINION_BODY(0, 0, 100, 124);
constexpr double MINION_CORNER = 8.0;
constexpr double MINION_ICON_SIDE = 32.0;
const QPointF MINION_ATTACK_AT(13, 111);
const QPointF MINION_HEALTH_AT(87, 111);
const QPointF TAUNT_AT(50, 1);
const QColor PANEL(0x1b, 0x14, 0x20);
const QColor MINION_TARGET_RED(0xff, 0x3a, 0x3a);

// The pulse brightens towards these channel factors.
constexpr double PULSE_R = 1.4, PULSE_G = 1.3, PULSE_B = 1.1;

QRectF minion_around(const QPointF& c, double side) {
  return QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
}

// 40 points evenly spaced along the rectangle 5 px outside the widget.
std::vector<QPointF> outline_points() {
  const QRectF r = MINION_BODY.adjusted(-5, -5, 5, 5);
  const double perimeter = 2 * (r.width() + r.height());
  std::vector<QPointF> points;
  constexpr int N = 40;
  for (int i = 0; i < N; ++i) {
    double d = perimeter * i / N;
    if (d < r.width()) points.emplace_back(r.left() + d, r.top());
    else if ((d -= r.width()) < r.height()) points.emplace_back(r.right(), r.top() + d);
    else if ((d -= r.height()) < r.width()) points.emplace_back(r.right() - d, r.bottom());
    else points.emplace_back(r.left(), r.bottom() - (d - r.width()));
  }
  return points;
}

Particles::Config spark_config() {
  Particles::Config c;
  c.amount = 14;
  c.lifetime = 1.3;
  c.emission_points = outline_points();
  c.direction = -90.0;
  c.spread = 25.0;
  c.speed_min = 6;
  c.speed_max = 18;
  c.gravity = QPointF(0, -4);  // a slight upward pull
  c.size_min = 2;
  c.size_max = 3;
  c.colors = {{0.0, QColor(255, 250, 200, 255)}, {1.0, QColor(255, 150, 40, 0)}};
  return c;
}

}  // namespace

MinionView::MinionView(QGraphicsItem* parent) : QGraphicsWidget(parent) {
  setMinimumSize(SIZE);
  setMaximumSize(SIZE);
  resize(SIZE);
  setTransformOriginPoint(MINION_BODY.center());
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);

  _sparks = new Particles(spark_config(), this);
  _sparks->setVisible(false);
  _sleep = new SleepIcon(this);
  // Right of the taunt shield (which spans x 34 to 66), reaching into the
  // gap to the next minion: over the shield it hid half of it.
  _sleep->setPos(SLEEP_AT);
  _sleep->setVisible(false);
  _tint = new TintEffect(PULSE_R, PULSE_G, PULSE_B, this);
  _tint->setEnabled(false);
  setGraphicsEffect(_tint);
}

MinionView* MinionView::setup(const Entity& entity) {
  _uid = entity.uid;
  _card_id = QtText::from(entity.card_id());
  _art = PictureCache::shared().card_art(_card_id);
  sync(entity, false);
  return this;
}

QColor MinionView::attack_color_of(const Entity& e) {
  return e.attack > CardDB::card(e.card).attack ? BUFFED : QColor(Qt::white);
}

QColor MinionView::health_color_of(const Entity& e) {
  if (e.health < e.max_health) return DAMAGED;
  if (e.max_health > CardDB::card(e.card).health || e.health > e.max_health) return BUFFED;
  return Qt::white;
}

void MinionView::sync(const Entity& entity, bool ready_glow) {
  _attack = entity.attack;
  _health = entity.health;
  _attack_color = attack_color_of(entity);
  _health_color = health_color_of(entity);
  _taunt = entity.taunt;
  _ready = ready_glow;
  _sleep->setVisible(entity.sleeping && !entity.charge);
  if (entity.shield && !_shield_on) show_shield();
  else if (!entity.shield && _shield_on) hide_shield();
  update();
}

void MinionView::set_ready(bool on) {
  if (on == _ready) return;
  _ready = on;
  update();
}

void MinionView::add_hp(int delta) {
  _health += delta;
  if (delta < 0) _health_color = DAMAGED;
  update();
}

bool MinionView::sleep_shown() const { return _sleep->isVisible(); }

QRectF MinionView::taunt_icon_rect() { return minion_around(TAUNT_AT, MINION_ICON_SIDE); }

bool MinionView::sparks_on() const { return _sparks->isVisible() && _sparks->emitting(); }

MinionView::Border MinionView::border() const {
  if (_ready) return Border::ready;
  if (_taunt) return Border::taunt;
  return Border::plain;
}

QColor MinionView::border_color(Border b) {
  switch (b) {
    case Border::ready: return UITheme::GREEN;
    case Border::taunt: return TAUNT_BORDER;
    case Border::plain: break;
  }
  return UITheme::GOLD;
}

int MinionView::border_width(Border b) {
  switch (b) {
    case Border::ready: return 4;
    case Border::taunt: return 6;
    case Border::plain: break;
  }
  return 3;
}

QRectF MinionView::shield_rect() {
  return MINION_BODY.adjusted(-SHIELD_OUTSET, -SHIELD_OUTSET, SHIELD_OUTSET, SHIELD_OUTSET);
}

void MinionView::_stop_shield_animation() {
  if (_shield_anim) {
    _shield_anim->stop();
    delete _shield_anim;
  }
  if (_jolt_anim) {
    _jolt_anim->stop();
    delete _jolt_anim;
    set_shake_offset(QPointF());
  }
}

void MinionView::show_shield() {
  _stop_shield_animation();
  _shield_on = true;
  _overlay = true;
  _shield_scale = 1.35;
  _shield_opacity = 0.0;
  _shield_intensity = 2.2;
  auto* group = new QParallelAnimationGroup(this);
  auto* grow = new QPropertyAnimation(this, "shield_scale");
  grow->setDuration(350);
  grow->setEndValue(1.0);
  grow->setEasingCurve(QEasingCurve::OutBack);
  auto* fade = new QPropertyAnimation(this, "shield_opacity");
  fade->setDuration(200);
  fade->setEndValue(1.0);
  auto* calm = new QPropertyAnimation(this, "shield_intensity");
  calm->setDuration(500);
  calm->setEndValue(1.0);
  group->addAnimation(grow);
  group->addAnimation(fade);
  group->addAnimation(calm);
  _shield_anim = group;
  group->start(QAbstractAnimation::DeleteWhenStopped);
  _sparks->setVisible(true);
  _sparks->emit_now();
  update();
}

void MinionView::hide_shield() {
  _stop_shield_animation();
  _shield_on = false;
  _overlay = false;
  _sparks->stop();
  _sparks->setVisible(false);
  update();
}

void MinionView::pop_shield() {
  if (!_shield_on) return;
  _stop_shield_animation();
  // The shield is gone for the rules now; only its flash is still drawn, so
  // a sync in the meantime does not cut the flash short.
  _shield_on = false;
  _sparks->stop();
  auto* group = new QParallelAnimationGroup(this);
  auto* flash = new QPropertyAnimation(this, "shield_intensity");
  flash->setDuration(300);
  flash->setStartValue(3.0);
  flash->setEndValue(0.0);
  flash->setEasingCurve(QEasingCurve::OutExpo);
  auto* grow = new QPropertyAnimation(this, "shield_scale");
  grow->setDuration(300);
  grow->setEndValue(1.3);
  grow->setEasingCurve(QEasingCurve::OutExpo);
  group->addAnimation(flash);
  group->addAnimation(grow);
  connect(group, &QAbstractAnimation::finished, this, [this] {
    _overlay = false;
    _sparks->setVisible(false);
    update();
  });
  _shield_anim = group;
  group->start(QAbstractAnimation::DeleteWhenStopped);
  QAbstractAnimation* jolt = WidgetPaint::jitter(this, "shake_offset", 4, 4, 3, 0.035, 0.04);
  _jolt_anim = jolt;
  jolt->start(QAbstractAnimation::DeleteWhenStopped);
}

void MinionView::pulse() {
  if (_pulse_anim) {
    _pulse_anim->stop();
    delete _pulse_anim;
  }
  QAbstractAnimation* a = WidgetPaint::pulse(this, "tint", 1.12, 0.12, 0.2);
  _pulse_anim = a;
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

void MinionView::set_targetable(bool on) {
  if (on == _targetable) return;
  _targetable = on;
  update();
}

QPointF MinionView::center() const { return WidgetPaint::screen_point(this, MINION_BODY.center()); }

void MinionView::set_shield_scale(double v) {
  _shield_scale = v;
  update();
}

void MinionView::set_shield_opacity(double v) {
  _shield_opacity = v;
  update();
}

void MinionView::set_shield_intensity(double v) {
  _shield_intensity = v;
  update();
}

void MinionView::set_shake_offset(const QPointF& v) {
  _shake = v;
  setTransform(QTransform::fromTranslate(v.x(), v.y()));
}

double MinionView::tint() const { return _tint->amount(); }

void MinionView::set_tint(double amount) {
  _tint->set_amount(amount);
  _tint->setEnabled(_tint->amount() > 0.0);
}

QRectF MinionView::boundingRect() const {
  // The shield's light at its largest (x 1.35) stands beyond the widget.
  const QRectF s = shield_rect();
  return s.adjusted(-s.width() * 0.2, -s.height() * 0.2, s.width() * 0.2, s.height() * 0.2);
}

void MinionView::_paint_base(QPainter* p) const {
  const Border b = border();
  const int w = border_width(b);
  p->setPen(Qt::NoPen);
  p->setBrush(PANEL);
  p->drawRoundedRect(MINION_BODY, MINION_CORNER, MINION_CORNER);
  const QRectF art = MINION_BODY.adjusted(3, 3, -3, -3);
  p->save();
  QPainterPath clip;
  clip.addRoundedRect(art, MINION_CORNER - 2, MINION_CORNER - 2);
  p->setClipPath(clip);
  WidgetPaint::cover(p, art, _art);
  // A shade under the numbers, so they read on any art.
  QLinearGradient shade(0, art.bottom() - 34, 0, art.bottom());
  shade.setColorAt(0, QColor(0, 0, 0, 0));
  shade.setColorAt(1, QColor(10, 6, 14, 170));
  p->fillRect(art, shade);
  p->restore();
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(border_color(b), w));
  p->drawRoundedRect(MINION_BODY.adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0), MINION_CORNER, MINION_CORNER);
}

void MinionView::_paint_top(QPainter* p) const {
  PictureCache& pics = PictureCache::shared();
  if (_taunt)
    WidgetPaint::picture(p, minion_around(TAUNT_AT, MINION_ICON_SIDE), pics.texture(AssetTable::ui("icon_shield")));
  WidgetPaint::picture(p, minion_around(MINION_ATTACK_AT, MINION_ICON_SIDE), pics.texture(AssetTable::ui("icon_attack")));
  WidgetPaint::picture(p, minion_around(MINION_HEALTH_AT, MINION_ICON_SIDE), pics.texture(AssetTable::ui("icon_health")));
  const QFont num = UITheme::font_num(14);
  WidgetPaint::text(p, minion_around(MINION_ATTACK_AT + QPointF(0.5, 1), MINION_ICON_SIDE), QString::number(_attack), num,
                    _attack_color, 4, UITheme::DARK, Qt::AlignCenter);
  WidgetPaint::text(p, minion_around(MINION_HEALTH_AT + QPointF(0.5, 1), MINION_ICON_SIDE), QString::number(_health), num,
                    _health_color, 4, UITheme::DARK, Qt::AlignCenter);
}

void MinionView::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const QString key = QStringLiteral("minion:%1|%2|%3").arg(_card_id).arg(int(border())).arg(_art.cacheKey());
  WidgetPaint::cached(p, MINION_BODY, key, [this](QPainter* q) { _paint_base(q); });

  if (_overlay && _shield_opacity > 0.0) {
    p->save();
    p->translate(MINION_BODY.center());
    p->scale(_shield_scale, _shield_scale);
    p->translate(-MINION_BODY.center());
    p->setOpacity(p->opacity() * _shield_opacity);
    WidgetPaint::shield_glow(p, shield_rect(), SHIELD_MARGIN, _shield_intensity);
    p->restore();
  }

  // The taunt icon, the stat icons and the numbers: one picture per set of
  // values shown.
  const QString top = QStringLiteral("minion-top:%1|%2|%3|%4|%5")
                          .arg(int(_taunt))
                          .arg(_attack)
                          .arg(_health)
                          .arg(_attack_color.rgba())
                          .arg(_health_color.rgba());
  WidgetPaint::cached(p, MINION_BODY.adjusted(-4, -18, 4, 4), top, [this](QPainter* q) { _paint_top(q); });

  if (_targetable) {
    // 4 px outside, a 3 px red frame over a faint red fill.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QColor fill = MINION_TARGET_RED;
    fill.setAlpha(40);
    p->setBrush(fill);
    p->setPen(QPen(MINION_TARGET_RED, 3));
    p->drawRoundedRect(MINION_BODY.adjusted(-2.5, -2.5, 2.5, 2.5), MINION_CORNER + 2, MINION_CORNER + 2);
    p->restore();
  }
}

void MinionView::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  QGraphicsWidget::hoverEnterEvent(event);
  // Last: a listener may remove the widget.
  emit hovered(this, true);
}

void MinionView::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
  QGraphicsWidget::hoverLeaveEvent(event);
  // Last: a listener may remove the widget.
  emit hovered(this, false);
}

void MinionView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  emit pressed(this);
}

}  // namespace quorne
