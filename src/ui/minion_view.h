#pragma once
#include <QColor>
#include <QGraphicsWidget>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>

#include "core/entity.h"

#include <QAbstractAnimation>

namespace quorne {

class Particles;
class SleepIcon;
class TintEffect;

// A minion on the board, 100 x 124, scaled about its centre: its art in a
// panel whose border tells its state (ready to attack, taunt, plain), its
// attack and health (green when buffed, red when damaged), the taunt icon,
// the "Zzz" while it cannot attack yet, the divine-shield glow with its
// sparks, and the red target mark.
//
// Use:
//   auto* m = (new MinionView(board_layer))->setup(entity);
//   m->sync(entity, ready);   // after every refresh
//   m->add_hp(-3);            // the damage of an event, before the next sync
//   m->pop_shield();          // the shield breaks (animated)
//   m->set_targetable(true);  // while a targeting may pick it
//
// It holds no rules: everything it shows comes from the Entity it is given.
class MinionView : public QGraphicsWidget {
  Q_OBJECT
  Q_PROPERTY(double shield_scale READ shield_scale WRITE set_shield_scale)
  Q_PROPERTY(double shield_opacity READ shield_opacity WRITE set_shield_opacity)
  Q_PROPERTY(double shield_intensity READ shield_intensity WRITE set_shield_intensity)
  Q_PROPERTY(QPointF shake_offset READ shake_offset WRITE set_shake_offset)
  Q_PROPERTY(double tint READ tint WRITE set_tint)
 public:
  static constexpr QSizeF SIZE{100.0, 124.0};
  // The shield overlay: a rectangle 20 px larger than the widget on every
  // side, its light `SHIELD_MARGIN` px inside that rectangle's edge.
  static constexpr double SHIELD_OUTSET = 20.0;
  static constexpr double SHIELD_MARGIN = 13.0;
  static inline const QColor BUFFED{0x7d, 0xff, 0x8a};
  static inline const QColor DAMAGED{0xff, 0x6b, 0x6b};
  static inline const QColor TAUNT_BORDER{0x9a, 0xa3, 0xad};

  enum class Border { plain, taunt, ready };

  explicit MinionView(QGraphicsItem* parent = nullptr);

  // Takes uid, card id and art from the entity and syncs (not ready).
  MinionView* setup(const Entity& entity);
  // Shows the entity's current attack, health, taunt, sleep and shield;
  // `ready_glow` gives the green border of a minion that may attack now.
  void sync(const Entity& entity, bool ready_glow);
  // Only the ready border.
  void set_ready(bool on);
  // Adds delta to the health shown (not to the entity); red when negative.
  void add_hp(int delta);
  // Scale 1.12 and a warm flash, then back (a trigger).
  void pulse();
  // The shield appears (animated) or goes at once.
  void show_shield();
  void hide_shield();
  // The shield breaks: a flash that fades as it grows, and a jolt. Nothing
  // when no shield is shown.
  void pop_shield();
  void set_targetable(bool on);

  int uid() const { return _uid; }
  QString card_id() const { return _card_id; }
  // The middle of the slot in the screen's reference space (any scale).
  QPointF center() const;

  // What is shown.
  int shown_attack() const { return _attack; }
  int shown_health() const { return _health; }
  QColor attack_color() const { return _attack_color; }
  QColor health_color() const { return _health_color; }
  bool taunt_shown() const { return _taunt; }
  bool sleep_shown() const;
  // Where the taunt shield is drawn, in the widget's coordinates.
  static QRectF taunt_icon_rect();
  static constexpr QPointF SLEEP_AT{68, -20};
  bool shield_shown() const { return _shield_on; }
  bool shield_drawn() const { return _overlay; }
  bool sparks_on() const;
  bool targetable() const { return _targetable; }
  bool ready() const { return _ready; }
  Border border() const;
  static QColor border_color(Border b);
  static int border_width(Border b);
  // The colours of the numbers for an entity (the sync rules).
  static QColor attack_color_of(const Entity& e);
  static QColor health_color_of(const Entity& e);
  // The overlay's rectangle ("rect_size") in widget coordinates.
  static QRectF shield_rect();

  double shield_scale() const { return _shield_scale; }
  void set_shield_scale(double v);
  double shield_opacity() const { return _shield_opacity; }
  void set_shield_opacity(double v);
  double shield_intensity() const { return _shield_intensity; }
  void set_shield_intensity(double v);
  QPointF shake_offset() const { return _shake; }
  void set_shake_offset(const QPointF& v);
  double tint() const;
  void set_tint(double amount);

  SleepIcon* sleep_icon() const { return _sleep; }
  Particles* sparks() const { return _sparks; }
  QAbstractAnimation* shield_animation() const { return _shield_anim; }
  QAbstractAnimation* pulse_animation() const { return _pulse_anim; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void hovered(MinionView* view, bool on);
  void pressed(MinionView* view);

 protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void _stop_shield_animation();
  void _paint_base(QPainter* p) const;
  void _paint_top(QPainter* p) const;

  int _uid = 0;
  QString _card_id;
  QPixmap _art;
  int _attack = 0, _health = 0;
  QColor _attack_color{Qt::white}, _health_color{Qt::white};
  bool _taunt = false;
  bool _ready = false;
  bool _targetable = false;
  bool _shield_on = false;  // a shield is shown (or appearing)
  bool _overlay = false;    // the overlay is drawn (also while it breaks)
  double _shield_scale = 1.0, _shield_opacity = 1.0, _shield_intensity = 1.0;
  QPointF _shake;
  SleepIcon* _sleep;
  Particles* _sparks;
  TintEffect* _tint;
  QPointer<QAbstractAnimation> _shield_anim;
  QPointer<QAbstractAnimation> _jolt_anim;
  QPointer<QAbstractAnimation> _pulse_anim;
};

}  // namespace quorne
