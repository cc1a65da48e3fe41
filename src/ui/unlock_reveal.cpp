/*
 * Presents a newly obtained cosmetic as a full-screen animated scene that closes on a click. The
 * constructor builds everything hidden, with the picture at scale 0 and the flash and texts at
 * opacity 0, and _start then launches the animations that bring each part in. The veil, rays and
 * sparkles run beside the main sequence, which goes through a pause, the flash with the growing
 * picture, the texts and the hint. One elapsed timer serves both the ray rotation and the delay
 * before clicks count, while a frame timer keeps repainting.
 */
#include "ui/unlock_reveal.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <cmath>

#include "core/cosmetics.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/ui_theme.h"
#include "ui/cosmetic_preview.h"
#include "ui/outlined_label.h"
#include "ui/particles.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

constexpr double RAY_SPEED = 0.35;  // radians per second
constexpr int RAY_COUNT = 18;
// In radians. The 18 rays stand about 0.35 apart, so beams and gaps are nearly equally wide.
constexpr double RAY_WIDTH = 0.18;
constexpr double RAY_LENGTH = 760.0;

QPropertyAnimation* reveal_anim(QObject* target, const char* property, const QVariant& to, int ms,
                         QEasingCurve::Type easing = QEasingCurve::Linear) {
  // No start value is set, so the animation begins from whatever the property holds when it
  // starts. That lets two of them follow each other on one property without a jump. It has no
  // parent either: add it to a group or start it with DeleteWhenStopped, or it leaks.
  auto* a = new QPropertyAnimation(target, property);
  a->setEndValue(to);
  a->setDuration(ms);
  a->setEasingCurve(easing);
  return a;
}

// A white sheet over the whole screen.
class Flash : public QGraphicsObject {
 public:
  using QGraphicsObject::QGraphicsObject;
  QRectF boundingRect() const override { return QRectF(0, 0, 1280, 720); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    p->fillRect(boundingRect(), Qt::white);
  }
};

// Centres an item on a point and scales it around its own centre.
void centre_on(QGraphicsWidget* w, double x, double y) {
  // The size is read once, so the widget must have its final size by now. A label of 200 x 50
  // centred on (640, 78) is placed at (540, 53).
  const QSizeF s = w->size();
  w->setTransformOriginPoint(s.width() / 2, s.height() / 2);
  w->setPos(x - s.width() / 2, y - s.height() / 2);
}

Particles::Config colour_ramp(Particles::Config c, const QColor& accent) {
  // The last stop is the accent itself at zero alpha, so particles fade out without shifting
  // towards another hue.
  QColor clear = accent;
  clear.setAlphaF(0.0);
  c.colors = {{0.0, QColor::fromRgbF(1, 1, 0.9, 1)}, {0.35, accent}, {1.0, clear}};
  return c;
}

}  // namespace

QColor UnlockReveal::kind_color(const QString& kind) {
  if (kind == "title") return QColor(0xc5, 0x8b, 0xff);
  if (kind == "avatar") return QColor(0x7a, 0xc8, 0xff);
  if (kind == "border") return QColor(0x7d, 0xff, 0xf0);
  if (kind == "card_back") return QColor(0xff, 0xd2, 0x4a);
  if (kind == "board") return QColor(0x8a, 0xff, 0x9a);
  // Any other kind gets the theme's gold.
  return UITheme::GOLD;
}

UnlockReveal::UnlockReveal(const QString& kind, const nlohmann::json& id, int waiting,
                           int player_avatar, QGraphicsItem* parent)
    : QGraphicsObject(parent), _kind(kind), _color(kind_color(kind)) {
  setAcceptedMouseButtons(Qt::AllButtons);
  _picture = CosmeticPreview::preview(kind, id, true, player_avatar);
  _picture->setParentItem(this);
  _picture->setZValue(2);
  const QSizeF size = _picture->size();
  // The final scale is at most 3.2 and keeps the picture within 460 x 230. A 100 x 100 picture is
  // limited by its height: min(3.2, 2.3, 4.6) = 2.3. An empty dimension is skipped to avoid
  // dividing by zero.
  _k = 3.2;
  if (size.height() > 0) _k = std::min(_k, 230.0 / size.height());
  if (size.width() > 0) _k = std::min(_k, 460.0 / size.width());
  centre_on(_picture, CENTRE_X, CENTRE_Y);
  _picture->setScale(0.0);

  Particles::Config sparkles;
  sparkles.amount = 40;
  sparkles.lifetime = 2.2;
  sparkles.emission_radius = 170;
  sparkles.direction = -90;
  sparkles.spread = 30;
  sparkles.speed_min = 10;
  sparkles.speed_max = 40;
  sparkles.gravity = QPointF(0, -30);
  sparkles.size_min = 2;
  sparkles.size_max = 4;
  _sparkles = new Particles(colour_ramp(sparkles, _color), this);
  _sparkles->setPos(CENTRE_X, CENTRE_Y);
  _sparkles->setZValue(1);  // between the rays and the picture

  _build_texts(kind, id, waiting);
  _flash = new Flash(this);
  _flash->setZValue(10);
  _flash->setOpacity(0.0);

  // About 60 repaints a second, needed because the rays turn with the clock and not through an
  // animated property.
  _frame.setInterval(16);
  connect(&_frame, &QTimer::timeout, this, [this] { update(); });
  _since.start();
  _start();
}

