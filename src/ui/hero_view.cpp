/*
 * Paints a player's hero panel from copied values and reports clicks on the portrait and the two
 * pile buttons. setup fixes the identity and sync copies the changing numbers, so painting never
 * reads the player. Drawing is split in two: paint does the portrait, crystal and bottom row,
 * while the _top layer, stacked above the badge, does the health and the target mark. Parts that
 * change rarely are cached under keys built from the values they show. The button items draw
 * nothing themselves; a scene event filter turns their events into highlights and signals.
 */
#include "ui/hero_view.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "core/card_db.h"
#include "core/cosmetics.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/asset_table.h"
#include "services/picture_cache.h"
#include "services/ui_theme.h"
#include "ui/avatar_badge.h"
#include "ui/widget_paint.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

const QPointF HERO_HEALTH_AT(154, 110);
constexpr double HEALTH_ICON = 40.0;
const QRectF INFINITY_BOX(130, 97, 48, 26);
const QPointF CRYSTAL_AT(18, 60);
constexpr double CRYSTAL_SIDE = 38.0;
constexpr double GLOW_RADIUS = 27.0;
constexpr double GLOW_STEP = 0.25;  // the breathing glow's radius moves by this much
const QRectF NAME_LINE(0, 128, 200, 16);
const QRectF TITLE_LINE(0, 144, 200, 13);
constexpr double HERO_GEM_SIDE = 14.0, GEM_GAP = 4.0, GEM_Y = 159.0;
const QColor FRAME_DARK(0x14, 0x0e, 0x18);
const QColor HERO_TARGET_RED(0xff, 0x3a, 0x3a);
const QColor ENERGY_GLOW(80, 160, 255, 200);
const QColor BUTTON_BG(0x2b, 0x1d, 0x14, 230);
const QColor BUTTON_HOT(0x4a, 0x30, 0x18, 240);
const QColor BUTTON_EDGE(0x8a, 0x6a, 0x3a);

// The square of the given side centred on c: side 40 around (154, 110) spans x 134 to 174 and y 90
// to 130.
QRectF hero_around(const QPointF& c, double side) {
  return QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
}

// Keeps one greyed copy and remembers the cacheKey of the texture it came from, so the pixel work
// is redone only when the cache hands out a different picture.
QPixmap grey_gem() {
  static QPixmap made;
  static qint64 from = 0;
  const QPixmap gem = PictureCache::shared().texture(AssetTable::ui("gem_energy"));
  if (made.isNull() || from != gem.cacheKey()) {
    made = QPixmap::fromImage(WidgetPaint::greyed(gem.toImage(), 0.55));
    from = gem.cacheKey();
  }
  return made;
}

}  // namespace

HeroView::HeroView(QGraphicsItem* parent) : QGraphicsWidget(parent) {
  // Equal minimum and maximum sizes keep a layout from stretching the hero, whose drawing uses
  // fixed coordinates.
  setMinimumSize(SIZE);
  setMaximumSize(SIZE);
  resize(SIZE);
  setAcceptedMouseButtons(Qt::LeftButton);
  _deck_button = _make_button(DECK_BUTTON, QtText::from(Loc::t(
      "Voir les cartes qui restent dans la bibliothèque (sans l'ordre de pioche)")));
  _grave_button = _make_button(GRAVE_BUTTON, QtText::from(Loc::t(
      "Voir le cimetière : cartes mortes, jouées, détruites ou défaussées")));

  // The crystal's glow breathes: up to 1.12 and back, 0.9 s each way, each
  // way a sine ease (one cosine period over the loop).
  _breathing = new QVariantAnimation(this);
  _breathing->setDuration(1800);
  _breathing->setStartValue(0.0);
  _breathing->setEndValue(1.0);
  _breathing->setLoopCount(-1);
  connect(_breathing, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // In quarter units of radius: the glow changes (and repaints) about 14
    // times a second instead of at every frame, which no eye tells apart.
    const double raw = 1.06 - 0.06 * std::cos(2.0 * M_PI * v.toDouble());
    // Rounds the radius, not the factor: raw 1.06 is 28.62 px, or 114.48 steps, which becomes 114
    // steps = 28.5 px and a factor of about 1.056.
    const double breath = std::round(raw * GLOW_RADIUS / GLOW_STEP) * GLOW_STEP / GLOW_RADIUS;
    // Exact comparison works here because the same step number yields the same double.
    if (breath == _breath) return;
    _breath = breath;
    // The square reaches 35.1 px from the centre, enough for the largest glow radius of 30.24 px.
    // Without energy no glow is drawn, so only the value is kept.
    if (_energy > 0) update(QRectF(hero_around(CRYSTAL_AT, 2 * GLOW_RADIUS * 1.3)));
  });
  _breathing->start();

  // The rectangle must hold all that _paint_top draws: the target mark with its pen spans x 32 to
  // 168 and y -8 to 128, and the health box x 128 to 180 and y 84 to 136.
  _top = new WidgetPaint::Layer(this, QRectF(20, -16, 180, 160),
                                [this](QPainter* p) { _paint_top(p); });
  _top->setZValue(2);
  // Built straight into a scene (the battle makes its heroes inside the
  // board layer), the hero never sees ItemSceneHasChanged: the QGraphicsItem
  // constructor joined the parent's scene before this class existed.
  _filter_buttons();
}

