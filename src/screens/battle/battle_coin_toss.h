#pragma once
#include <QGraphicsObject>
#include <QPixmap>
#include <QString>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

namespace quorne {

class BattleController;
class Fx3D;

// The opening's coin toss: a full-screen layer that swallows the mouse, a
// dim, the question, both seats' badges and names, and a 180 px coin that
// spins an odd number of half turns while it rises and falls, so that it
// lands on the portrait of the seat that begins.
class BattleCoinToss : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double COIN_SIZE = 180;
  static constexpr double REST_Y = 360;
  static constexpr double TOP_Y = 150;

  struct Params {
    int half_turns;
    double seconds;
    double hold;
  };
  // 13 half turns over 2.2 s, held 1.1 s; 7 over 0.9 s, held 0.4 s with
  // autoplay.
  static Params params(bool autoplay);
  // The face shown at an angle: 0 = the seat that does not begin, 1 = the
  // seat that begins.
  static int face_at(double angle);

  BattleCoinToss(BattleController* controller, Fx3D* fx, QGraphicsItem* parent = nullptr);

  // Plays the toss to its end and removes the layer (deleteLater).
  QCoro::Task<> run(int first);

  double angle() const { return _angle; }
  int face() const { return face_at(_angle); }
  double coin_y() const { return _y; }

  QRectF boundingRect() const override { return {0, 0, 1280, 720}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  BattleController* _c;
  Fx3D* _fx;
  int _first = 0;
  QPixmap _faces[2];
  double _angle = 0;
  double _y = REST_Y;
  double _shadow = 1.0;
  double _pop = 1.0;
  QString _caption;
};

}  // namespace quorne
