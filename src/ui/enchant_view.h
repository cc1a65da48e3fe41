#pragma once
#include <QColor>
#include <QGraphicsWidget>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include "core/entity.h"

#include <QAbstractAnimation>
class QVariantAnimation;

namespace quorne {

class TintEffect;

// An enchantment in play, 70 x 88, scaled about its centre: its art in a
// dark violet panel with a violet border and a small diamond on the top
// edge, a violet aura that breathes without end, and the red target mark.
//
// Use:
//   auto* e = (new EnchantView(board_layer))->setup(entity);
//   e->pulse();               // it triggers
//   e->set_targetable(true);  // a destruction spell may pick it
class EnchantView : public QGraphicsWidget {
  Q_OBJECT
  Q_PROPERTY(double glow READ glow WRITE set_glow)
  Q_PROPERTY(double tint READ tint WRITE set_tint)
 public:
  static constexpr QSizeF SIZE{70.0, 88.0};
  static inline const QColor PANEL{0x1e, 0x10, 0x30};
  static inline const QColor BORDER{0xb2, 0x7c, 0xff};
  static constexpr double GLOW_MIN = 0.35, GLOW_MAX = 1.0;
  static constexpr int GLOW_HALF_MS = 1100;

  explicit EnchantView(QGraphicsItem* parent = nullptr);

  // Takes uid, card id and art from the entity; returns the view.
  EnchantView* setup(const Entity& entity);
  // An enchantment shows no changing value: nothing to do.
  void sync(const Entity& entity);
  // Scale 1.18 and a violet flash, then back.
  void pulse();
  void set_targetable(bool on);

  int uid() const { return _uid; }
  QString card_id() const { return _card_id; }
  bool targetable() const { return _targetable; }
  // The middle of the slot in the screen's reference space (any scale).
  QPointF center() const;

  // The aura's opacity now (GLOW_MIN..GLOW_MAX while it breathes).
  double glow() const { return _glow; }
  void set_glow(double v);
  double tint() const;
  void set_tint(double amount);
  QVariantAnimation* glow_animation() const { return _breath; }
  QAbstractAnimation* pulse_animation() const { return _pulse_anim; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void hovered(EnchantView* view, bool on);
  void pressed(EnchantView* view);

 protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void _paint_body(QPainter* p) const;

  int _uid = 0;
  QString _card_id;
  QPixmap _art;
  bool _targetable = false;
  double _glow = GLOW_MAX;
  QVariantAnimation* _breath;
  TintEffect* _tint;
  QPointer<QAbstractAnimation> _pulse_anim;
};

}  // namespace quorne