void HeroView::_filter_buttons() {
  // A scene event filter needs both items in a scene, so without one this does nothing and
  // itemChange calls it again later.
  if (!scene()) return;
  _deck_button->installSceneEventFilter(this);
  _grave_button->installSceneEventFilter(this);
}

// _top is an item of its own: updating only the hero would leave an old health number or target
// mark on screen.
void HeroView::_changed() {
  update();
  _top->update();
}

// Makes an invisible child that supplies the hit area, tooltip and cursor. What the user sees
// there is painted by _paint_row from the same rectangle, so the two must stay in step.
QGraphicsRectItem* HeroView::_make_button(const QRectF& rect, const QString& tooltip) {
  auto* b = new QGraphicsRectItem(rect, this);
  b->setPen(Qt::NoPen);
  b->setBrush(Qt::NoBrush);
  b->setToolTip(tooltip);
  b->setCursor(UITheme::hand_cursor());
  b->setAcceptHoverEvents(true);
  b->setAcceptedMouseButtons(Qt::LeftButton);
  return b;
}

HeroView* HeroView::setup(int index, int hero_uid, const QString& display_name,
                          const QPixmap& portrait, const nlohmann::json& look) {
  // Clamped because it indexes HEROES below: -1 becomes 0 and 5 becomes 1.
  _index = std::clamp(index, 0, 1);
  _uid = hero_uid;
  const HeroIdentity& hero = HEROES[size_t(_index)];
  _name = display_name.isEmpty() ? QtText::from(hero.name) : display_name;
  _title = QtText::from(Loc::t(hero.title));
  // A look comes from other players: every field is read defensively.
  if (JsonRead::field(look, "title")) {
    const QString cosmetic = QString::fromStdString(Cosmetics::title_name(JsonRead::member(look, "title")));
    if (!cosmetic.isEmpty()) _title = cosmetic;
  }
  _border = QString::fromStdString(JsonRead::text(look, "border", "none"));
  // An empty border counts as "none", so the single comparison below covers both.
  if (_border.isEmpty()) _border = "none";
  _portrait = portrait.isNull() ? PictureCache::shared().card_art(QtText::from(hero.portrait)) : portrait;

  // setup may run again on the same view, so the previous badge goes first. Afterwards the
  // portrait has either a badge or the frame picture, and the picture is used only if its texture
  // is not a placeholder.
  delete _badge;
  _badge = nullptr;
  _frame_picture = false;
  if (_border != "none") {
    _badge = new AvatarBadge(this);
    _badge->setup(0, _border, RING_SIDE);
    // The 132 px ring is centred on the 120 px portrait, so it starts at (34, -6) and overhangs by
    // 6 px on each side.
    _badge->setPos(PORTRAIT.center() - QPointF(RING_SIDE / 2, RING_SIDE / 2));
    // Over the portrait, under the health and the target mark.
    _badge->setZValue(1);
  } else {
    _frame_picture = !PictureCache::shared().is_placeholder(
        PictureCache::shared().texture(AssetTable::ui("hero_frame")));
  }
  update();
  return this;
}

void HeroView::set_infinite(bool on) {
  if (on == _infinite) return;
  _infinite = on;
  _changed();
}