void UnlockReveal::_build_texts(const QString& kind, const nlohmann::json& id, int waiting) {
  const std::string k = kind.toStdString();
  _heading = UITheme::title_label(QtText::from(Loc::t("NOUVELLE PERSONNALISATION !")), 46);
  _kind_label = UITheme::label(QtText::from(Cosmetics::kind_singular(k)).toUpper(), 22, _color);
  _name = UITheme::title_label(QtText::from(Cosmetics::item_name(k, id)), 38);
  const nlohmann::json item = Cosmetics::item(k, id);
  _reason = UITheme::label(
      QtText::from(Loc::tf("Obtenu : %s", {Cosmetics::rule_text(JsonRead::member(item, "rule"))})), 19);
  QString hint = QtText::from(Loc::t("Cliquez pour continuer"));
  if (waiting > 0) hint += QtText::from(Loc::tf("  (%d de plus)", {waiting}));
  _hint = UITheme::label(hint, 18);
  struct Row {
    OutlinedLabel* label;
    double y;
  };
  for (const Row& r : {Row{_heading, 78}, Row{_kind_label, 478}, Row{_name, 520},
                       Row{_reason, 566}, Row{_hint, 668}}) {
    r.label->setParentItem(this);
    r.label->setZValue(3);
    centre_on(r.label, CENTRE_X, r.y);
    r.label->setOpacity(0.0);
  }
  _heading->setScale(0.2);
}

QString UnlockReveal::heading_text() const { return _heading->text(); }
QString UnlockReveal::hint_text() const { return _hint->text(); }
QString UnlockReveal::reason_text() const { return _reason->text(); }

void UnlockReveal::set_veil(double v) {
  _veil = v;
  update();
}

void UnlockReveal::set_ray_scale(double v) {
  _ray_scale = v;
  update();
}

void UnlockReveal::_start() {
  _frame.start();
  UITheme::play_sound("fanfare", 0.0, -1.0);

  // The veil stops short of opaque, so the screen below stays faintly visible. OutBack carries the
  // rays a little past full size before they settle.
  auto* veil = reveal_anim(this, "veil", 0.88, 350);
  auto* rays = reveal_anim(this, "ray_scale", 1.0, 600, QEasingCurve::OutBack);
  veil->start(QAbstractAnimation::DeleteWhenStopped);
  rays->start(QAbstractAnimation::DeleteWhenStopped);

  auto* seq = new QSequentialAnimationGroup(this);
  seq->addPause(450);
  auto* flash_and_burst = new QPropertyAnimation(_flash, "opacity");
  // Set explicitly because the flash rests at opacity 0; without it the fade would run from 0 to 0
  // and never show.
  flash_and_burst->setStartValue(0.85);
  flash_and_burst->setEndValue(0.0);
  flash_and_burst->setDuration(500);
  // The flash fades on its own while the picture grows.
  auto* grow = new QParallelAnimationGroup();
  // Connected before the sequence starts, so the particle burst and its sound come exactly when
  // the flash begins, 450 ms in.
  connect(seq, &QSequentialAnimationGroup::currentAnimationChanged, this,
          [this, grow](QAbstractAnimation* current) {
            if (current == grow) _burst();
          });
  grow->addAnimation(flash_and_burst);
  auto* pop = new QSequentialAnimationGroup();
  // Grows past the final scale in 280 ms, then settles back in 180: with _k = 2.3 the first target
  // is 2.875.
  pop->addAnimation(reveal_anim(_picture, "scale", 1.25 * _k, 280, QEasingCurve::OutBack));
  pop->addAnimation(reveal_anim(_picture, "scale", _k, 180));
  grow->addAnimation(pop);
  seq->addAnimation(grow);
  // The flash lasts 0.5 s, the picture 0.46 s: the texts follow the picture.
  auto* texts = new QParallelAnimationGroup();
  texts->addAnimation(reveal_anim(_heading, "scale", 1.0, 400, QEasingCurve::OutElastic));
  texts->addAnimation(reveal_anim(_heading, "opacity", 1.0, 200));
  texts->addAnimation(reveal_anim(_kind_label, "opacity", 1.0, 300));
  texts->addAnimation(reveal_anim(_name, "opacity", 1.0, 400));
  texts->addAnimation(reveal_anim(_reason, "opacity", 1.0, 500));
  // A parallel group lasts as long as its longest member. The texts therefore begin at 450 + 500 =
  // 950 ms and the hint at 1450, after the reason's 500 ms fade; the sequence ends at 1750.
  seq->addAnimation(texts);
  seq->addAnimation(reveal_anim(_hint, "opacity", 1.0, 300));
  connect(seq, &QSequentialAnimationGroup::finished, this, [this] {
    // The picture floats 8 units up and down, 1.1 s each way, without end.
    const QPointF at = _picture->pos();
    auto* drift = new QPropertyAnimation(_picture, "pos", this);
    drift->setKeyValueAt(0.0, at);
    // Smaller y is higher, so the picture rises from its resting place and returns. Equal first
    // and last keys make the loop seamless.
    drift->setKeyValueAt(0.5, at - QPointF(0, 8));
    drift->setKeyValueAt(1.0, at);
    drift->setEasingCurve(QEasingCurve::InOutSine);
    drift->setDuration(2200);
    drift->setLoopCount(-1);
    drift->start(QAbstractAnimation::DeleteWhenStopped);
  });
  seq->start(QAbstractAnimation::DeleteWhenStopped);
  _sparkles->emit_now();
}

