#pragma once
#include <QGraphicsWidget>

namespace quorne {

// A gold piece drawn in code: shadow, rim, face, inner ring, "PO" and a
// highlight. Its size is (2r + 2) x (2r + 2); it takes no mouse input.
class GoldCoin : public QGraphicsWidget {
  Q_OBJECT
 public:
  explicit GoldCoin(double radius = 14.0, QGraphicsItem* parent = nullptr);
  double radius() const { return _radius; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  // Draws a coin of radius r centred on c; the reward layer uses it too.
  static void draw(QPainter* painter, const QPointF& c, double r);

 private:
  double _radius;
};

}  // namespace quorne