void HeroView::sync(const Player& player) {
  // For an infinite hero the stored health and its colour stay as they were; energy and piles are
  // still updated.
  if (!_infinite) {
    _health = player.hero.health;
    _max_health = player.hero.max_health;
    // With a maximum of 25, 20 shows in BELOW_MAX, 30 in ABOVE_MAX and exactly 25 in white.
    _health_color = _health < _max_health   ? BELOW_MAX
                    : _health > _max_health ? ABOVE_MAX
                                            : QColor(Qt::white);
  }
  const int energy = player.energy;
  // The first sync has no earlier energy to compare with, so it shows the value without a pop.
  const bool pops = _last_energy.has_value() && *_last_energy != energy;
  _last_energy = energy;
  _energy = energy;
  _max_energy = player.max_energy;
  // The piles are counts anyone can see; they follow the match in every mode.
  _deck = int(player.deck.size());
  _hand = int(player.hand.size());
  _grave = int(player.graveyard.size());
  if (pops) {
    // The QPointer empties itself once a finished pop is deleted. One still running is removed at
    // once, so that two animations never write crystal_scale together.
    if (_pop) {
      _pop->stop();
      delete _pop;
    }
    auto* seq = new QSequentialAnimationGroup(this);
    auto* up = new QPropertyAnimation(this, "crystal_scale");
    up->setDuration(80);
    // The explicit start brings back to normal size a crystal whose earlier pop was cut short.
    up->setStartValue(1.0);
    up->setEndValue(1.25);
    auto* down = new QPropertyAnimation(this, "crystal_scale");
    down->setDuration(150);
    // With no start value, this half begins from the scale the first half reached, 1.25.
    down->setEndValue(1.0);
    seq->addAnimation(up);
    seq->addAnimation(down);
    _pop = seq;
    seq->start(QAbstractAnimation::DeleteWhenStopped);
  }
  _changed();
}

// Changes only the displayed number, which the next sync overwrites unless the hero is infinite,
// so the damage is not counted twice. A positive delta keeps the current colour until then.
void HeroView::add_hp(int delta) {
  _health += delta;
  if (delta < 0) _health_color = BELOW_MAX;
  _changed();
}

void HeroView::set_targetable(bool on) {
  if (on == _targetable) return;
  _targetable = on;
  _changed();
}

void HeroView::shake() {
  if (_shake_anim) {
    _shake_anim->stop();
    delete _shake_anim;
    // Stopping midway leaves the last jolt's translation in place, so the offset is cleared before
    // the new shake is built.
    set_shake_offset(QPointF());
  }
  QAbstractAnimation* a = WidgetPaint::jitter(this, "shake_offset", 6, 8, 6, 0.04, 0.04);
  _shake_anim = a;
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

QPointF HeroView::center() const { return WidgetPaint::screen_point(this, PORTRAIT.center()); }

// With energy 3 and maximum 5, gems 0 to 2 are bright, 3 and 4 dimmed and the rest faint. Energy
// is tested first, so energy above the maximum still shows as bright gems.
HeroView::Gem HeroView::gem(int i) const {
  if (i < _energy) return Gem::bright;
  if (i < _max_energy) return Gem::dimmed;
  return Gem::faint;
}

QString HeroView::deck_text() const { return QtText::from(Loc::tf("Deck %d", {_deck})); }
QString HeroView::hand_text() const { return QtText::from(Loc::tf("Main %d", {_hand})); }
QString HeroView::grave_text() const { return QtText::from(Loc::tf("Cimetière %d", {_grave})); }

// Samples x = cos t / (1 + sin² t), y = sin t cos t / (1 + sin² t) over one full turn; the last
// point falls back on the first and closes the curve. In the 48 x 26 box it reaches about 22 px
// sideways and 7.4 px up and down from the centre.
QPolygonF HeroView::lemniscate(const QRectF& rect) {
  QPolygonF points;
  const QPointF c = rect.center();
  for (int i = 0; i <= 48; ++i) {
    const double t = 2.0 * M_PI * i / 48.0;
    const double s = std::sin(t);
    const double d = 1.0 + s * s;
    points << c + QPointF(std::cos(t) / d * 0.46 * rect.width(),
                          s * std::cos(t) / d * 0.8 * rect.height());
  }
  return points;
}

// Moves the hero through its transform, leaving pos() to whoever placed it. This replaces the
// whole transform, so any other one set on the item would be lost.
void HeroView::set_shake_offset(const QPointF& v) {
  _shake = v;
  setTransform(QTransform::fromTranslate(v.x(), v.y()));
}

void HeroView::set_crystal_scale(double v) {
  _crystal_scale = v;
  update();
}

// The 16 px margin covers what is drawn outside the 200 x 200 area: the glow at its widest reaches
// x = -12.24 and the target mark y = -8.
QRectF HeroView::boundingRect() const { return QRectF(-16, -16, 232, 232); }

QPainterPath HeroView::shape() const {
  // Only the portrait takes the pointer; the buttons are their own items.
  QPainterPath path;
  path.addRect(PORTRAIT);
  return path;
}

void HeroView::_paint_portrait(QPainter* p) const {
  p->setPen(Qt::NoPen);
  p->setBrush(FRAME_DARK);
  p->drawRect(PORTRAIT);
  WidgetPaint::cover(p, PORTRAIT.adjusted(4, 4, -4, -4), _portrait);
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(UITheme::GOLD, 4));
  // A 4 px pen on a rectangle inset by 2 fills exactly the 4 px band that the portrait picture
  // leaves free.
  p->drawRect(PORTRAIT.adjusted(2, 2, -2, -2));
  if (_frame_picture) {
    WidgetPaint::picture(p, hero_around(PORTRAIT.center(), RING_SIDE),
                         PictureCache::shared().texture(AssetTable::ui("hero_frame")));
  }
  WidgetPaint::text(p, NAME_LINE, _name, UITheme::font_bold(16), UITheme::GOLD, 3, UITheme::DARK,
                    Qt::AlignCenter);
  WidgetPaint::text(p, TITLE_LINE, _title, UITheme::font(13), UITheme::GOLD, 3, UITheme::DARK,
                    Qt::AlignCenter);
}

