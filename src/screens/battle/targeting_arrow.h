#pragma once
#include <array>

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>

namespace quorne {

// The arrow from an attacker (or a card being aimed) to the pointer: a
// quadratic curve bent through a point 80 px above the midpoint, drawn
// through 17 points, with its head at the pointer.
class TargetingArrow : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr int POINTS = 17;
  static constexpr double BEND = 80;
  static inline const QColor ATTACK{255, 77, 51, 230};   // (1, 0.3, 0.2, 0.9)
  static inline const QColor SPELL{128, 179, 255, 230};  // (0.5, 0.7, 1.0, 0.9)

  // The curve's points for t = 0, 1/16, ..., 1.
  static std::array<QPointF, POINTS> curve(QPointF from, QPointF to);

  explicit TargetingArrow(QGraphicsItem* parent = nullptr);

  void set_colour(const QColor& c);
  void set_ends(QPointF from, QPointF to);
  // Over a valid target the head is drawn full, elsewhere hollow.
  void set_on_target(bool on);
  bool on_target() const { return _on_target; }
  QPointF from() const { return _from; }
  QPointF to() const { return _to; }
  const QColor& colour() const { return _colour; }

  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  QPointF _from, _to;
  QColor _colour = ATTACK;
  bool _on_target = false;
};

}  // namespace quorne
