/*
 * Plays the opening toss as one coroutine over a painted layer. run() loads the two portraits,
 * then lets animations drive _angle, _y, _shadow and _pop; their callbacks store a value and call
 * update(), and paint() turns those fields into the coin, its shadow and the caption. The half
 * turns from params() and the face order set in run() have to agree with face_at(), or the coin
 * lands on the wrong seat. After each wait run() checks that the layer still exists before
 * touching a member.
 */
#include "screens/battle/battle_coin_toss.h"

#include <cmath>

#include <QEasingCurve>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include "core/card_db.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "fx/fx3d.h"
#include "screens/battle/battle_controller.h"
#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/spawn.h"
#include "services/ui_theme.h"
#include "ui/avatar_badge.h"

namespace quorne {

namespace {

QString border_of(const nlohmann::json& look) {
  return QString::fromStdString(JsonRead::text(look, "border", "none"));
}

// A chosen avatar (above 0) wins; otherwise the seat's hero portrait is used. The id is a
// string_view, which need not end in a zero byte, so its length is passed along.
QPixmap portrait_of(BattleController* c, int seat) {
  int avatar = c->portrait(seat);
  if (avatar > 0) return Services::card_db()->avatar(avatar);
  std::string_view id = HEROES[seat == 1 ? 1 : 0].portrait;
  return Services::card_db()->card_art(QString::fromUtf8(id.data(), int(id.size())));
}

}  // namespace

// half_turns has to stay odd: the spin ends at half_turns * pi, where face_at() gives 1, the
// beginning seat, for odd counts and 0 for even ones.
BattleCoinToss::Params BattleCoinToss::params(bool autoplay) {
  return autoplay ? Params{7, 0.9, 0.4} : Params{13, 2.2, 1.1};
}

// The face changes while the coin is edge-on, at pi/2, 3 pi/2 and so on. Angle 0 gives floor(0.5)
// = 0; 13 pi gives floor(13.5) = 13, and 13 % 2 = 1. The angle must not be negative: -pi would
// give -1, which is no index into _faces.
int BattleCoinToss::face_at(double angle) {
  return int(std::floor((angle + M_PI / 2) / M_PI)) % 2;
}

BattleCoinToss::BattleCoinToss(BattleController* controller, Fx3D* fx, QGraphicsItem* parent)
    : QGraphicsObject(parent), _c(controller), _fx(fx) {
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptHoverEvents(true);
}

void BattleCoinToss::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

QCoro::Task<> BattleCoinToss::run(int first) {
  QPointer<BattleCoinToss> self(this);
  _first = first;
  // The order is the one face_at() counts on. first must be 0 or 1, since 1 - first names the
  // other seat.
  _faces[0] = portrait_of(_c, 1 - first);
  _faces[1] = portrait_of(_c, first);
  // Badges over the names: the local seat on the left.
  for (int side = 0; side < 2; ++side) {
    int seat = side == 0 ? _c->me() : _c->opp();
    auto* badge = new AvatarBadge(this);
    badge->setup(0, border_of(_c->look(seat)), 96, portrait_of(_c, seat));
    // A badge 96 wide at 200 is centred on 248, like the name box paint() draws at 128 with width
    // 240; on the right both centre on 1032.
    badge->setPos(side == 0 ? 200 : 1280 - 200 - 96, 300);
  }
  const Params p = params(_c->autoplay());
  Services::audio()->play_sfx("card_draw", 0.0);

  auto* spin = new QVariantAnimation(this);
  spin->setStartValue(0.0);
  spin->setEndValue(M_PI * p.half_turns);
  spin->setDuration(int(p.seconds * 1000));
  spin->setEasingCurve(QEasingCurve::OutQuad);
  connect(spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _angle = v.toDouble();
    update();
  });
  // Up in the first 45 %, down with a bounce in the rest.
  auto* rise = new QVariantAnimation(this);
  rise->setStartValue(0.0);
  rise->setEndValue(1.0);
  // As long as the spin, so waiting for the spin alone covers both.
  rise->setDuration(int(p.seconds * 1000));
  connect(rise, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double t = v.toDouble();
    // Both branches give TOP_Y and a shadow of 0.5 at t = 0.45, so the coin does not jump between
    // them.
    if (t < 0.45) {
      double k = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t / 0.45);
      _y = REST_Y + (TOP_Y - REST_Y) * k;
      _shadow = 1.0 - 0.5 * k;
    } else {
      double k = QEasingCurve(QEasingCurve::OutBounce).valueForProgress((t - 0.45) / 0.55);
      _y = TOP_Y + (REST_Y - TOP_Y) * k;
      _shadow = 0.5 + 0.5 * k;
    }
    update();
  });
  spin->start();
  rise->start();
  co_await ScaledWait::animation_end(spin);
  if (!self) co_return;
  // The exact resting pose, whatever the last ticks left behind.
  _angle = M_PI * p.half_turns;
  _y = REST_Y;
  _shadow = 1.0;
  Services::audio()->play_sfx("end_turn", 0.0);
  spawn(_fx->impact(QPointF(640, REST_Y), UITheme::GOLD), _fx, "Fx");
  _caption = _first == _c->me() && !_c->is_replay()
                 ? QString::fromStdString(Loc::t("Vous commencez !"))
                 : QString::fromStdString(Loc::tf("%s commence !", {_c->display_name(_first).toStdString()}));
  auto* pop = new QVariantAnimation(this);
  pop->setKeyValueAt(0.0, 1.0);
  pop->setKeyValueAt(0.12 / 0.27, 1.15);
  pop->setKeyValueAt(1.0, 1.0);
  pop->setDuration(270);
  connect(pop, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _pop = v.toDouble();
    update();
  });
  // Nothing waits for this animation, so it may delete itself when done.
  pop->start(QAbstractAnimation::DeleteWhenStopped);
  update();
  co_await ScaledWait::seconds(p.hold);
  if (!self) co_return;
  auto* fade = new QPropertyAnimation(this, "opacity", this);
  fade->setDuration(300);
  fade->setEndValue(0.0);
  fade->start();
  co_await ScaledWait::animation_end(fade);
  if (!self) co_return;
  hide();
  deleteLater();
}