void HeroView::_paint_crystal(QPainter* p) const {
  // Drawn before the scaling below, so the pop enlarges the gem and its number but not the glow.
  if (crystal_glow_shown())
    WidgetPaint::radial_glow(p, CRYSTAL_AT, GLOW_RADIUS * _breath, ENERGY_GLOW);
  p->save();
  // Moving the centre to the origin and back makes the gem scale about its own middle: at 1.25 it
  // grows from 38 to 47.5 px and stays centred on (18, 60).
  p->translate(CRYSTAL_AT);
  p->scale(_crystal_scale, _crystal_scale);
  p->translate(-CRYSTAL_AT);
  const QPixmap gem = crystal_greyed()
                          ? grey_gem()
                          : PictureCache::shared().texture(AssetTable::ui("gem_energy"));
  WidgetPaint::picture(p, hero_around(CRYSTAL_AT, CRYSTAL_SIDE), gem);
  WidgetPaint::text(p, hero_around(CRYSTAL_AT + QPointF(0.5, 0.5), CRYSTAL_SIDE), QString::number(_energy),
                    UITheme::font_num(energy_font_size()),
                    crystal_greyed() ? QColor(0xb0, 0xb0, 0xb0) : QColor(Qt::white), 4,
                    UITheme::DARK, Qt::AlignCenter);
  p->restore();
}

void HeroView::_paint_button(QPainter* p, const QRectF& r, const QString& text, bool hot) const {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(hot ? UITheme::GOLD : BUTTON_EDGE, 1.5));
  p->setBrush(hot ? BUTTON_HOT : BUTTON_BG);
  // The inset is half the 1.5 px pen, which keeps the border inside the button's rectangle.
  p->drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
  p->restore();
  WidgetPaint::text(p, r, text, UITheme::font(13), hot ? UITheme::GOLD : UITheme::LIGHT_TEXT, 2,
                    UITheme::DARK, Qt::AlignCenter);
}

void HeroView::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // Whatever _paint_portrait shows that can change has to be in this key, or an outdated picture
  // would be drawn. The crystal stays out of the cache because its glow and scale are animated.
  const QString key = QStringLiteral("hero:%1|%2|%3|%4")
                          .arg(_portrait.cacheKey())
                          .arg(_name, _title)
                          .arg(int(_frame_picture));
  WidgetPaint::cached(p, QRectF(0, -8, 200, 164), key, [this](QPainter* q) { _paint_portrait(q); });
  _paint_crystal(p);

  // The energy bar and the pile row: one picture per set of values shown.
  const QString row = QStringLiteral("hero-row:%1|%2|%3|%4|%5|%6|%7")
                          .arg(_energy)
                          .arg(_max_energy)
                          .arg(_deck)
                          .arg(_hand)
                          .arg(_grave)
                          .arg(_hot == _deck_button ? 1 : _hot == _grave_button ? 2 : 0)
                          .arg(QString::fromStdString(Loc::language()));
  // The key holds the language because the labels are translated, and the hovered button because
  // its colours differ. Any new value drawn by _paint_row must join it.
  WidgetPaint::cached(p, QRectF(0, GEM_Y - 2, 200, 200 - GEM_Y + 4), row,
                      [this](QPainter* q) { _paint_row(q); });
}