void UnlockReveal::_burst() {
  UITheme::play_sound("shield", 0.0, -4.0);
  Particles::Config burst;
  burst.amount = 90;
  burst.one_shot = true;
  burst.lifetime = 1.4;
  burst.spread = 180;
  burst.speed_min = 220;
  burst.speed_max = 520;
  burst.damping_min = 40;
  burst.damping_max = 90;
  burst.gravity = QPointF(0, 260);
  burst.size_min = 3;
  burst.size_max = 7;
  auto* p = new Particles(colour_ramp(burst, _color), this);
  p->setPos(CENTRE_X, CENTRE_Y);
  p->setZValue(4);
  p->set_free_when_done(true);
  p->emit_now();
}

QRectF UnlockReveal::boundingRect() const { return QRectF(0, 0, 1280, 720); }

void UnlockReveal::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->fillRect(boundingRect(), QColor::fromRgbF(0.02, 0.01, 0.04, _veil));
  if (_ray_scale <= 0.0) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->translate(CENTRE_X, CENTRE_Y);
  p->scale(_ray_scale, _ray_scale);
  // The angle comes from elapsed time, so late frames do not slow the rotation. After 2 s it is
  // 0.7 rad, about 40 degrees, and a full turn takes about 18 s.
  p->rotate(qRadiansToDegrees(RAY_SPEED * _since.elapsed() / 1000.0));
  p->setPen(Qt::NoPen);
  for (int i = 0; i < RAY_COUNT; ++i) {
    const double a = 2.0 * M_PI * i / RAY_COUNT;
    QColor c = _color;
    // Strong and faint rays alternate; this closes evenly around the circle only while RAY_COUNT
    // is even.
    c.setAlphaF(i % 2 == 0 ? 0.16 : 0.08);
    p->setBrush(c);
    // Each ray is a triangle from the centre, half its angle on either side of a. Its far edge is
    // about 137 units wide before scaling.
    const QPointF a1(RAY_LENGTH * std::cos(a - RAY_WIDTH / 2), RAY_LENGTH * std::sin(a - RAY_WIDTH / 2));
    const QPointF a2(RAY_LENGTH * std::cos(a + RAY_WIDTH / 2), RAY_LENGTH * std::sin(a + RAY_WIDTH / 2));
    p->drawPolygon(QPolygonF{QPointF(0, 0), a1, a2});
  }
  // Six discs of radius 200, 170, ... 50 at 5 %, 8 %, ... 20 %.
  for (int i = 0; i < 6; ++i) {
    // The discs overlap, so their alphas build up and the glow brightens towards the centre.
    QColor c = _color;
    c.setAlphaF(0.05 + 0.03 * i);
    p->setBrush(c);
    const double r = 200.0 - 30.0 * i;
    p->drawEllipse(QPointF(0, 0), r, r);
  }
  p->setBrush(QColor::fromRgbF(1, 1, 0.95, 0.25));
  p->drawEllipse(QPointF(0, 0), 40, 40);
  p->restore();
}

void UnlockReveal::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  event->accept();  // nothing below gets the click
  // The delay counts from construction, so a click meant for the previous screen does not dismiss
  // the reveal at once.
  if (_closing || _since.elapsed() < CLICK_DELAY_MS) return;
  _close();
}

void UnlockReveal::_close() {
  // Set before the fade, so further clicks during its 300 ms are swallowed without starting
  // another one.
  _closing = true;
  // An item's opacity also applies to its children, so the picture, texts and particles fade
  // together.
  auto* fade = reveal_anim(this, "opacity", 0.0, 300);
  connect(fade, &QPropertyAnimation::finished, this, [this] {
    emit closed();
    // Deletion waits for the event loop, so slots connected to closed() still find a live object.
    deleteLater();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace quorne
