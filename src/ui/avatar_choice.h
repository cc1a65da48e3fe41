#pragma once
#include <QGraphicsObject>
#include <QPixmap>

namespace quorne {

// A toggle button that shows one avatar picture: pressed (a gold frame)
// when it is the chosen one, dimmed otherwise. Its tooltip is the avatar's
// name.
class AvatarChoice : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double SIDE = 64.0;

  AvatarChoice(int avatar, const QString& name, QGraphicsItem* parent = nullptr);

  int avatar() const { return _avatar; }
  bool chosen() const { return _chosen; }
  void set_chosen(bool on);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void clicked(int avatar);

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  int _avatar;
  bool _chosen = false;
  QPixmap _picture;
};

}  // namespace quorne