void HeroView::_paint_row(QPainter* p) const {
  const QPixmap gem_pic = PictureCache::shared().texture(AssetTable::ui("gem_energy"));
  // Ten gems take 10 * 14 + 9 * 4 = 176 px, so the bar starts at x = 12.
  const double bar = MAX_ENERGY * HERO_GEM_SIDE + (MAX_ENERGY - 1) * GEM_GAP;
  double x = (SIZE.width() - bar) / 2.0;
  for (int i = 0; i < MAX_ENERGY; ++i, x += HERO_GEM_SIDE + GEM_GAP) {
    p->save();
    const Gem g = gem(i);
    // Multiplying keeps an opacity already set on the painter, so the gems fade along with the
    // hero.
    p->setOpacity(p->opacity() * (g == Gem::bright ? 1.0 : g == Gem::dimmed ? 0.38 : 0.12));
    WidgetPaint::picture(p, QRectF(x, GEM_Y, HERO_GEM_SIDE, HERO_GEM_SIDE), gem_pic);
    p->restore();
  }

  _paint_button(p, DECK_BUTTON, deck_text(), _hot == _deck_button);
  WidgetPaint::text(p, HAND_LABEL, hand_text(), UITheme::font(13), UITheme::LIGHT_TEXT, 2,
                    UITheme::DARK, Qt::AlignCenter);
  _paint_button(p, GRAVE_BUTTON, grave_text(), _hot == _grave_button);
}

void HeroView::_paint_top(QPainter* p) const {
  // Health at the portrait's lower-right corner, or the infinity sign.
  if (_infinite) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QPolygonF sign = lemniscate(INFINITY_BOX);
    // The 7 px dark stroke goes first; the 3.5 px orange one over it leaves a 1.75 px outline on
    // each side.
    p->setPen(QPen(QColor(0x2a, 0x0f, 0x08), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->drawPolyline(sign);
    p->setPen(QPen(QColor(0xff, 0x8a, 0x3a), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->drawPolyline(sign);
    p->restore();
  } else {
    // The colour is part of the key because the same number can appear in different colours, for
    // instance 20 below its maximum or 20 at it.
    const QString key = QStringLiteral("hero-health:%1|%2").arg(_health).arg(_health_color.rgba());
    WidgetPaint::cached(p, hero_around(HERO_HEALTH_AT, HEALTH_ICON + 12), key, [this](QPainter* q) {
      WidgetPaint::picture(q, hero_around(HERO_HEALTH_AT, HEALTH_ICON),
                           PictureCache::shared().texture(AssetTable::ui("icon_health")));
      WidgetPaint::text(q, hero_around(HERO_HEALTH_AT + QPointF(0.5, 1), HEALTH_ICON), QString::number(_health),
                        UITheme::font_num(16), _health_color, 4, UITheme::DARK, Qt::AlignCenter);
    });
  }

  if (_targetable) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(HERO_TARGET_RED, 4));
    p->drawRoundedRect(PORTRAIT.adjusted(-6, -6, 6, 6), 6, 6);
    p->restore();
  }
}

QVariant HeroView::itemChange(GraphicsItemChange change, const QVariant& value) {
  // Scene event filters work only between items of one scene: the buttons
  // report to the hero once it is in one.
  if (change == ItemSceneHasChanged) _filter_buttons();
  return QGraphicsWidget::itemChange(change, value);
}

void HeroView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !PORTRAIT.contains(event->pos())) {
    // An ignored press goes on to the item underneath.
    event->ignore();
    return;
  }
  event->accept();
  emit pressed(this);
}

// Sees the buttons' events before they do: returning false lets the button handle the event as
// usual, true ends it here.
bool HeroView::sceneEventFilter(QGraphicsItem* watched, QEvent* event) {
  auto* button = watched == _deck_button || watched == _grave_button
                     ? static_cast<QGraphicsRectItem*>(watched)
                     : nullptr;
  if (!button) return false;
  switch (event->type()) {
    case QEvent::GraphicsSceneHoverEnter:
      _hot = button;
      update();
      return false;
    case QEvent::GraphicsSceneHoverLeave:
      // Cleared only while it is still this button, so a late leave cannot remove the other
      // button's highlight.
      if (_hot == button) _hot = nullptr;
      update();
      return false;
    case QEvent::GraphicsSceneMousePress: {
      auto* e = static_cast<QGraphicsSceneMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      _pressing = button;
      // The accepted press makes the button the mouse grabber, so its release comes here even if
      // the pointer has moved away. Returning true skips the item's own handler, which would
      // ignore the press.
      e->accept();
      return true;
    }
    case QEvent::GraphicsSceneMouseRelease: {
      auto* e = static_cast<QGraphicsSceneMouseEvent*>(event);
      if (e->button() != Qt::LeftButton || _pressing != button) return false;
      _pressing = nullptr;
      // A click: released over the button it was pressed on.
      if (!button->contains(e->pos())) return true;
      if (button == _deck_button) emit deck_pressed(this);
      else emit grave_pressed(this);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quorne
