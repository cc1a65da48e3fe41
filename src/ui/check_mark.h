#pragma once
#include <QGraphicsWidget>

namespace quorne {

// A green tick on a dark disc, s x s, drawn in code (claimed rewards,
// beaten levels). It takes no mouse input.
class CheckMark : public QGraphicsWidget {
  Q_OBJECT
 public:
  explicit CheckMark(double side = 26.0, QGraphicsItem* parent = nullptr);
  double side() const { return _side; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  double _side;
};

}  // namespace quorne