void BattleCoinToss::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->setRenderHint(QPainter::Antialiasing);
  p->fillRect(boundingRect(), QColor(0, 0, 0, 128));
  UITheme::paint_text(p, QRectF(0, 4, 1280, 54), QString::fromStdString(Loc::t("Pile ou face : qui commence ?")),
                      UITheme::font_bold(36), UITheme::GOLD, 5, Qt::black, Qt::AlignCenter);
  for (int side = 0; side < 2; ++side) {
    int seat = side == 0 ? _c->me() : _c->opp();
    QRectF r(side == 0 ? 128 : 1280 - 128 - 240, 404, 240, 30);
    UITheme::paint_text(p, r, _c->display_name(seat), UITheme::font_bold(20),
                        side == 0 ? UITheme::GOLD : UITheme::LIGHT_TEXT, 3, Qt::black, Qt::AlignCenter);
  }
  // Shadow on the table, shrinking while the coin is up.
  const double r = COIN_SIZE / 2;
  p->setPen(Qt::NoPen);
  p->setBrush(QColor(0, 0, 0, 110));
  p->drawEllipse(QPointF(640, REST_Y + r + 14), r * 0.8 * _shadow, 14 * _shadow);
  // The coin: its width follows |cos|, darker as it turns edge-on.
  const double c = std::cos(_angle);
  // The floor of 0.04 keeps an edge-on coin about 7 px wide (180 * 0.04) instead of letting it
  // vanish.
  const double sx = std::max(0.04, std::abs(c)) * _pop;
  const double dark = 1.0 - std::abs(c);
  p->save();
  p->translate(640, _y);
  p->scale(sx, _pop);
  QPainterPath disc;
  disc.addEllipse(QPointF(0, 0), r, r);
  p->setBrush(UITheme::GOLD);
  p->drawPath(disc);
  QPainterPath face;
  face.addEllipse(QPointF(0, 0), r - 9, r - 9);
  p->setClipPath(face);
  const QPixmap& pic = _faces[face_at(_angle)];
  p->drawPixmap(QRectF(-r + 9, -r + 9, 2 * (r - 9), 2 * (r - 9)), pic, pic.rect());
  // The clip has radius 81; it goes before the tint and the rim, which cover the full disc of
  // radius 90.
  p->setClipping(false);
  p->setBrush(QColor::fromRgbF(0.55, 0.45, 0.30, dark * 0.85));
  p->drawPath(disc);
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(QColor(0x8a, 0x62, 0x1a), 4));
  p->drawPath(disc);
  p->restore();
  if (!_caption.isEmpty())
    UITheme::paint_text(p, QRectF(0, 560, 1280, 60), _caption, UITheme::font_bold(40), UITheme::GOLD, 5, Qt::black,
                        Qt::AlignCenter);
}

}  // namespace quorne
